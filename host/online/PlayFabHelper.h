// Ready-made back-end steps of the scripts: guest, social and games-service logins and the server
// time, each under a 6-second watchdog on engine time, so exactly one answer comes back: the
// success, the error record, or a failure with no record (null) when the watchdog fires first.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "services/backend/BackendClient.h"

class PlayFabHelper {
public:
    static constexpr double kWatchdogSeconds = 6.0;
    using LoginSuccess = std::function<void(const backend::LoginResult&)>;
    // nullptr: the watchdog fired or the social sign-in failed.
    using Failure = std::function<void(const backend::BackendError*)>;

    static void LoginWithGuest(LoginSuccess successFunc, Failure failFunc);
    static void LoginWithFaceBook(std::function<void(const std::string&)> successFunc, Failure failFunc);
    static void LoginWithGoogle(LoginSuccess successFunc, Failure failFunc);
    static void GetServerTime(std::function<void(uint64_t)> finishFunc, Failure errorFunc);
};
