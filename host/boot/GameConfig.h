// The run-time switches the scripts and the loaders read (`orUseAssetBundle` above all) and the
// platform constants of this build.
#pragma once
#include <cstdint>

#include "engine/core/ClassRegistry.h"
#include "host/base/SingleTonComponent.h"
#include "host/base/SpinfairEnums.h"

// The return rates live with the slot themes; the scripts still read them under this name too.
using enumReturnRateTYPE = Spinfair::enumReturnRateTYPE;

class GameConfig : public SingleTonComponent<GameConfig> {
    SLOT_CLASS(GameConfig)
public:
    bool orUseAssetBundle = false;
    int32_t m_nThemeTestType = 0;
    enumReturnRateTYPE m_enumReturnRateTYPE = enumReturnRateTYPE::enumReturnType_None;

    // Which platform this host plays; follows the "platform" setting (see AppSettings), so a
    // desktop host is neither Android nor iOS unless configured to be.
    static bool PLATFORM_EDITOR();
    static bool PLATFORM_ANDROID();
    static bool PLATFORM_IOS();

    // Scripts call these on the class; they go through the singleton.
    static void Init();
    static bool orTestUser();

    void InitSelf();
};
