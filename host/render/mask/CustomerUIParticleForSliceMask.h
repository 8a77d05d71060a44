// A particle system seen only through a UI-image slice mask, drawn with an authored material.
#pragma once
#include "engine/particles/ParticleSystemRenderer.h"
#include "host/render/mask/BaseUISoftSliceMasked.h"

class CustomerUIParticleForSliceMask : public BaseUISoftSliceMasked {
    SLOT_CLASS(CustomerUIParticleForSliceMask)
public:
    std::shared_ptr<engine::Material> m_OriginalMmaterial;

    void onFirstFrame() override;
    void onLateUpdate() override;

private:
    engine::Ref<engine::ParticleSystemRenderer> renderer_;
};
