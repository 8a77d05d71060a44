// A scroll view: moves its content rect inside its viewport. The normalized position is
// (0, 0) with the content's bottom left at the viewport's bottom left and (1, 1) with its top
// right at the viewport's top right; along an axis where the content fits, it reads 0.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component {
    SLOT_CLASS(ScrollRect)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the scroll rect's own rect when none
    bool horizontal = true;
    bool vertical = true;
    UIEvent<glm::vec2> onValueChanged;

    glm::vec2 normalizedPosition() const;
    void setNormalizedPosition(glm::vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalizedPosition().y}); }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }
    // Moves the content by a drag delta in the viewport's local units; clamped to the ends.
    void scrollBy(glm::vec2 delta);

private:
    RectTransform* view() const;
};

}  // namespace engine
