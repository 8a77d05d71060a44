// A switchable skeletal effect on up to three skeletons: idle frozen at frame 0 until a play
// request picks the animation of the spin type.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/skeleton/SkeletonAnimation.h"

enum class enumSpinAnimationType : int32_t {
    EnumSpinType_Normal = 0,
    EnumSpinType_GodOfWealthClap = 1,
    EnumSpinType_MagicBallWin = 2,
};

class SkeletonEffect : public engine::Component {
    SLOT_CLASS(SkeletonEffect)
public:
    engine::Ref<engine::SkeletonAnimation> m_SkeletonAnimation1;
    engine::Ref<engine::SkeletonAnimation> m_SkeletonAnimation2;
    engine::Ref<engine::SkeletonAnimation> m_SkeletonAnimation3;
    bool m_bNeedStopFlag = false;
    bool m_bActiveAnimation = false;
    const std::string ACTIVEANIMATION_NAME = "animation";
    const std::string GODOFWEALTHCLAP_NAME = "xiaohehe";
    const std::string MAGICBALLWIN_NAME = "animation2";
    enumSpinAnimationType m_curEnumAniType = enumSpinAnimationType::EnumSpinType_Normal;
    bool m_bInitParamFlag = false;
    bool m_bInPlaying = false;

    void PlayActiveAnimation(enumSpinAnimationType enumType, bool bLoop, float fSpeed);
    void PlayActiveAnimation(bool bLoop) { PlayActiveAnimation(enumSpinAnimationType::EnumSpinType_Normal, bLoop, 1); }
    void PlayActiveAnimation() { PlayActiveAnimation(enumSpinAnimationType::EnumSpinType_Normal, true, 1); }
    void StopActiveAnimation();
    void setNeedStop() { m_bNeedStopFlag = true; }
    void Reset();
    void initParam() { m_bInitParamFlag = true; }

    void onFirstFrame() override;
    // A clip on the same object plays, stops or resets the effect by naming the operation in
    // an event ("PlayActiveAnimation" with an optional spin type, a name or its number).
    void onAnimationEvent(const std::string& function, const std::string& parameter) override;

private:
    template <class F>
    void eachSkeleton(F&& f) {
        for (auto* r : {&m_SkeletonAnimation1, &m_SkeletonAnimation2, &m_SkeletonAnimation3})
            if (engine::SkeletonAnimation* s = r->get()) f(*s);
    }
};
