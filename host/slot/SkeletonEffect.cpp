// SkeletonEffect: play requests by spin type, and the reset to a frozen first frame.
#include "host/slot/SkeletonEffect.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

// Switches up to three skeletons together between a frozen first frame and an animation picked by
// spin type. PlayActiveAnimation starts track 0 on each skeleton and sets its speed; Reset rewinds
// that track and sets the time scale to 0. StopActiveAnimation resets at once, while setNeedStop
// leaves a request for the completion callback that onFirstFrame installs on the first skeleton.
// onAnimationEvent maps event names to these same calls.
const engine::ClassInfo& SkeletonEffect::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<SkeletonEffect>("SkeletonEffect")
                                            .base<engine::Component>()
                                            .field("m_SkeletonAnimation1", &SkeletonEffect::m_SkeletonAnimation1)
                                            .field("m_SkeletonAnimation2", &SkeletonEffect::m_SkeletonAnimation2)
                                            .field("m_SkeletonAnimation3", &SkeletonEffect::m_SkeletonAnimation3)
                                            .field("m_bNeedStopFlag", &SkeletonEffect::m_bNeedStopFlag)
                                            .field("m_bActiveAnimation", &SkeletonEffect::m_bActiveAnimation)
                                            .field("m_curEnumAniType", &SkeletonEffect::m_curEnumAniType)
                                            .field("m_bInitParamFlag", &SkeletonEffect::m_bInitParamFlag)
                                            .field("m_bInPlaying", &SkeletonEffect::m_bInPlaying)
                                            .done();
    return c;
}
SLOT_REGISTER(SkeletonEffect);

void SkeletonEffect::onFirstFrame() {
    // A play request before the first frame stands.
    if (m_bInPlaying) return;
    m_bInitParamFlag = true;
    Reset();
    if (engine::SkeletonAnimation* s = m_SkeletonAnimation1.get())
        if (engine::AnimationState* st = s->state()) {
            // The callback is stored in the animation state, so it holds a Ref and checks it
            // instead of using a bare this, which could dangle once the component is gone.
            engine::Ref<SkeletonEffect> self(this);
            st->onComplete = [self](int, const engine::AnimationState::TrackEntry&) {
                SkeletonEffect* e = self.get();
                // Completions without a pending request are ignored, so a looping animation goes
                // on. A request is used up by the Reset it triggers.
                if (e && e->m_bNeedStopFlag) {
                    e->m_bNeedStopFlag = false;
                    e->Reset();
                }
            };
        }
}

void SkeletonEffect::PlayActiveAnimation(enumSpinAnimationType enumType, bool bLoop, float fSpeed) {
    m_bInPlaying = true;
    if (m_bActiveAnimation) {
        // When Normal is requested while Normal is active, the track is not restarted and the new
        // loop and speed values are ignored. Other requests made while active go through Reset and
        // start afresh.
        if (enumType == enumSpinAnimationType::EnumSpinType_Normal &&
            m_curEnumAniType == enumSpinAnimationType::EnumSpinType_Normal)
            return;
        m_bNeedStopFlag = false;
        Reset();
        // Reset has just cleared this flag, so it is set again.
        m_bInPlaying = true;
    }
    m_curEnumAniType = enumType;
    m_bInitParamFlag = true;
    const std::string& name = enumType == enumSpinAnimationType::EnumSpinType_MagicBallWin     ? MAGICBALLWIN_NAME
                              : enumType == enumSpinAnimationType::EnumSpinType_GodOfWealthClap ? GODOFWEALTHCLAP_NAME
                                                                                                : ACTIVEANIMATION_NAME;
    m_bActiveAnimation = true;
    eachSkeleton([&](engine::SkeletonAnimation& s) {
        s.timeScale = fSpeed;
        if (engine::AnimationState* st = s.state()) st->setAnimation(0, name, bLoop);
    });
}

void SkeletonEffect::StopActiveAnimation() {
    m_bNeedStopFlag = false;
    Reset();
}

// Leaves m_bNeedStopFlag alone; callers that mean to drop a pending request clear it themselves.
// The time scale stays 0 until PlayActiveAnimation sets a speed again.
void SkeletonEffect::Reset() {
    m_bInPlaying = false;
    m_bActiveAnimation = false;
    eachSkeleton([](engine::SkeletonAnimation& s) {
        if (engine::AnimationState* st = s.state())
            if (auto* e = st->current(0)) e->trackTime = 0;
        s.timeScale = 0;
    });
}

void SkeletonEffect::onAnimationEvent(const std::string& function, const std::string& parameter) {
    if (function == "PlayActiveAnimation") {
        static const std::pair<const char*, enumSpinAnimationType> kTypes[] = {
            {"EnumSpinType_Normal", enumSpinAnimationType::EnumSpinType_Normal},
            {"EnumSpinType_GodOfWealthClap", enumSpinAnimationType::EnumSpinType_GodOfWealthClap},
            {"EnumSpinType_MagicBallWin", enumSpinAnimationType::EnumSpinType_MagicBallWin},
        };
        auto type = enumSpinAnimationType::EnumSpinType_Normal;
        bool known = parameter.empty();
        // Accepts a name or a position in the table, so the entries must stay in enum order and
        // the bound must match their number: "2" selects EnumSpinType_MagicBallWin. An empty
        // parameter skips the loop and means Normal.
        for (int i = 0; i < 3 && !known; ++i)
            if (parameter == kTypes[i].first || parameter == std::to_string(i)) {
                type = kTypes[i].second;
                known = true;
            }
        if (!known) {
            engine::Log::warning("SkeletonEffect: '" + sceneObject()->name() + "': no spin type '" + parameter + "'");
            return;
        }
        PlayActiveAnimation(type, true, 1);
    } else if (function == "StopActiveAnimation") StopActiveAnimation();
    else if (function == "setNeedStop") setNeedStop();
    else if (function == "Reset") Reset();
}
