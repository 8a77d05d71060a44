// Back-end logins and the server time under the watchdog.
#include "host/online/PlayFabHelper.h"

#include <cctype>
#include <memory>

#include "engine/core/Log.h"
#include "host/online/BackendServices.h"
#include "host/online/FaceBookCommonLogin.h"
#include "host/online/GoogleLogin.h"
#include "host/online/OnlineTimers.h"
#include "host/online/TimeUtility.h"
#include "luabind/Declare.h"
#include "host/online/OnlineLua.h"

namespace {

// The request's in-flight flag, shared by its answer and its watchdog: whichever comes first
// clears it, and the later ones find it cleared.
struct Flight {
    // True until an answer or the timeout has been taken. The closures hold it through a
    // shared_ptr, as they outlive the function that started the request.
    bool bInRequest = true;
};

// Arms the timeout and returns the flag that the answer closures must test and clear before they
// call anybody. Callers do this before sending, so even an immediate answer finds the flag.
// Without a running world no timer is set and the request ends by the client's own answer alone.
std::shared_ptr<Flight> startWatchdog(PlayFabHelper::Failure onTimeout) {
    auto flight = std::make_shared<Flight>();
    if (OnlineTimers* timers = OnlineTimers::current()) {
        timers->after(PlayFabHelper::kWatchdogSeconds, [flight, onTimeout = std::move(onTimeout)] {
            // The timer is not cancelled by an answer: it stays queued until due, then finds the
            // flag cleared and leaves.
            if (!flight->bInRequest) return;
            flight->bInRequest = false;
            // There is no back-end error to show for a timeout, hence the null record, which
            // callWithError turns into nil for the scripts.
            if (onTimeout) onTimeout(nullptr);
        });
    }
    return flight;
}

// Second step of both social logins: enters the back-end with the id that the sign-in gave. `ok`
// is called without an emptiness test, so it must hold a function, while `fail` may be empty.
void loginWithCustomId(const std::string& customId, std::function<void(const backend::LoginResult&)> ok,
                       PlayFabHelper::Failure fail) {
    // `fail` is copied here and again below, since the timeout and the error answer each need
    // their own.
    auto flight = startWatchdog(fail);
    BackendServices::Instance().client().LoginWithCustomID(
        customId, true,
        [flight, ok = std::move(ok)](const backend::LoginResult& r) {
            if (!flight->bInRequest) return;
            flight->bInRequest = false;
            ok(r);
        },
        [flight, fail](const backend::BackendError& e) {
            if (!flight->bInRequest) return;
            flight->bInRequest = false;
            if (fail) fail(&e);
        });
}

// No value, an empty string and white space all count as blank. Reading the bytes as unsigned char
// matters: isspace is undefined for the negative values a plain char may hold in non-ASCII text.
bool blank(const std::optional<std::string>& s) {
    if (!s) return true;
    for (unsigned char c : *s)
        if (!std::isspace(c)) return false;
    return true;
}

}  // namespace

// Same flag pattern as loginWithCustomId, but keyed on the device id and with both callbacks
// optional.
void PlayFabHelper::LoginWithGuest(LoginSuccess successFunc, Failure failFunc) {
    auto flight = startWatchdog(failFunc);
    BackendServices& services = BackendServices::Instance();
    services.client().LoginWithAndroidDeviceID(
        services.deviceId(), true,
        [flight, successFunc = std::move(successFunc)](const backend::LoginResult& r) {
            // A late answer is dropped. If the timeout was reported at 6 s, a login that comes
            // through at 8 s must not give the caller a second outcome.
            if (!flight->bInRequest) return;
            flight->bInRequest = false;
            if (successFunc) successFunc(r);
        },
        [flight, failFunc](const backend::BackendError& e) {
            if (!flight->bInRequest) return;
            flight->bInRequest = false;
            if (failFunc) failFunc(&e);
        });
}

// Signs in first, then logs in to the back-end with the resulting text as custom id. The timeout
// is armed in the second step, so time spent in the sign-in does not count towards it.
void PlayFabHelper::LoginWithFaceBook(std::function<void(const std::string&)> successFunc, Failure failFunc) {
    FaceBookCommonLogin::Instance().LoginAsync()->then(
        [successFunc = std::move(successFunc), failFunc](const FaceBookCommonLogin::LoginOperation& op) {
            // A blank id would not tell one player from another, so it ends the login before the
            // back-end is asked.
            if (blank(op.result())) {
                if (failFunc) failFunc(nullptr);
                return;
            }
            loginWithCustomId(*op.result(),
                              [successFunc](const backend::LoginResult& r) {
                                  engine::Log::info(std::string("是否新创建: ") + (r.NewlyCreated ? "True" : "False"));
                                  // Hands on the account id alone, where the other two logins give
                                  // the whole result record.
                                  if (successFunc) successFunc(r.PlayFabId);
                              },
                              failFunc);
        });
}

