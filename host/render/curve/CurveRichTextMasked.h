// Clips a world rich-text label (flat, not bent) to the part of its curve group's rectangle
// that overlaps the label, through a private copy of its font material.
#pragma once
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Value.h"
#include "engine/render/Material.h"
#include "host/render/curve/CurveGroupChildren.h"

namespace engine {
class RichText;
}

class CurveRichTextMasked : public CurveGroupChildren {
    SLOT_CLASS(CurveRichTextMasked)
public:
    glm::vec4 mLastClipVector4{0.0f};
    engine::Rect mLastTextRect;
    engine::RichText* mText = nullptr;
    std::shared_ptr<engine::Material> m_Material;

    bool orInit() override { return mText != nullptr; }
    void UpdateMaskGroupClipRect() override { UpdateClip(); }

    void Init();
    void SetMaterial();
    std::shared_ptr<engine::Material> GetMaterial();
    static std::shared_ptr<engine::Material> CreateMaterialInstance(const engine::Material& source);
    void UpdateClip();

    void onCreated() override { Init(); }
    void onFirstFrame() override;
    void onLateUpdate() override;

private:
    uint64_t lastTransformVersion_ = 0;
};
