// Keeps a width of 1130.625 world units filling a portrait screen by setting the main
// camera's orthographic size, and logs the screen resolution every frame.
#pragma once
#include <cstdint>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

class Test_SceenSetting : public engine::Component {
    SLOT_CLASS(Test_SceenSetting)
public:
    bool orLandScape = true;
    // A reference resolution kept for the authors; nothing reads it.
    int32_t fActualReferenceWidth = 1920;
    int32_t fActualReferenceHeight = 1080;

    bool bLandScape() const { return orLandScape; }
    void setBLandScape(bool on) { orLandScape = on; }

    void onFirstFrame() override { Apply(); }
    void onUpdate() override { Apply(); }
    void Apply();
};
