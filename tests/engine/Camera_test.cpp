// Cameras: the main camera by tag, and screen↔world conversion for both projections.
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A portrait screen, and a camera 10 units behind the origin, so that a point at depth 10 lands on
// z = 0.
struct CameraTest : ::testing::Test {
    World world;
    Camera* cam = nullptr;
    void SetUp() override {
        world.makeCurrent();
        world.screen().width = 1080;
        world.screen().height = 1920;
        auto* o = world.createObject("Main Camera");
        o->setTag("MainCamera");
        o->transform()->setLocalPosition({0, 0, -10});
        cam = o->addComponent<Camera>();
    }
};

// The untagged second camera is never a fallback: once the tag is gone there is no main camera at
// all.
TEST_F(CameraTest, MainCameraIsFoundByTag) {
    world.createObject("Other")->addComponent<Camera>();
    EXPECT_EQ(world.mainCamera(), cam);
    cam->sceneObject()->setTag("Untagged");
    EXPECT_EQ(world.mainCamera(), nullptr);
}

TEST_F(CameraTest, ScreenWorldRoundTripsInBothProjections) {
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam->orthographic = ortho;
        // x and y are pixels, z is the distance from the camera. The points cover the centre, two
        // opposite corners and an uneven spot, each at its own depth, since perspective scales x
        // and y by depth.
        const glm::vec3 screens[] = {{540, 960, 10}, {0, 0, 5}, {1080, 1920, 20}, {100, 1500, 1}};
        for (auto s : screens) {
            glm::vec3 w = cam->screenToWorldPoint(s);
            glm::vec3 back = cam->worldToScreenPoint(w);
            EXPECT_NEAR(back.x, s.x, 1e-2);
            EXPECT_NEAR(back.y, s.y, 1e-2);
            EXPECT_NEAR(back.z, s.z, 1e-3);
        }
    }
    // Has to be set again, because the loop ends with perspective.
    cam->orthographic = true;
    // The screen centre looks straight down the camera's forward axis.
    glm::vec3 centre = cam->screenToWorldPoint({540, 960, 10});
    EXPECT_NEAR(centre.x, 0, 1e-4);
    EXPECT_NEAR(centre.y, 0, 1e-4);
    EXPECT_NEAR(centre.z, 0, 1e-4);
    // The top edge is orthographicSize above the centre.
    EXPECT_NEAR(cam->screenToWorldPoint({540, 1920, 10}).y, cam->orthographicSize, 1e-4);
}

}  // namespace
