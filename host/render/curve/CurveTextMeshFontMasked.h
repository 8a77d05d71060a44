// Clips a legacy text mesh (flat, not bent) to its curve group's world rectangle.
#pragma once
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/PropertyBlock.h"
#include "host/render/curve/CurveGroupChildren.h"

namespace engine {
class MeshRenderer;
class TextMesh;
}  // namespace engine

// The block is per instance and the default material is shared, so a value meant for one text
// belongs in the block.
class CurveTextMeshFontMasked : public CurveGroupChildren {
    SLOT_CLASS(CurveTextMeshFontMasked)
public:
    glm::vec4 m_Color{1.0f};
    engine::TextMesh* mText = nullptr;
    std::shared_ptr<engine::Material> m_Material;
    engine::MeshRenderer* mMeshRenderer = nullptr;
    static std::shared_ptr<engine::Material> mDefaultMat;
    std::optional<engine::PropertyBlock> mMaterialPropertyBlock;

    // Init makes the block only after finding both components, so a block also means the renderer
    // was found.
    bool orInit() override { return mText && mMaterialPropertyBlock.has_value(); }
    void UpdateMaskGroupClipRect() override { UpdateClip(); }

    void Init();
    void UpdateClip();

    void onFirstFrame() override;
    // Animation may have changed m_Color, which reaches the renderer only through the block.
    void onAnimatedValuesApplied() override { UpdateClip(); }
};
