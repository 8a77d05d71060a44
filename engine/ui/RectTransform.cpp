// Anchor layout and corners of UI rectangles.
#include "engine/ui/RectTransform.h"

#include "engine/render/AccessorField.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// Turns anchors, pivot and offsets into a local rect and a transform position. Each setter stores
// its value and calls layout(), which places this object through applyOwn() and then goes down to
// the children if the rect differs from the one they were last laid out against. Sizes are not
// stored: rect() works them out on demand by asking the parent's rect, and so on up to a root
// whose size was set or to an object without a parent rect.
const ClassInfo& RectTransform::staticClass() {
    static const ClassInfo& c = [] () -> const ClassInfo& {
        ClassBuilder<RectTransform> b("RectTransform");
        b.base<Component>();
        auto& f = b.info().fields;
        f.push_back(accessorField("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin));
        f.push_back(accessorField("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax));
        f.push_back(accessorField("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition));
        f.push_back(accessorField("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta));
        f.push_back(accessorField("pivot", &RectTransform::pivot, &RectTransform::setPivot));
        return b.done();
    }();
    return c;
}
SLOT_REGISTER(RectTransform);

void RectTransform::setAnchorMin(glm::vec2 v) { anchorMin_ = v; layout(); }
void RectTransform::setAnchorMax(glm::vec2 v) { anchorMax_ = v; layout(); }
void RectTransform::setAnchoredPosition(glm::vec2 v) { anchoredPosition_ = v; layout(); }
void RectTransform::setSizeDelta(glm::vec2 v) { sizeDelta_ = v; layout(); }
void RectTransform::setPivot(glm::vec2 v) { pivot_ = v; layout(); }

void RectTransform::setSize(glm::vec2 size) {
    // Solves the size formula for sizeDelta: with anchors 0 and 1 across a parent 800 wide, a size
    // of 300 stores -500. The result holds for the current parent size, so a later parent resize
    // still stretches the rect.
    sizeDelta_ = size - (anchorMax_ - anchorMin_) * parentSize();
    layout();
}

void RectTransform::setRootSize(glm::vec2 size) {
    rootSize_ = size;
    hasRootSize_ = true;
    layout();
}

RectTransform* RectTransform::parentRect() const {
    SceneObject* o = sceneObject();
    SceneObject* p = o ? o->parent() : nullptr;
    if (!p) return nullptr;
    // Layout asks for it on every step up the hierarchy; the search is a cast per component.
    World* w = world();
    // Without a world there is no count to compare, so the cache is bypassed and each call
    // searches.
    const uint64_t at = w ? w->componentsAdded() : ~uint64_t(0);
    if (p == parentRectOf_ && at == parentRectAt_ && w) {
        RectTransform* cached = parentRect_.get();
        // A remembered "none" is as good an answer as a live find; a find destroyed since then
        // falls through to a new search.
        if (!parentRect_.everSet() || (cached && !cached->destroyed())) return cached;
    }
    RectTransform* found = p->getComponent<RectTransform>();
    parentRect_.reset(found);
    parentRectOf_ = p;
    parentRectAt_ = at;
    return found;
}

glm::vec2 RectTransform::parentSize() const {
    const RectTransform* p = parentRect();
    return p ? p->rect().size() : glm::vec2(0.0f);
}

Rect RectTransform::rect() const {
    // The root size counts only while there is no parent rect. With neither, the parent size is
    // zero and the size is sizeDelta alone.
    glm::vec2 size = hasRootSize_ && !parentRect() ? rootSize_ : (anchorMax_ - anchorMin_) * parentSize() + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::applyOwn() {
    hasChanged = true;
    Transform* t = transform();
    const RectTransform* p = parentRect();
    if (!t || !p) return;
    const Rect pr = p->rect();
    const glm::vec2 lo = pr.position() + anchorMin_ * pr.size();
    const glm::vec2 hi = pr.position() + anchorMax_ * pr.size();
    // With a parent rect from -400 to 400, anchors 0 and 1 and pivot 0.25, the reference point is
    // -200.
    const glm::vec2 ref = lo + (hi - lo) * pivot_;
    const glm::vec2 pos = ref + anchoredPosition_;
    // Layout works in the plane only, so the depth set on the transform is kept.
    t->setLocalPosition(glm::vec3(pos, t->localPosition().z));
}

void RectTransform::layout() {
    applyOwn();
    SceneObject* o = sceneObject();
    if (!o) return;
    const Rect now = rect();
    // A move leaves the rect equal and stops here; a pivot change shifts its x and y, so the
    // children are laid out again.
    if (laidOutValid_ && now == laidOut_) return;
    laidOut_ = now;
    laidOutValid_ = true;
    for (SceneObject* c : o->children())
        if (auto* rt = c->getComponent<RectTransform>()) rt->layout();
}

std::array<glm::vec3, 4> RectTransform::worldCorners() const {
    const Rect r = rect();
    const Transform* t = transform();
    const glm::mat4 m = t ? t->localToWorldMatrix() : glm::mat4(1.0f);
    auto w = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {w(r.x, r.y), w(r.x, r.y + r.height), w(r.x + r.width, r.y + r.height), w(r.x + r.width, r.y)};
}

void RectTransform::getWorldCorners(glm::vec3 out[4]) const {
    const auto c = worldCorners();
    for (int i = 0; i < 4; ++i) out[i] = c[size_t(i)];
}

Rect RectTransform::worldRect() const {
    const auto c = worldCorners();
    glm::vec2 lo(c[0]), hi(c[0]);
    for (const auto& p : c) {
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine
