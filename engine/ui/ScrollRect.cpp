// Scroll views: the content rect moved inside the viewport by normalized position.
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Scrolls by moving the content's anchoredPosition, and keeps no scroll offset of its own. Reading
// and writing both measure the content's box in the viewport's local space, compare it with the
// viewport's rect and work per axis on the hidden length, content size minus viewport size.
// scrollBy() turns a drag into a normalized position and leaves the clamping, the axis switches
// and the event to setNormalizedPosition().
const ClassInfo& ScrollRect::staticClass() {
    static const ClassInfo& c = ClassBuilder<ScrollRect>("ScrollRect")
                                    .base<Component>()
                                    .field("content", &ScrollRect::content)
                                    .field("viewport", &ScrollRect::viewport)
                                    .field("horizontal", &ScrollRect::horizontal)
                                    .field("vertical", &ScrollRect::vertical)
                                    .done();
    return c;
}
SLOT_REGISTER(ScrollRect);

RectTransform* ScrollRect::view() const {
    if (RectTransform* v = viewport.get()) return v;
    return sceneObject() ? sceneObject()->getComponent<RectTransform>() : nullptr;
}

namespace {
// The content's rect in the viewport's local space.
Rect inView(const RectTransform& content, const RectTransform& view) {
    const auto c = content.worldCorners();
    const Transform* vt = view.transform();
    // Starts inverted so that the first corner sets both ends. Rotated content gives its enclosing
    // box.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const auto& w : c) {
        const glm::vec2 p(vt->inverseTransformPoint(w));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

glm::vec2 ScrollRect::normalizedPosition() const {
    RectTransform* ct = content.get();
    RectTransform* vt = view();
    if (!ct || !vt) return {0, 0};
    const Rect c = inView(*ct, *vt), v = vt->rect();
    glm::vec2 out(0.0f);
    for (int a = 0; a < 2; ++a) {
        const float hidden = c.size()[a] - v.size()[a];
        // Content 1000 wide starting at -350 in a viewport 400 wide starting at -200 hides 600 and
        // reads 150 / 600 = 0.25.
        if (hidden > 1e-5f) out[a] = (v.position()[a] - c.position()[a]) / hidden;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(glm::vec2 n) {
    RectTransform* ct = content.get();
    RectTransform* vt = view();
    if (!ct || !vt) return;
    const Rect c = inView(*ct, *vt), v = vt->rect();
    glm::vec2 shift(0.0f);
    const bool allowed[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        const float hidden = c.size()[a] - v.size()[a];
        if (!allowed[a] || hidden <= 1e-5f) continue;
        // The inverse of the getter: 0.25 with 600 hidden and the viewport at -200 wants the
        // content to start at -350.
        const float want = v.position()[a] - std::clamp(n[a], 0.0f, 1.0f) * hidden;
        shift[a] = want - c.position()[a];
    }
    // Listeners hear only of real moves; a position already reached, or one clamped to the current
    // end, ends here.
    if (shift == glm::vec2(0.0f)) return;
    // The shift is in viewport units; content's parent is usually the viewport itself.
    ct->setAnchoredPosition(ct->anchoredPosition() + shift);
    // Read back after the move, so listeners get the clamped position and not the requested one.
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::scrollBy(glm::vec2 delta) {
    RectTransform* ct = content.get();
    RectTransform* vt = view();
    if (!ct || !vt) return;
    const Rect c = inView(*ct, *vt), v = vt->rect();
    glm::vec2 n = normalizedPosition();
    for (int a = 0; a < 2; ++a) {
        const float hidden = c.size()[a] - v.size()[a];
        // Content dragged right shows more of its left part, so the position falls: a delta of 60
        // with 600 hidden takes off 0.1.
        if (hidden > 1e-5f) n[a] -= delta[a] / hidden;
    }
    setNormalizedPosition(n);
}

}  // namespace engine
