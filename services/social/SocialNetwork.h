// The social network layer the host signs in through: start-up, log-in with read permissions, the
// Graph interface and log-out. Answers arrive on the frame loop.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace social {

struct SocialLoginAnswer {
    std::string error;      // non-empty: the log-in failed with this text
    bool cancelled = false; // the player turned the dialog down
    bool loggedIn = false;
    std::string userId;     // of the access token
    std::string rawResult;  // the library's raw answer (holds the token: never log it)
};

struct GraphAnswer {
    std::string error;      // non-empty: the request failed with this text
    bool cancelled = false;
    std::string rawResult;  // the answer's JSON text
};

class SocialNetwork {
public:
    virtual ~SocialNetwork() = default;
    virtual bool isInitialized() const = 0;
    // `done` runs once on the frame loop; `onHide(shown)` when the library's screens cover
    // (false) or uncover (true) the game.
    virtual void init(std::function<void()> done, std::function<void(bool shown)> onHide = {}) = 0;
    virtual void activateApp() = 0;
    virtual void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const SocialLoginAnswer&)> done) = 0;
    virtual void logOut() = 0;
    // GET of a Graph path ("/me?fields=…") with the current access token.
    virtual void graphGet(const std::string& path, std::function<void(const GraphAnswer&)> done) = 0;
    // The user id of the current access token; empty when none.
    virtual std::string currentUserId() const = 0;
};

}  // namespace social
