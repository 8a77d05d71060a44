// A particle system seen only through a sprite-renderer slice mask, drawn with an authored material.
#pragma once
#include "engine/particles/ParticleSystemRenderer.h"
#include "host/render/mask/BaseSoftSliceMasked.h"

class CustomerParticleForSliceMask : public BaseSoftSliceMasked {
    SLOT_CLASS(CustomerParticleForSliceMask)
public:
    std::shared_ptr<engine::Material> m_OriginalMmaterial;
    std::shared_ptr<engine::Texture> mTexture2D;  // authored; read by nothing

    void onFirstFrame() override;
    void onLateUpdate() override;

private:
    engine::Ref<engine::ParticleSystemRenderer> renderer_;
};
