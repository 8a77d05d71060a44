// Social network sign-in: log-in with read permissions, then "/me" for id, name and friends. One
// sign-in at a time: a new InitLogin replaces the pending one, whose answer then goes nowhere.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "host/online/ResultOperation.h"
#include "host/base/Singleton.h"

class FaceBookCommonLogin : public Singleton<FaceBookCommonLogin> {
public:
    using LoginOperation = ResultOperation<std::string>;

    std::function<void(bool)> mLoginFinishEvent;
    bool bLoginSuccess = false;

    void InitLogin(std::function<void(bool)> loginFinishEvent);
    // Completes with the signed-in user's id, or empty (null) on any failure.
    std::shared_ptr<LoginOperation> LoginAsync();
    bool orLoginSuccessed() const { return bLoginSuccess; }
    void RemoveLuaEvent();
    void LogOut();
    void Init() {}

private:
    void logIn(unsigned flow);
    void answer(unsigned flow, bool success);
    unsigned flow_ = 0;  // the current sign-in; answers of earlier ones are dropped
};
