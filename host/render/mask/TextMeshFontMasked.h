// A plain text mesh member of a rect mask group: clipped to the group's world rectangle, with
// its values in a block over a class-wide material, or in a copy of its own.
#pragma once
#include <memory>

#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "engine/text/TextMesh.h"
#include "host/render/mask/CustomerRectMaskGroupChildren.h"

class TextMeshFontMasked : public CustomerRectMaskGroupChildren {
    SLOT_CLASS(TextMeshFontMasked)
public:
    bool orUseMaterialBlock = true;
    engine::Ref<engine::TextMesh> mText;
    engine::Ref<engine::MeshRenderer> mMeshRenderer;
    static std::shared_ptr<engine::Material> mDefaultMat;
    std::unique_ptr<engine::PropertyBlock> mMaterialPropertyBlock;
    engine::Color m_Color{1, 1, 1, 1};

    bool orInit() const override;
    void UpdateMaskGroupClipRect() override;

    void onFirstFrame() override;
    void onAnimatedValuesApplied() override;

private:
    std::shared_ptr<engine::Material> ownMaterial_;
};
