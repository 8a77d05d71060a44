// Bends a particle system onto its curve group's drum: a shared material per blend option,
// the sprite's atlas region, tint and zone in the renderer's property block.
#pragma once
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/Sprite.h"
#include "host/render/BlendOption.h"
#include "host/render/curve/CurveGroupChildren.h"

namespace engine {
class ParticleSystemRenderer;
}

class CurveParticle : public CurveGroupChildren {
    SLOT_CLASS(CurveParticle)
public:
    static std::shared_ptr<engine::Material> m_defaultNormalMaterial;
    static std::shared_ptr<engine::Material> m_defaultAddictiveMaterial;
    static std::shared_ptr<engine::Material> m_defaultLightenMaterial;

    std::optional<engine::PropertyBlock> m_materialProperty;
    engine::ParticleSystemRenderer* m_particleSystemRenderer = nullptr;
    std::shared_ptr<engine::Sprite> m_sprite;
    glm::vec4 m_color{1.0f};
    BlendOption blendOption = BlendOption::Normal;
    std::shared_ptr<engine::Material> m_material;

    bool orInit() override { return m_materialProperty.has_value(); }
    void UpdateMaskGroupClipRect() override;

    void Init();
    void Build();
    static std::shared_ptr<engine::Material> GetDefaultMaterial(BlendOption option);

    void onFirstFrame() override { Build(); }
    void onAnimatedValuesApplied() override;
};
