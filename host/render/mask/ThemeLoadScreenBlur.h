// Blurs the whole camera image while a theme loads: two passes of the blur material over an
// image reduced by 2 to the power DownSampleNum, then scaled back up.
#pragma once
#include <memory>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

class ThemeLoadScreenBlur : public engine::Component {
    SLOT_CLASS(ThemeLoadScreenBlur)
public:
    int DownSampleNum = 2;
    std::shared_ptr<engine::Material> mMaterial;

    // On the main camera's object: the blur (added when missing) with this material, enabled.
    static void Active(std::shared_ptr<engine::Material> mMaterial);
    // Removes the main camera's blur, if it has one.
    static void DeActive();

    void onCameraImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
};
