// Membership of drawables in the nearest draw group above them.
#include "engine/render/DrawGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

namespace {
DrawGroup* nearestGroup(const SceneObject* o) {
    // The search starts at the object itself, and the first group in its component order wins. A
    // null object gives no group.
    for (; o; o = o->parent())
        for (Component* c : o->components())
            if (auto* g = dynamic_cast<DrawGroup*>(c); g) return g;
    return nullptr;
}
}  // namespace

void DrawGroup::place(Component& c, Drawable& d, DrawGroup*& listedIn) {
    DrawGroup* target = nearestGroup(c.sceneObject());
    if (target == listedIn) return;
    unplace(c, listedIn);
    if (!target) return;
    // Keeps the address of the drawable's own record, so that variable must stay where it is until
    // the drawable is unplaced or released.
    target->list_.push_back({&c, &d, &listedIn, target->joined_++});
    listedIn = target;
}

void DrawGroup::unplace(Component& c, DrawGroup*& listedIn) {
    if (!listedIn) return;
    std::erase_if(listedIn->list_, [&](const Entry& e) { return e.component == &c; });
    listedIn = nullptr;
}

void DrawGroup::releaseMembers() {
    // Clears each member's record through the stored address, so a later `unplace` returns early
    // instead of reaching into this group.
    for (const Entry& e : list_) *e.listedIn = nullptr;
    list_.clear();
}

}  // namespace engine
