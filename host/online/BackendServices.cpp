// Builds the online service layers from the settings.
#include "host/online/BackendServices.h"

#include "engine/core/Log.h"
#include "host/base/AppSettings.h"
#include "host/online/OnlineTimers.h"
#include "services/http/WebRequestTransport.h"
#include "services/social/GraphSocialNetwork.h"
#include "host/online/OnlineLua.h"
#include "luabind/Declare.h"

// Builds each online layer when it is first asked for and keeps it in a member, so later callers
// share the same object. The client and the social network are handed the transport returned here:
// the one set with useTransport(), or else a WebRequestTransport owned by this class. The Lua
// functions at the end lead into callMethod, which sends a JSON request through the shared client
// and reports back through script callbacks. References to layers built here are dead after
// reset().
services::HttpTransport& BackendServices::transport() {
    if (transport_) return *transport_;
    if (!ownTransport_) ownTransport_ = std::make_unique<services::WebRequestTransport>();
    return *ownTransport_;
}

backend::BackendClient& BackendServices::client() {
    // The settings are read only in this branch, so a title or endpoint changed later takes effect
    // after reset().
    if (!client_) {
        const AppSettings& s = AppSettings::Instance();
        client_ = std::make_unique<backend::BackendClient>(
            transport(), backend::BackendSettings{s.get(kTitleId), s.get(kEndpoint), s.caFile});
    }
    return *client_;
}

social::SocialNetwork& BackendServices::socialNetwork() {
    if (!social_) {
        const AppSettings& s = AppSettings::Instance();
        social::GraphSettings g;
        g.graphRoot = s.get(kGraphRoot);
        g.accessToken = s.get(kAccessToken);
        g.appId = s.get(kSocialAppId);
        g.clientToken = s.get(kSocialClientToken);
        g.caFile = s.caFile;
        g.showCode = [](const std::string& uri, const std::string& code) {
            engine::Log::info("Social sign-in: open " + uri + " and enter the code " + code);
        };
        // Looks the timers up at each call instead of keeping a pointer to them. With no current
        // timers, `fn` is dropped uncalled.
        g.after = [](double seconds, std::function<void()> fn) {
            if (OnlineTimers* t = OnlineTimers::current()) t->after(seconds, std::move(fn));
        };
        social_ = std::make_unique<social::GraphSocialNetwork>(transport(), std::move(g));
    }
    return *social_;
}

social::GamesService& BackendServices::gamesService() {
    if (!games_) {
        games_ = std::make_unique<social::SettingsGamesService>(AppSettings::Instance().get(kGamesPlayer), [](std::function<void()> fn) {
            if (OnlineTimers* t = OnlineTimers::current()) t->after(0, std::move(fn));
        });
    }
    return *games_;
}

std::string BackendServices::deviceId() const { return AppSettings::Instance().deviceId; }

void BackendServices::reset() {
    // The layers go before the transport they were given. `transport_` is left alone, so a
    // transport set with useTransport() stays in force.
    client_.reset();
    social_.reset();
    games_.reset();
    ownTransport_.reset();
}

void BackendServices::useTransport(services::HttpTransport* transport) {
    // Layers already built were given the previous transport, so they are dropped first. This also
    // drops a network or games service put in earlier: call this before the other two use*
    // functions.
    reset();
    transport_ = transport;
}

void BackendServices::useSocialNetwork(std::unique_ptr<social::SocialNetwork> network) { social_ = std::move(network); }

void BackendServices::useGamesService(std::unique_ptr<social::GamesService> service) { games_ = std::move(service); }

namespace {

// BackendClient.<Method>(request, success, failure): the request table goes out as the JSON body,
// the data object comes back as a table, failures as the error table.
int callMethod(lua_State* L, const std::string& method, int first) {
    const std::string what = "BackendClient." + method;
    const std::string request = online_lua::toJson(L, first);
    // `first` is the stack index of the request: 1 for the named methods, 2 for Call, whose method
    // name sits at 1. The callbacks follow it, so Call takes them from 3 and 4.
    auto ok = online_lua::callbackArg(L, first + 1, false, what.c_str());
    auto fail = online_lua::callbackArg(L, first + 2, false, what.c_str());
    // The callbacks are captured by copy, so they still exist if the answer comes after this
    // function has returned. A failure without an error callback passes silently.
    BackendServices::Instance().client().call(method, request, [ok, fail](backend::CallResult& r) {
        if (r.ok) {
            if (ok.valid()) online_lua::callWithJson(ok, &r.data);
        } else if (fail.valid()) {
            online_lua::callWithError(fail, &r.error);
        }
    });
    return 0;
}

// Makes one plain Lua function per method name, with no upvalue. The name must be an array with
// static storage, as a string literal cannot be a template argument.
template <const char* Method>
int named(lua_State* L) {
    return callMethod(L, Method, 1);
}

constexpr char kLoginWithAndroidDeviceID[] = "LoginWithAndroidDeviceID";
constexpr char kLoginWithCustomID[] = "LoginWithCustomID";
constexpr char kGetTime[] = "GetTime";
constexpr char kExecuteCloudScript[] = "ExecuteCloudScript";
constexpr char kUpdatePlayerStatistics[] = "UpdatePlayerStatistics";
constexpr char kUpdateUserTitleDisplayName[] = "UpdateUserTitleDisplayName";
constexpr char kUpdateAvatarUrl[] = "UpdateAvatarUrl";

}  // namespace

// IsClientLoggedIn builds the client when there is none yet, while HasEndpoint only reads the
// setting.
SLOT_EXPORT(backend::BackendClient, "BackendClient") {
    c.rawStatic("Call", [](lua_State* L) -> int { return callMethod(L, luaL_checkstring(L, 1), 2); })
        .params({"method: string", "request: table?", "onSuccess: fun(data: table)?", "onError: fun(error: table)?"})
        .rawStatic(kLoginWithAndroidDeviceID, &named<kLoginWithAndroidDeviceID>)
        .params({"request: table?", "onSuccess: fun(data: table)?", "onError: fun(error: table)?"})
        .rawStatic(kLoginWithCustomID, &named<kLoginWithCustomID>)
        .params({"request: table?", "onSuccess: fun(data: table)?", "onError: fun(error: table)?"})
        .rawStatic(kGetTime, &named<kGetTime>)
        .params({"request: table?", "onSuccess: fun(data: table)?", "onError: fun(error: table)?"})
        .rawStatic(kExecuteCloudScript, &named<kExecuteCloudScript>)
        .params({"request: table?", "onSuccess: fun(data: table)?", "onError: fun(error: table)?"})
        .rawStatic(kUpdatePlayerStatistics, &named<kUpdatePlayerStatistics>)
        .params({"request: table?", "onSuccess: fun(data: table)?", "onError: fun(error: table)?"})
        .rawStatic(kUpdateUserTitleDisplayName, &named<kUpdateUserTitleDisplayName>)
        .params({"request: table?", "onSuccess: fun(data: table)?", "onError: fun(error: table)?"})
        .rawStatic(kUpdateAvatarUrl, &named<kUpdateAvatarUrl>)
        .params({"request: table?", "onSuccess: fun(data: table)?", "onError: fun(error: table)?"})
        .staticFunction("IsClientLoggedIn", [] { return BackendServices::Instance().client().loggedIn(); })
        .staticFunction("GetDeviceId", [] { return BackendServices::Instance().deviceId(); })
        .staticFunction("HasEndpoint", [] { return !AppSettings::Instance().get(BackendServices::kEndpoint).empty(); });
}
