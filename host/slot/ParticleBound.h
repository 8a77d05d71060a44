// Feeds the world rectangle of a UI element to the particle material as "_Bound", so the
// shader can clip the particles to it.
#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"

class ParticleBound : public engine::Component {
    SLOT_CLASS(ParticleBound)
public:
    engine::Ref<engine::RectTransform> m_boundingRectTransform;
    std::shared_ptr<engine::Material> m_originalMaterial;
    std::shared_ptr<engine::Material> m_material;
    std::vector<glm::vec3> m_worldCornors;
    int32_t m_boundPropertyId = 0;

    void onCreated() override { m_worldCornors.assign(4, glm::vec3(0.0f)); }
    void onFirstFrame() override;
    void onUpdate() override { SetBound(); }

private:
    void SetBound();
};
