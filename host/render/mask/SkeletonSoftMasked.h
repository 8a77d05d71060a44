// A skeletal animation faded by the alpha of one mask sprite, the mask re-expressed in the
// skeleton's own space every frame so it stays put in the world.
#pragma once
#include <memory>

#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

class SkeletonSoftMasked : public engine::Component {
    SLOT_CLASS(SkeletonSoftMasked)
public:
    engine::Ref<engine::SpriteRenderer> m_mask;
    engine::Ref<engine::SkeletonAnimation> m_skeletonAnimation;
    int m_stencilRef = 0;
    int m_stencilComp = 8;  // always
    int m_stencilOp = 0;
    std::shared_ptr<engine::Material> m_material;

    void onFirstFrame() override;
    void onUpdate() override;
};
