// Start-up values of the run-time switches and the test-user query.
#include "host/boot/GameConfig.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "host/base/AppSettings.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/TestUserHelper.h"
#include "luabind/Declare.h"

// Holds the run-time switches, exposes them to the scripts and answers questions about platform
// and test user. The static entry points exist so that scripts need no instance: Init forwards to
// the singleton, while the platform checks read AppSettings on each call. The test-user answer
// combines the version record and the debug flag in GameBootConfig with the id from
// TestUserHelper, so it can change once the version record has been set.
SLOT_DECLARE(GameConfig, "GameConfig") {
    c.base<engine::Component>()
        .field<&GameConfig::orUseAssetBundle>("orUseAssetBundle")
        .field<&GameConfig::m_nThemeTestType>("m_nThemeTestType")
        .field<&GameConfig::m_enumReturnRateTYPE>("m_enumReturnRateTYPE")
        .enumeration<enumReturnRateTYPE>("enumReturnRateTYPE",
                                         {{"enumReturnType_None", enumReturnRateTYPE::enumReturnType_None},
                                          {"enumReturnType_Rate50", enumReturnRateTYPE::enumReturnType_Rate50},
                                          {"enumReturnType_Rate95", enumReturnRateTYPE::enumReturnType_Rate95},
                                          {"enumReturnType_Rate200", enumReturnRateTYPE::enumReturnType_Rate200}})
        .staticProperty("Instance", &GameConfig::Instance)
        .staticFunction<&GameConfig::Init>("Init")
        .staticFunction<&GameConfig::orTestUser>("orTestUser")
        .staticProperty("PLATFORM_EDITOR", &GameConfig::PLATFORM_EDITOR)
        .staticProperty("PLATFORM_ANDROID", &GameConfig::PLATFORM_ANDROID)
        .staticProperty("PLATFORM_IOS", &GameConfig::PLATFORM_IOS);
}

bool GameConfig::PLATFORM_EDITOR() { return false; }
// On the Desktop platform this and the iOS check are both false, and so is the editor check, so
// scripts must cope with none of the three being true.
bool GameConfig::PLATFORM_ANDROID() { return AppSettings::Instance().platform == AppPlatform::Android; }
bool GameConfig::PLATFORM_IOS() { return AppSettings::Instance().platform == AppPlatform::IPhonePlayer; }

// Does nothing when no instance exists; the switches then keep their member defaults.
void GameConfig::Init() {
    if (GameConfig* self = Instance()) self->InitSelf();
}

void GameConfig::InitSelf() {
    orUseAssetBundle = true;
    // Differs from the member default of 0, so a reader can see -1 only after initialisation or an
    // explicit write.
    m_nThemeTestType = -1;
    m_enumReturnRateTYPE = enumReturnRateTYPE::enumReturnType_None;
    engine::Log::info(std::string("当前平台: ") + AppSettings::platformName(AppSettings::Instance().platform));
}

bool GameConfig::orTestUser() {
    auto& boot = GameBootConfig::Instance();
    // The version record is null until the update manager sets it; up to then the debug flag alone
    // decides.
    if (boot.mCSharpVersionConfig) {
        const std::string id = TestUserHelper::Instance().GetTestUserId();
        const auto& users = boot.mCSharpVersionConfig->testUsers;
        if (std::find(users.begin(), users.end(), id) != users.end()) return true;
    }
    // Also reached when the id is not listed, so the flag can turn any install into a test user.
    return boot.bOpenDebugTest;
}
