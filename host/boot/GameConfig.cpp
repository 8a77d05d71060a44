// Start-up values of the run-time switches and the test-user query.
#include "host/boot/GameConfig.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "host/boot/AppSettings.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/TestUserHelper.h"

const engine::ClassInfo& GameConfig::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<GameConfig>("GameConfig")
                                            .base<engine::Component>()
                                            .field("orUseAssetBundle", &GameConfig::orUseAssetBundle)
                                            .field("m_nThemeTestType", &GameConfig::m_nThemeTestType)
                                            .field("m_enumReturnRateTYPE", &GameConfig::m_enumReturnRateTYPE)
                                            .done();
    return c;
}

bool GameConfig::PLATFORM_EDITOR() { return false; }
bool GameConfig::PLATFORM_ANDROID() { return AppSettings::Instance().platform == AppPlatform::Android; }
bool GameConfig::PLATFORM_IOS() { return AppSettings::Instance().platform == AppPlatform::IPhonePlayer; }

void GameConfig::Init() {
    if (GameConfig* self = Instance()) self->InitSelf();
}

void GameConfig::InitSelf() {
    orUseAssetBundle = true;
    m_nThemeTestType = -1;
    m_enumReturnRateTYPE = enumReturnRateTYPE::enumReturnType_None;
    engine::Log::info(std::string("当前平台: ") + AppSettings::platformName(AppSettings::Instance().platform));
}

bool GameConfig::orTestUser() {
    auto& boot = GameBootConfig::Instance();
    if (boot.mCSharpVersionConfig) {
        const std::string id = TestUserHelper::Instance().GetTestUserId();
        const auto& users = boot.mCSharpVersionConfig->testUsers;
        if (std::find(users.begin(), users.end(), id) != users.end()) return true;
    }
    return boot.bOpenDebugTest;
}
