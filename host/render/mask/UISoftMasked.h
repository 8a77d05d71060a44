// A UI image faded by the alpha of another UI image, the mask mapped into canvas space.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Value.h"
#include "engine/ui/Image.h"
#include "host/render/mask/BlendOption.h"

class UISoftMasked : public engine::Component {
    SLOT_CLASS(UISoftMasked)
public:
    std::shared_ptr<engine::Material> mat;
    std::vector<glm::vec3> m_WorldCorners, m_CanvasCorners;
    engine::Ref<engine::Image> m_maskGraphic;
    engine::Ref<engine::Image> m_graphic;
    BlendOption blendOption = BlendOption::Normal;
    bool inverse = false;
    glm::vec2 maskOffset{0.0f}, maskScale{1.0f};

    void Build();
    engine::Rect GetCanvasRect();

    void onCreated() override;
    void onFirstFrame() override { Build(); }
    void onUpdate() override;

private:
    void SetMask();
};
