// A loading spinner: turns its own object counter-clockwise.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

class LoadingRotate : public engine::Component {
    SLOT_CLASS(LoadingRotate)
public:
    float speed = 360;  // degrees per second

    void onUpdate() override;
};
