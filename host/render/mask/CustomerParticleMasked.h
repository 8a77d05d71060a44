// A particle member of a rect mask group, with an optional self soft mask whose texture is taken
// once, on the first frame; later only its rectangle is followed.
#pragma once
#include <memory>

#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/RenderBounds.h"
#include "engine/render/SpriteRenderer.h"
#include "host/render/mask/CustomerRectMaskGroupChildren.h"

class CustomerParticleMasked : public CustomerRectMaskGroupChildren {
    SLOT_CLASS(CustomerParticleMasked)
public:
    engine::Ref<engine::SpriteRenderer> m_SelfSoftMask;
    std::shared_ptr<engine::Texture> m_Texture;
    std::shared_ptr<engine::Material> m_CustomMaterial;
    static std::shared_ptr<engine::Material> m_defaultNormalMaterial;
    std::unique_ptr<engine::PropertyBlock> m_materialProperty;
    engine::RenderBounds mDefaultSelfSoftClipRect;
    engine::RenderBounds mLastSelfSoftMaskRelativeRect;
    engine::Ref<engine::ParticleSystemRenderer> m_ParticleRenderer;

    bool orInit() const override { return m_materialProperty && m_ParticleRenderer; }
    void UpdateMaskGroupClipRect() override;

    void onCreated() override;
    void onFirstFrame() override;
    void onLateUpdate() override;
    void onDestroyed() override;

private:
    void textureStep();
    void selfSoftMaskStep(bool forced);
};