void PlayFabHelper::LoginWithGoogle(LoginSuccess successFunc, Failure failFunc) {
    GoogleLogin::Instance().LoginAsync()->then([successFunc = std::move(successFunc), failFunc](const GoogleLogin::LoginOperation& op) {
        // A sign-in completed without a result and one completed with false are both failures.
        if (!op.result().value_or(false)) {
            if (failFunc) failFunc(nullptr);
            return;
        }
        // The operation carries a bool and no id, so the id is read from the sign-in object. This
        // has to stay inside the callback, after success is known.
        loginWithCustomId(GoogleLogin::Instance().mUserInfo.id, successFunc, failFunc);
    });
}

// Asks for the time and converts its text to whole seconds since 1970. Unlike the logins it also
// logs back-end errors.
void PlayFabHelper::GetServerTime(std::function<void(uint64_t)> finishFunc, Failure errorFunc) {
    auto flight = startWatchdog(errorFunc);
    BackendServices::Instance().client().GetTime(
        [flight, finishFunc = std::move(finishFunc), errorFunc](const backend::GetTimeResult& r) {
            if (!flight->bInRequest) return;
            flight->bInRequest = false;
            auto utc = TimeUtility::ParseUtcText(r.Time);
            if (!utc) {
                // The request was answered, hence code 200, but the text is unusable. A record is
                // built here so that the caller can tell this case from a timeout, which has none.
                backend::BackendError e;
                e.apiEndpoint = "/Client/GetTime";
                e.httpCode = 200;
                e.error = "InvalidAnswer";
                e.errorMessage = "the server time \"" + r.Time + "\" is not a UTC date-time";
                engine::Log::error(e.GenerateErrorReport());
                if (errorFunc) errorFunc(&e);
                return;
            }
            // Fractions of a second are dropped: "2024-01-01T00:00:00.9Z" gives 1704067200.
            if (finishFunc) finishFunc(TimeUtility::GetTimeStampFromUTCTime(*utc));
        },
        [flight, errorFunc](const backend::BackendError& e) {
            if (!flight->bInRequest) return;
            flight->bInRequest = false;
            engine::Log::error(e.GenerateErrorReport());
            if (errorFunc) errorFunc(&e);
        });
}

// Each export takes its callbacks from fixed stack positions before it starts a request. The
// logins require both, so a nil raises a Lua error and nothing is sent; the time query accepts nil
// for either.
SLOT_EXPORT(PlayFabHelper, "PlayFabHelper") {
    using online_lua::callbackArg;
    c.rawStatic("LoginWithGuest",
                   [](lua_State* L) -> int {
                       auto ok = callbackArg(L, 1, true, "PlayFabHelper.LoginWithGuest");
                       auto fail = callbackArg(L, 2, true, "PlayFabHelper.LoginWithGuest");
                       PlayFabHelper::LoginWithGuest([ok](const backend::LoginResult& r) { online_lua::callWithJson(ok, &r.json); },
                                                     [fail](const backend::BackendError* e) { online_lua::callWithError(fail, e); });
                       return 0;
                   })
        .params({"onLogin: fun(result: table)", "onError: fun(error: table)"})
        .rawStatic("LoginWithFaceBook",
                   [](lua_State* L) -> int {
                       auto ok = callbackArg(L, 1, true, "PlayFabHelper.LoginWithFaceBook");
                       auto fail = callbackArg(L, 2, true, "PlayFabHelper.LoginWithFaceBook");
                       // The id is a plain string, so it goes straight to the callback and not
                       // through the JSON helper.
                       PlayFabHelper::LoginWithFaceBook([ok](const std::string& id) { ok.call(id); },
                                                        [fail](const backend::BackendError* e) { online_lua::callWithError(fail, e); });
                       return 0;
                   })
        .params({"onLogin: fun(playFabId: string)", "onError: fun(error: table)"})
        .rawStatic("LoginWithGoogle",
                   [](lua_State* L) -> int {
                       auto ok = callbackArg(L, 1, true, "PlayFabHelper.LoginWithGoogle");
                       auto fail = callbackArg(L, 2, true, "PlayFabHelper.LoginWithGoogle");
                       PlayFabHelper::LoginWithGoogle([ok](const backend::LoginResult& r) { online_lua::callWithJson(ok, &r.json); },
                                                      [fail](const backend::BackendError* e) { online_lua::callWithError(fail, e); });
                       return 0;
                   })
        .params({"onLogin: fun(result: table)", "onError: fun(error: table)"})
        .rawStatic("GetServerTime", [](lua_State* L) -> int {
            auto finish = callbackArg(L, 1, false, "PlayFabHelper.GetServerTime");
            auto error = callbackArg(L, 2, false, "PlayFabHelper.GetServerTime");
            PlayFabHelper::GetServerTime(
                [finish](uint64_t stamp) {
                    if (finish.valid()) finish.call(static_cast<int64_t>(stamp));
                },
                [error](const backend::BackendError* e) {
                    if (error.valid()) online_lua::callWithError(error, e);
                });
            return 0;
        })
        .params({"onTime: fun(stamp: integer)?", "onError: fun(error: table)?"});
}
