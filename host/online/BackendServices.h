// The online service layers of the running app, built from the settings on first use: the HTTP
// transport, the back-end client (one session shared by every caller), the social network and
// the games service. Tests put their own transport or layers in with the use* calls.
#pragma once
#include <memory>
#include <string>

#include "host/base/Singleton.h"
#include "services/backend/BackendClient.h"
#include "services/http/HttpTransport.h"
#include "services/social/GamesService.h"
#include "services/social/SocialNetwork.h"

class BackendServices : public Singleton<BackendServices> {
public:
    // Setting keys (AppSettings; unknown keys are kept for the service layers).
    static constexpr const char* kTitleId = "backendTitleId";
    static constexpr const char* kEndpoint = "backendEndpoint";
    static constexpr const char* kGraphRoot = "profilePictureRoot";  // Graph root and profile pictures alike
    static constexpr const char* kAccessToken = "socialAccessToken";
    static constexpr const char* kSocialAppId = "socialAppId";
    static constexpr const char* kSocialClientToken = "socialClientToken";
    static constexpr const char* kGamesPlayer = "gamesServicePlayer";

    services::HttpTransport& transport();
    backend::BackendClient& client();
    social::SocialNetwork& socialNetwork();
    social::GamesService& gamesService();
    // The device's identifier as the back-end client reports it (the "deviceId" setting).
    std::string deviceId() const;

    // Drops every layer; the next use builds them again from the settings.
    void reset();
    // Tests: a transport of their own (not owned; nullptr: the engine's web requests again).
    void useTransport(services::HttpTransport* transport);
    void useSocialNetwork(std::unique_ptr<social::SocialNetwork> network);
    void useGamesService(std::unique_ptr<social::GamesService> service);

private:
    std::unique_ptr<services::HttpTransport> ownTransport_;
    services::HttpTransport* transport_ = nullptr;
    std::unique_ptr<backend::BackendClient> client_;
    std::unique_ptr<social::SocialNetwork> social_;
    std::unique_ptr<social::GamesService> games_;
};
