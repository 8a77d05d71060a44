// AnchorPosition0Fixed: anchors set, offsets zero.
#include "host/slot/AnchorPosition0Fixed.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "luabind/Declare.h"

SLOT_DECLARE(AnchorPosition0Fixed, "AnchorPosition0Fixed") {
    c.base<engine::Component>()
        .field<&AnchorPosition0Fixed::anchorMin>("anchorMin")
        .field<&AnchorPosition0Fixed::anchorMax>("anchorMax");
}

void AnchorPosition0Fixed::onFirstFrame() {
    engine::RectTransform* r = sceneObject()->getComponent<engine::RectTransform>();
    if (!r) return;
    r->setAnchorMin(anchorMin);
    r->setAnchorMax(anchorMax);
    // Both offsets zero: no size beyond the anchor box and no shift from it.
    r->setSizeDelta(glm::vec2(0.0f));
    r->setAnchoredPosition(glm::vec2(0.0f));
}
