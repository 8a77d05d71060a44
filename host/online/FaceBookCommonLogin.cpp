// Social network sign-in flow and its log lines.
#include "host/online/FaceBookCommonLogin.h"

#include <rapidjson/document.h>

#include <cctype>

#include "engine/core/Log.h"
#include "engine/io/JsonParse.h"
#include "host/online/BackendServices.h"
#include "host/online/FaceBookSDKData.h"
#include "host/util/JsonHelper.h"
#include "luabind/Declare.h"
#include "host/online/OnlineLua.h"

namespace {

// Runs a sign-in as a chain of callbacks: initialise the library if needed, log in, query the
// user's own record, store it in FaceBookSDKData, then report through answer(). InitLogin gives
// the sign-in a number from flow_, and the log-in and query callbacks compare theirs with the
// current one, so late answers of a replaced sign-in change nothing. LoginAsync wraps the same
// chain in an operation, and the exports at the end offer both forms to Lua.
bool blank(const std::string& s) {
    for (unsigned char c : s)
        if (!std::isspace(c)) return false;
    return true;
}

}  // namespace

void FaceBookCommonLogin::InitLogin(std::function<void(bool)> loginFinishEvent) {
    mLoginFinishEvent = std::move(loginFinishEvent);
    // Taken before any request starts. If this sign-in is number 1 and another InitLogin makes
    // flow_ 2, answer(1, ...) returns without calling the new event.
    const unsigned flow = ++flow_;
    social::SocialNetwork& network = BackendServices::Instance().socialNetwork();
    if (network.isInitialized()) {
        logIn(flow);
        return;
    }
    network.init([this, flow] {
        social::SocialNetwork& n = BackendServices::Instance().socialNetwork();
        // The init callback carries no result, so the outcome is read back from the network
        // object.
        if (n.isInitialized()) {
            n.activateApp();
            logIn(flow);
        } else {
            engine::Log::error("Failed to Initialize the Facebook SDK");
            answer(flow, false);
        }
    });
}

void FaceBookCommonLogin::logIn(unsigned flow) {
    social::SocialNetwork& network = BackendServices::Instance().socialNetwork();
    network.logInWithReadPermissions({"public_profile", "email", "user_friends"}, [this, flow](const social::SocialLoginAnswer& a) {
        // Comes before the logging and the state changes below, so a replaced sign-in leaves no
        // trace.
        if (flow != flow_) return;
        // An error text of nothing but white space counts as no error.
        if (!blank(a.error)) {
            engine::Log::error("AuthCallback Error: " + a.error + " | " + a.rawResult);
            answer(flow, false);
            return;
        }
        if (a.cancelled) {
            engine::Log::error("AuthCallback Error: Cancelled | " + a.rawResult);
            answer(flow, false);
            return;
        }
        // Neither an error nor a cancel, yet no session: this fails without a log line of its own.
        if (!a.loggedIn) {
            answer(flow, false);
            return;
        }
        // The raw answer holds the access token: only the user id is written.
        engine::Log::info("AuthCallback: logged in as " + a.userId);
        BackendServices::Instance().socialNetwork().graphGet(
            "/me?fields=id,name,friends.limit(100).fields(name,id)", [this, flow](const social::GraphAnswer& g) {
                if (flow != flow_) return;
                if (!g.error.empty()) {
                    engine::Log::error("HandleMyUserInfoResult Error: " + g.error + " | " + g.rawResult);
                    answer(flow, false);
                    return;
                }
                if (g.cancelled) {
                    engine::Log::error("HandleMyUserInfoResult Error: Cancelled | " + g.rawResult);
                    answer(flow, false);
                    return;
                }
                engine::Log::info("HandleMyUserInfoResult: " + JsonHelper::FormatJsonString(g.rawResult));
                rapidjson::Document d;
                engine::parseJson(g.rawResult, d);
                // A missing member or one that is not a string reads as an empty string, so an
                // incomplete record does not fail the sign-in.
                auto str = [&](const char* key) -> std::string {
                    auto it = d.FindMember(key);
                    return it != d.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
                };
                FaceBookUserInfo me{str("id"), str("name"), str("id")};
                FaceBookSDKData& data = FaceBookSDKData::Instance();
                // Stored before answer() runs, so the finish callback already finds the new user
                // here; clearing the list drops entries of an earlier user.
                data.mFaceBookInfo = me;
                data.mFaceBookFriendInfoList.clear();
                auto friends = d.FindMember("friends");
                if (friends != d.MemberEnd()) {
                    // Stays 0 when the friends member has another shape. The query asks for at
                    // most 100 friends, so this counts the returned page rather than the full
                    // circle.
                    size_t count = 0;
                    if (friends->value.IsObject()) {
                        auto list = friends->value.FindMember("data");
                        if (list != friends->value.MemberEnd() && list->value.IsArray()) count = list->value.Size();
                    }
                    engine::Log::info("friends.Count: " + std::to_string(count));
                } else {
                    engine::Log::info("没有 Friends 信息");
                }
                // Set ahead of answer() so that a callback asking orLoginSuccessed() sees true.
                bLoginSuccess = true;
                answer(flow, true);
            });
    });
}

