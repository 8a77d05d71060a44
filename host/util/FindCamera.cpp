// Canvas and video player camera hookup.
#include "host/util/FindCamera.h"

#include "engine/core/World.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/VideoPlayer.h"
#include "luabind/Declare.h"

// Looks up the main camera once and hands it to the canvas and the video player on the same
// object, either of which may be absent. Without a world both get a null camera.
void FindCamera::onFirstFrame() {
    engine::Camera* main = world() ? world()->mainCamera() : nullptr;
    if (auto* canvas = sceneObject()->getComponent<engine::Canvas>()) {
        canvas->worldCamera.reset(main);
        // Comes after the assignment so that the refresh sees the new camera.
        canvas->refresh();
    }
    if (auto* player = sceneObject()->getComponent<engine::VideoPlayer>()) player->targetCamera.reset(main);
}

SLOT_DECLARE(FindCamera, "FindCamera") { c.base<engine::Component>(); }
