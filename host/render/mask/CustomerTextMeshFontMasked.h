// The program's own text mesh as a rect mask group member: clipped to the group's world
// rectangle, with its values in a block over a class-wide material, or in a full copy of its own.
#pragma once
#include <memory>

#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "host/render/mask/CustomerRectMaskGroupChildren.h"
#include "host/text/CustomerTextMesh.h"

class CustomerTextMeshFontMasked : public CustomerRectMaskGroupChildren {
    SLOT_CLASS(CustomerTextMeshFontMasked)
public:
    bool orUseMaterialBlock = true;
    engine::Ref<CustomerTextMesh> mText;
    engine::Ref<engine::MeshRenderer> mMeshRenderer;
    static std::shared_ptr<engine::Material> mDefaultMat;
    std::unique_ptr<engine::PropertyBlock> mMaterialPropertyBlock;

    bool orInit() const override;
    void UpdateMaskGroupClipRect() override;

    void onFirstFrame() override;

private:
    std::shared_ptr<engine::Material> ownMaterial_;
};
