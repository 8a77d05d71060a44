// Shared behaviour of drawn UI elements.
#include "engine/ui/Graphic.h"

#include "engine/core/World.h"
#include "engine/render/AccessorField.h"
#include "engine/render/Texture.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInput.h"

namespace engine {

// Supplies what UI graphics share: a default material and texture, a plain quad, the clip rect
// from masks above, and registration while enabled. Enabling adds the graphic to pointer input and
// to a canvas's render list, and disabling undoes both. listedIn_ carries the current list between
// those calls and is updated again when the parent changes.
const ClassInfo& Graphic::staticClass() {
    static const ClassInfo& c = [] () -> const ClassInfo& {
        ClassBuilder<Graphic> b("Graphic");
        b.base<Component>().field("raycastTarget", &Graphic::raycastTarget);
        b.info().fields.push_back(colorField("color", &Graphic::color));
        // Goes through setMaterial() so that writing a null material restores the UI default.
        b.info().fields.push_back(accessorField<Graphic, std::shared_ptr<Material>>(
            "material", [](const Graphic& g) { return g.sharedMaterial(); },
            [](Graphic& g, std::shared_ptr<Material> m) { g.setMaterial(std::move(m)); }));
        return b.done();
    }();
    return c;
}
SLOT_REGISTER(Graphic);

Graphic::Graphic() : material_(Material::defaultUI()) {}

Texture* Graphic::mainTexture() const { return Texture::white().get(); }

RectTransform* Graphic::rectTransform() const {
    SceneObject* o = sceneObject();
    if (!o) return nullptr;
    auto* rt = o->getComponent<RectTransform>();
    return rt ? rt : o->addComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    SceneObject* o = sceneObject();
    return o ? o->getComponentInParent<Canvas>() : nullptr;
}

bool Graphic::clipRect(Rect& out) const {
    bool any = false;
    // The walk starts at the parent, so a mask on this same object does not clip it. When no mask
    // applies, out is left untouched.
    for (SceneObject* o = sceneObject() ? sceneObject()->parent() : nullptr; o; o = o->parent()) {
        auto* mask = o->getComponent<RectMask>();
        if (!mask || !mask->isActiveAndEnabled()) continue;
        auto* rt = o->getComponent<RectTransform>();
        if (!rt) continue;
        const Rect r = rt->worldRect();
        if (!any) {
            out = r;
            any = true;
        } else {
            // Masks spanning x 0 to 100 and 60 to 140 leave x 60 with width 40. Disjoint masks
            // would give a negative width, hence the clamp to 0.
            const float x0 = std::max(out.x, r.x), y0 = std::max(out.y, r.y);
            const float x1 = std::min(out.x + out.width, r.x + r.width), y1 = std::min(out.y + out.height, r.y + r.height);
            out = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
    }
    return any;
}

bool Graphic::isClipped() const {
    Rect clip;
    if (!clipRect(clip)) return false;
    const RectTransform* rt = rectTransform();
    if (!rt) return false;
    const Rect r = rt->worldRect();
    // Strict comparisons make touching edges count as outside: a graphic starting at x 100 is
    // clipped by a rect ending at 100.
    return !(r.x < clip.xMax() && r.xMax() > clip.x && r.y < clip.yMax() && r.yMax() > clip.y);
}

void Graphic::buildGeometry(SpriteGeometry& out) const {
    out.clear();
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    // Corners run bottom left, top left, top right, bottom right; the texture coordinates and
    // indices below rely on that order.
    out.positions = {{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
    out.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    out.indices = {0, 1, 2, 2, 3, 0};
}

void Graphic::onEnabled() {
    if (World* w = world()) UIInput::of(*w).add(this);
    DrawGroup::place(*this, *this, listedIn_);
}

void Graphic::onDisabled() {
    if (World* w = world()) UIInput::of(*w).remove(this);
    DrawGroup::unplace(*this, listedIn_);
}

// Canvas also calls this on active graphics below it when it is enabled.
void Graphic::onParentChanged() { DrawGroup::place(*this, *this, listedIn_); }

}  // namespace engine
