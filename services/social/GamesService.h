// The games-service layer (player sign-in of the platform's games service).
#pragma once
#include <functional>
#include <string>

namespace social {

struct GamesPlayer {
    std::string id, displayName, imageUrl;
};

class GamesService {
public:
    virtual ~GamesService() = default;
    virtual void activate() = 0;
    // `done(status, player)` once on the frame loop; status "Success" or the failure's name.
    virtual void authenticate(std::function<void(const std::string& status, const GamesPlayer& player)> done) = 0;
};

// Desktop form: signs in the player named by a setting, or answers "Canceled" when none is set.
class SettingsGamesService : public GamesService {
public:
    using Post = std::function<void(std::function<void()>)>;  // runs a function on the next frame
    SettingsGamesService(std::string playerId, Post post) : playerId_(std::move(playerId)), post_(std::move(post)) {}
    void activate() override {}
    void authenticate(std::function<void(const std::string&, const GamesPlayer&)> done) override;

private:
    std::string playerId_;
    Post post_;
};

}  // namespace social
