// Desktop games-service sign-in from a setting.
#include "services/social/GamesService.h"

namespace social {

// Answers sign-in from the configured player id alone, which also serves as the display name;
// post_, when set, defers the answer, otherwise it comes inside the call.
void SettingsGamesService::authenticate(std::function<void(const std::string&, const GamesPlayer&)> done) {
    const std::string id = playerId_;
    auto answer = [id, done = std::move(done)] {
        if (!done) return;
        if (id.empty()) done("Canceled", GamesPlayer{});
        else done("Success", GamesPlayer{id, id, ""});
    };
    if (post_) post_(std::move(answer));
    else answer();
}

}  // namespace social
