// A skeletal member of a rect mask group. One atlas page: the class's default material with the
// values in the mesh renderer's block; several pages: one material per page, values in each.
#pragma once
#include <memory>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/RenderBounds.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonInstance.h"
#include "host/render/mask/CustomerRectMaskGroupChildren.h"

class CustomerSkeletonMasked : public CustomerRectMaskGroupChildren {
    SLOT_CLASS(CustomerSkeletonMasked)
public:
    engine::Color m_Color{1, 1, 1, 1};
    engine::Ref<engine::SpriteRenderer> m_SelfSoftMask;
    std::vector<std::shared_ptr<engine::Material>> m_CustomMaterialList;
    std::unique_ptr<engine::PropertyBlock> m_materialProperty;
    engine::RenderBounds mDefaultSelfSoftClipRect;
    engine::RenderBounds mLastSelfSoftMaskRelativeRect;
    engine::Ref<engine::MeshRenderer> m_MeshRenderer;
    static std::shared_ptr<engine::Material> m_defaultMaterial;
    std::unique_ptr<std::vector<std::shared_ptr<engine::Material>>> mMaterialList;
    bool orOnlyUseOneMaterial = false;

    bool orInit() const override;
    void UpdateMaskGroupClipRect() override;

    void onCreated() override;
    void onEnabled() override;
    void onFirstFrame() override;
    void onLateUpdate() override;
    void onAnimatedValuesApplied() override;
    void onDestroyed() override;

protected:
    // The skeleton on the object, its data taken; none when there is no skeleton component.
    virtual engine::SkeletonInstance* findSkeleton();
    virtual std::shared_ptr<engine::Material>& classDefault() { return m_defaultMaterial; }

private:
    // Writes through `f` into the block (applied) or into every page material.
    template <class F>
    void write(F f);
    void applyColor();
    void selfSoftMaskStep(bool forced);
};
