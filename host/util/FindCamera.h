// Points its object's canvas and video player at the main camera on the first frame.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

class FindCamera : public engine::Component {
    SLOT_CLASS(FindCamera)
public:
    void onFirstFrame() override;
};
