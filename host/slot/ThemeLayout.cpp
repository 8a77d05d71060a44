// The board centre, marker lookups and the grid of the reel-board layouts.
#include "host/slot/ThemeLayout.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Spinfair {

// Finds what a reel-board layout is built from: four named markers directly under a ruler, the
// centre between them, and objects by name or scene path. ResolveRuler supplies the ruler,
// ReadMarkers reads its children's world positions and BoardCentre averages them. A failed
// ReadMarkers can leave its output partly filled, so the result must be checked first.
bool ThemeLayout::ReadMarkers(std::string_view who, engine::SceneObject* ruler, Markers& out) {
    if (!ruler) {
        engine::Log::error(std::string(who) + ": no ruler: goRuler is not set and the scene has no " + kRulerPath);
        return false;
    }
    struct Slot { const char* name; glm::vec3* at; };
    const Slot slots[] = {{"RIGHT", &out.right}, {"LEFT", &out.left}, {"TOP", &out.top}, {"BOTTOM", &out.bottom}};
    for (const Slot& s : slots) {
        engine::SceneObject* marker = nullptr;
        for (engine::SceneObject* c : ruler->children())
            if (c->name() == s.name) { marker = c; break; }
        if (!marker) {
            engine::Log::error(std::string(who) + ": the ruler '" + ruler->name() + "' has no marker child " + s.name);
            return false;
        }
        *s.at = marker->transform()->position();
    }
    return true;
}

glm::vec3 ThemeLayout::BoardCentre(const Markers& m) {
    // x comes from left and right, y from top and bottom, z from all four: side markers at x -4
    // and 6 give 1.
    return {(m.right.x + m.left.x) * 0.5f, (m.top.y + m.bottom.y) * 0.5f, (m.left.z + m.right.z + m.top.z + m.bottom.z) * 0.25f};
}

engine::SceneObject* ThemeLayout::FindDescendant(engine::SceneObject& root, std::string_view name) {
    // Each child is tested before its own subtree, and that subtree before the next sibling. The
    // root itself is not tested.
    for (engine::SceneObject* c : root.children()) {
        if (c->name() == name) return c;
        if (engine::SceneObject* d = FindDescendant(*c, name)) return d;
    }
    return nullptr;
}

engine::SceneObject* ThemeLayout::ResolveRuler(engine::World& world, engine::SceneObject* set) {
    return set ? set : world.findObject(kRulerPath);
}

}  // namespace Spinfair
