// A winning-symbol highlight: a blinking highlight graphic, a fading graphic clipped to the
// element's rectangle, and a UI skeleton playing while the element is active.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

class ElementController : public engine::Component {
    SLOT_CLASS(ElementController)
public:
    engine::Ref<engine::Graphic> mOutAlphaGraphic;
    engine::Ref<engine::Graphic> mHighlightGraphic;
    engine::Ref<engine::Graphic> mSkeletonGraphic;
    engine::Ref<engine::RectTransform> mRectTransform;
    std::vector<glm::vec3> mWorldCorners;
    engine::Ref<engine::SkeletonGraphic> mSkeletonScript;
    bool mActiveAnimation = false;
    const std::string ACTIVEANIMATION_NAME = "animation";

    void PlayActiveAnimation();
    void StopActiveAnimation();
    void Reset();

    void onCreated() override { mWorldCorners.assign(4, glm::vec3(0.0f)); }
    void onFirstFrame() override;
    void onUpdate() override;
    // A clip on the same object names an operation in an event to call it.
    void onAnimationEvent(const std::string& function, const std::string& parameter) override;

private:
    engine::Routine Blink();
    void SetClip();
};
