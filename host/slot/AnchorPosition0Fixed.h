// Makes its rectangle fill exactly its anchor box, once, on its first frame.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

class AnchorPosition0Fixed : public engine::Component {
    SLOT_CLASS(AnchorPosition0Fixed)
public:
    glm::vec2 anchorMin{0.0f};
    glm::vec2 anchorMax{0.0f};

    void onFirstFrame() override;
};
