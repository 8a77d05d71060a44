// A loading spinner: turns its descendant "rotateObj" clockwise.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class RotateLoading : public engine::Component {
    SLOT_CLASS(RotateLoading)
public:
    float fSpeed = 500;  // degrees per second
    engine::Ref<engine::Transform> rotateObj;

    void onFirstFrame() override;
    void onUpdate() override;
};
