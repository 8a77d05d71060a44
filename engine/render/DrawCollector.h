// The collection step, free of GL: what a camera sees, in drawing order, emitted into a sink
// (its draw list's renderers, then the canvases drawn with it), and the overlay canvases
// drawn over every camera. A backend draws the sink's batches.
#pragma once
#include <glm/glm.hpp>

#include "engine/render/RenderBounds.h"

namespace engine {

class Camera;
class DrawSink;
class World;

class DrawCollector {
public:
    // Render queue, sorting layer, sorting order, farther first, registration order (the
    // render system's list; perspective views are culled here by the bounds' corners), then
    // the groups drawn with this camera in their order.
    static void collectCamera(World& world, Camera& camera, DrawSink& sink);
    // Groups drawn over every camera, in screen pixels of a `width` x `height` frame.
    static void collectOverlay(World& world, int width, int height, DrawSink& sink);

    // World to clip space as the camera's own screen conversions define it: the camera looks
    // along its +z, x right and y up on screen.
    static glm::mat4 cameraMatrix(const Camera& camera);
    static bool insideFrustum(const glm::mat4& viewProjection, const RenderBounds& b);
};

}  // namespace engine
