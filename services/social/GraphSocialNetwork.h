// Desktop social network layer speaking the Graph protocol over HTTP: the access token comes from a
// setting or from the device-login flow (/device/login, then /device/login_status polled at the
// interval the service gives), and "/me" names the signed-in user.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/http/HttpTransport.h"
#include "services/social/SocialNetwork.h"

namespace social {

struct GraphSettings {
    std::string graphRoot;     // "https://graph.example/" (no version part is added)
    std::string accessToken;   // a user token; empty: use the device-login flow
    std::string appId;         // for the device-login flow
    std::string clientToken;   // for the device-login flow
    std::string caFile;
    // Shows the device-login code to the player (the log on the desktop).
    std::function<void(const std::string& verificationUri, const std::string& userCode)> showCode;
    // Runs a function after so many seconds of engine time, on the frame loop (polling, and the
    // answer of init on the next frame).
    std::function<void(double seconds, std::function<void()>)> after;
    double maxWaitSeconds = 300;  // the device-login flow gives up after this (engine time)
};

class GraphSocialNetwork : public SocialNetwork {
public:
    GraphSocialNetwork(services::HttpTransport& transport, GraphSettings settings);
    ~GraphSocialNetwork() override;

    bool isInitialized() const override { return initialized_; }
    void init(std::function<void()> done, std::function<void(bool shown)> onHide = {}) override;
    void activateApp() override {}
    void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const SocialLoginAnswer&)> done) override;
    void logOut() override;
    void graphGet(const std::string& path, std::function<void(const GraphAnswer&)> done) override;
    std::string currentUserId() const override { return state_->userId; }

    // The Graph error text of an error answer ({"error":{"message","type","code","error_subcode"}}),
    // or empty when the answer is not one.
    static std::string graphError(const std::string& body);

private:
    struct State {
        std::string accessToken, userId;
        bool alive = true;
    };
    std::string url(const std::string& path) const;
    void fetchMe(std::function<void(const SocialLoginAnswer&)> done);
    void startDeviceLogin(std::function<void(const SocialLoginAnswer&)> done);
    void pollDeviceLogin(std::string code, double interval, double deadline, std::function<void(const SocialLoginAnswer&)> done);

    services::HttpTransport& transport_;
    GraphSettings settings_;
    bool initialized_ = false;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace social
