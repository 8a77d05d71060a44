// The test-user id of this install: stored in the preferences under "TestUserId", made from
// the device identifier on first use.
#pragma once
#include <string>

#include "host/base/Singleton.h"

class TestUserHelper : public Singleton<TestUserHelper> {
public:
    static constexpr const char* kTestUserIdKey = "TestUserId";
    std::string GetTestUserId();
};
