// A list of drawables drawn as one, after a camera's renderers or over every camera (a UI
// canvas): the render system keeps the enabled groups, the collection step asks them to emit.
#pragma once
#include <glm/glm.hpp>

namespace engine {

class Camera;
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
};

}  // namespace engine
