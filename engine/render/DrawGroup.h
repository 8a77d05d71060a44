// A list of drawables drawn as one, after a camera's renderers or over every camera (a UI
// canvas): the render system keeps the enabled groups, the collection step asks them to emit.
#pragma once
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Camera;
class Component;
class Drawable;
class DrawSink;
class SceneObject;

class DrawGroup {
public:
    virtual ~DrawGroup() = default;
    // The camera it is drawn with, after that camera's renderers; none: over every camera,
    // in screen pixels.
    virtual const Camera* groupCamera() const = 0;
    // Lower first; equal orders keep the groups' hierarchy order.
    virtual int groupOrder() const = 0;
    virtual const SceneObject* groupObject() const = 0;
    virtual void emitGroup(DrawSink& sink) = 0;

    // Lists a drawable with the nearest group on or above its object (leaving the one it was
    // listed with); `listedIn` is the drawable's own record of where it is. The drawable's
    // folder needs to know only this interface, not the canvas that implements it.
    static void place(Component& c, Drawable& d, DrawGroup*& listedIn);
    static void unplace(Component& c, DrawGroup*& listedIn);
    size_t drawableCount() const { return list_.size(); }

protected:
    struct Entry {
        Component* component;
        Drawable* drawable;
        DrawGroup** listedIn;
        size_t joined;  // the order of joining, for drawables at one place in the hierarchy
    };
    // Every member forgets the group (it is going away or stops drawing).
    void releaseMembers();

    std::vector<Entry> list_;
    size_t joined_ = 0;
};

}  // namespace engine
