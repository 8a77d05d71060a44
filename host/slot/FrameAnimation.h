// An empty component that older scenes still carry.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

class FrameAnimation : public engine::Component {
    SLOT_CLASS(FrameAnimation)
};
