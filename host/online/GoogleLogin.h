// Games-service sign-in of the local player.
#pragma once
#include <functional>
#include <memory>

#include "host/online/ResultOperation.h"
#include "host/base/Singleton.h"
#include "services/social/GamesService.h"

class GoogleLogin : public Singleton<GoogleLogin> {
public:
    using LoginOperation = ResultOperation<bool>;
    std::function<void(bool)> mLoginFunc;
    social::GamesPlayer mUserInfo;

    // Completes true when the sign-in succeeded.
    std::shared_ptr<LoginOperation> LoginAsync();
};
