// Games-service sign-in.
#include "host/online/GoogleLogin.h"

#include "engine/core/Log.h"
#include "host/online/BackendServices.h"
#include "luabind/Declare.h"
#include "host/online/OnlineLua.h"

// Signs the local player in to the games service and reports the outcome as a boolean operation.
// The service is activated before authenticate is called, and the callback stores the player in
// mUserInfo before completing, so a listener can read it there.
std::shared_ptr<GoogleLogin::LoginOperation> GoogleLogin::LoginAsync() {
    auto op = std::make_shared<LoginOperation>();
    social::GamesService& games = BackendServices::Instance().gamesService();
    games.activate();
    mLoginFunc = [op](bool ok) { op->complete(ok); };
    games.authenticate([this, op](const std::string& status, const social::GamesPlayer& player) {
        // Just this exact text counts as success; another status is logged and completes false,
        // leaving mUserInfo as it was.
        if (status == "Success") {
            mUserInfo = player;
            engine::Log::info("Google Login Success: id " + player.id + ", name " + player.displayName + ", image " + player.imageUrl);
            op->complete(true);
        } else {
            engine::Log::error("Google Login Failed: " + status);
            op->complete(false);
        }
    });
    return op;
}

SLOT_EXPORT(GoogleLogin, "GoogleLogin") {
    c.staticProperty("Instance", [] { return &GoogleLogin::Instance(); })
        // callback(true) when the sign-in succeeded.
        .method("LoginAsync", [](GoogleLogin& g, const luabind::LuaFunction& f) {
            g.LoginAsync()->then([f](const GoogleLogin::LoginOperation& op) { f.call(op.result().value_or(false)); });
        })
        .params({"callback: fun(success: boolean)"});
}
