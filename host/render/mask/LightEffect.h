// Makes the light images beneath it blink in two alternating sets (even and odd places).
#pragma once
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class LightEffect : public engine::Component {
    SLOT_CLASS(LightEffect)
public:
    std::vector<engine::Ref<engine::Image>> m_lightList;

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    void setAlpha(size_t first, float alpha);
};
