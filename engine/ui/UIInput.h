// Pointer hit-testing of UI graphics. Each frame it takes the pointer's screen position and
// button from the world's pointer input, finds the topmost raycast-target graphic under it
// (overlay canvases in screen pixels, other canvases through their camera, else the main
// camera) and sends the same pointer hooks as colliders get to the components of that
// graphic's object.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class Camera;
class Graphic;

class UIInput : public System {
public:
    explicit UIInput(World& world) : world_(&world) {}
    static UIInput& of(World& world) { return world.ownedSystem<UIInput>(); }

    void add(Graphic* g);
    void remove(Graphic* g);
    // The enabled graphics, in the order they were enabled.
    const std::vector<Graphic*>& graphics() const { return graphics_; }

    // The topmost graphic under a screen point (pixels from the bottom left), or none. Later
    // in the hierarchy is on top; a higher canvas sorting order wins over that.
    Graphic* raycast(glm::vec2 screen) const;
    // Whether a screen point falls inside a graphic's rect (and its clip rect).
    static bool hits(const Graphic& g, glm::vec2 screen);
    // The same with the world's main camera already found.
    static bool hits(const Graphic& g, glm::vec2 screen, Camera* mainCamera);

    Graphic* hovered() const { return hovered_.get(); }
    void pointerEvents() override;

private:
    World* world_;
    std::vector<Graphic*> graphics_;
    Ref<Graphic> hovered_, pressedOn_;
    bool wasPressed_ = false;
    // Hierarchy paths of the hit test, kept so a steady frame allocates nothing.
    mutable std::vector<int> path_, bestPath_;
};

}  // namespace engine