// The common exit for success and failure. With no event set, as after RemoveLuaEvent, the outcome
// is dropped quietly.
void FaceBookCommonLogin::answer(unsigned flow, bool success) {
    if (flow != flow_) return;
    if (mLoginFinishEvent) {
        // Calling the member directly would let a nested InitLogin assign over the function while
        // it is still running and destroy its captures.
        auto callback = mLoginFinishEvent;  // the callback may start another sign-in
        callback(success);
    }
}

// Uses the single event slot of InitLogin, so a later InitLogin or RemoveLuaEvent before the
// answer leaves this operation without a completion. The lambda shares ownership of the operation,
// which keeps it alive while the requests run.
std::shared_ptr<FaceBookCommonLogin::LoginOperation> FaceBookCommonLogin::LoginAsync() {
    auto op = std::make_shared<LoginOperation>();
    InitLogin([op](bool ok) {
        if (ok) op->complete(BackendServices::Instance().socialNetwork().currentUserId());
        else op->completeEmpty();
    });
    return op;
}

// Removes just the callback: flow_ is untouched, so a running sign-in carries on and still stores
// its user and sets bLoginSuccess.
void FaceBookCommonLogin::RemoveLuaEvent() { mLoginFinishEvent = nullptr; }

void FaceBookCommonLogin::LogOut() { BackendServices::Instance().socialNetwork().logOut(); }

SLOT_EXPORT(FaceBookUserInfo, "FaceBookUserInfo") {
    c.constructor<>()
        .field<&FaceBookUserInfo::UserId>("UserId")
        .field<&FaceBookUserInfo::Name>("Name")
        .field<&FaceBookUserInfo::avatarUrl>("avatarUrl");
}

// The two getters return copies, so changes made to them do not reach the singleton.
SLOT_EXPORT(FaceBookSDKData, "FaceBookSDKData") {
    c.staticProperty("Instance", [] { return &FaceBookSDKData::Instance(); })
        .readonly("mFaceBookInfo", [](FaceBookSDKData& d) { return d.mFaceBookInfo; })
        .readonly("mFaceBookFriendInfoList", [](FaceBookSDKData& d) { return d.mFaceBookFriendInfoList; });
}

SLOT_EXPORT(FaceBookCommonLogin, "FaceBookCommonLogin") {
    c.staticProperty("Instance", [] { return &FaceBookCommonLogin::Instance(); })
        .readonly("bLoginSuccess", [](FaceBookCommonLogin& l) { return l.bLoginSuccess; })
        .method("InitLogin", [](FaceBookCommonLogin& l, const luabind::LuaFunction& f) {
            l.InitLogin([f](bool ok) { f.call(ok); });
        })
        .params({"mLoginFinishEvent: fun(success: boolean)"})
        // callback(user id) or callback(nil) on any failure.
        .method("LoginAsync", [](FaceBookCommonLogin& l, const luabind::LuaFunction& f) {
            l.LoginAsync()->then([f](const FaceBookCommonLogin::LoginOperation& op) {
                if (op.result()) f.call(*op.result());
                else f.call(luabind::LuaRef());
            });
        })
        .params({"callback: fun(userId: string?)"})
        .method("orLoginSuccessed", [](FaceBookCommonLogin& l) { return l.orLoginSuccessed(); })
        .method("RemoveLuaEvent", [](FaceBookCommonLogin& l) { l.RemoveLuaEvent(); })
        .method("LogOut", [](FaceBookCommonLogin& l) { l.LogOut(); })
        .method("Init", [](FaceBookCommonLogin& l) { l.Init(); });
}
