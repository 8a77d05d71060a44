// Bends a skeletal animation onto its curve group's drum: one material of its own, drawn
// instead of every atlas page's, carrying the colour, the zone and the optional alpha mask.
#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "host/render/curve/CurveGroupChildren.h"

namespace engine {
class MeshRenderer;
}

class CurveSkeleton : public CurveGroupChildren {
    SLOT_CLASS(CurveSkeleton)
public:
    std::shared_ptr<engine::Material> m_material;
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
    glm::vec4 m_color{1.0f};
    engine::MeshRenderer* m_meshRenderer = nullptr;

    bool orInit() override { return m_meshRenderer != nullptr; }
    void UpdateMaskGroupClipRect() override;

    void Init();
    void Build();
    void SetMaskArea(glm::vec3 areaMin, glm::vec3 areaMax, engine::Sprite* sprite);

    int sortingOrder() const { return m_sortingOrder; }
    void setSortingOrder(int order);
    glm::vec4 color() const { return m_color; }
    void setColor(glm::vec4 c);
    float alpha() const { return m_color.a; }
    void setAlpha(float a);
    void setCenter(glm::vec3 v);

    void onFirstFrame() override { Build(); }
};
