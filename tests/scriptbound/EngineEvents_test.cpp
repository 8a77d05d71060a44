// Pointer, trigger and contact events and the camera image reaching scripts through the
// GameLua components.
#include "ScriptFixture.h"

#include "engine/core/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/input/PointerInput.h"
#include "engine/core/Transform.h"
#include "host/script/CameraRenderLuaBehaviour.h"

namespace {

// Feeds pointer, keyboard, physics and camera changes into a world and checks which Lua callbacks
// they reach, and in what order. Scripts record words with rec(); frames() runs frames and returns
// the words gathered since the last read, while calls() reads them without running one. Bound
// tables have their keys read on the first frame, so the pointer and contact tests spend one frame
// before the events they check. Positions rely on the camera set up here, which maps pixels to
// world units.
struct EngineEventsTest : ScriptFixture {
    engine::SceneObject* cameraObj = nullptr;
    engine::Camera* camera = nullptr;
    void SetUp() override {
        ScriptFixture::SetUp();
        world.screen().width = 100;
        world.screen().height = 100;
        cameraObj = world.createObject("Main Camera");
        cameraObj->setTag("MainCamera");
        cameraObj->transform()->setPosition({0, 0, -10});
        camera = cameraObj->addComponent<engine::Camera>();
        // The size is half the view height, so 100 pixels cover 10 units. Pixel (50, 50) looks at
        // the origin, and (5, 5) is 4.5 units off on both axes, clear of a box placed there.
        camera->orthographicSize = 5;  // 10 pixels per unit
    }
    engine::BoxCollider* box(engine::SceneObject* o, glm::vec3 at, bool trigger) {
        o->transform()->setPosition(at);
        auto* c = o->addComponent<engine::BoxCollider>();
        c->isTrigger = trigger;
        return c;
    }
};

TEST_F(EngineEventsTest, MouseKeysFollowThePointer) {
    box(obj, {0, 0, 0}, false);
    // "onMouse" has seven letters, so k:sub(8) records "Enter" for onMouseEnter.
    run(R"(
        m = {}
        for _, k in ipairs({ "onMouseEnter", "onMouseOver", "onMouseDown", "onMouseDrag",
                             "onMouseUp", "onMouseExit", "onMouseUpAsButton" }) do
            m[k] = function(self) rec(k:sub(8)) end
        end
        Host.GameLua.MouseBehaviour.Bind(obj, m)
    )");
    auto& pointer = engine::PointerInput::of(world);
    pointer.setPosition({5, 5});
    EXPECT_EQ(frames(1), "");  // pointer events come before the keys are read on the first frame
    pointer.setPosition({50, 50});
    EXPECT_EQ(frames(1), "Enter Over");
    pointer.setPressed(true);
    EXPECT_EQ(frames(1), "Down Over");
    // The pointer has not moved: holding the button is enough for Drag, which starts on the frame
    // after Down.
    EXPECT_EQ(frames(1), "Drag Over");
    pointer.setPressed(false);
    // UpAsButton follows Up because press and release both happened over the box.
    EXPECT_EQ(frames(1), "Up UpAsButton Over");
    pointer.setPosition({5, 5});
    EXPECT_EQ(frames(1), "Exit");
}

// A script drives the same pointer the app does: a press and release over the box is a click.
TEST_F(EngineEventsTest, ScriptedPointerPressIsAClick) {
    box(obj, {0, 0, 0}, false);
    run(R"(
        Host.GameLua.MouseBehaviour.Bind(obj, {
            onMouseDown = function() rec("Down") end,
            onMouseUpAsButton = function() rec("Click") end,
        })
        Host.PointerInput.position = Host.Vector2(5, 5)
    )");
    EXPECT_EQ(frames(1), "");
    run(R"(
        Host.PointerInput.position = Host.Vector2(50, 50)
        Host.PointerInput.pressed = true
        rec(Host.PointerInput.position.x .. "," .. tostring(Host.PointerInput.pressed))
    )");
    // The text recorded by run() is still waiting, so it comes out ahead of the frame's Down.
    EXPECT_EQ(frames(1), "50.0,true Down");
    run("Host.PointerInput.pressed = false");
    EXPECT_EQ(frames(1), "Click");
    // Pressed and released away from the box: no click.
    run("Host.PointerInput.position = Host.Vector2(5, 5) Host.PointerInput.pressed = true");
    // Gives the press a frame of its own before the release; its result is not needed.
    frames(1);
    run("Host.PointerInput.pressed = false");
    EXPECT_EQ(frames(1), "");
}

// A script reads the keyboard in its Update and presses keys through the queue a window feeds.
TEST_F(EngineEventsTest, ScriptedKeyPressIsSeenOnTheNextFrame) {
    // Update tests Down, Held, Up in that fixed order, so the expected strings show key state per
    // frame, not the order of posting. Posting the unknown code 99999 raises an error, which pcall
    // turns into false.
    run(R"(
        local K, KI = Host.KeyCode, Host.KeyboardInput
        Host.LuaBindUpdateComponent.Bind(obj, { Update = function()
            if KI.GetKeyDown(K.Space) then rec("Down") end
            if KI.GetKey(K.Space) then rec("Held") end
            if KI.GetKeyUp(K.Space) then rec("Up") end
        end })
        rec(tostring(KI.Post(K.Space, true)) .. "," .. tostring(pcall(KI.Post, 99999, true)) .. "," .. K.A .. "," .. K.F12)
    )");
    EXPECT_EQ(frames(1), "true,false,97,293 Down Held");
    EXPECT_EQ(frames(1), "Held");
    run("Host.KeyboardInput.Post(Host.KeyCode.Space, false)");
    EXPECT_EQ(frames(1), "Up");
    // Both changes are queued before one frame, which reports Down and Up but not Held, since the
    // key ends released.
    run("Host.KeyboardInput.Post(Host.KeyCode.Space, true) Host.KeyboardInput.Post(Host.KeyCode.Space, false)");
    EXPECT_EQ(frames(1), "Down Up");
    run("rec(tostring(Host.KeyboardInput.anyKey))");
    EXPECT_EQ(frames(1), "false");
}

TEST_F(EngineEventsTest, TriggerGetsTheOtherColliderAndCollisionTheContact) {
    box(obj, {0, 0, 0}, true);
    auto* ball = world.createObject("ball");
    env->SetGlobal("ballCollider", box(ball, {5, 0, 0}, false));
    auto* floor = world.createObject("floor");
    env->SetGlobal("floorCollider", box(floor, {0, -5, 0}, false));
    // Twenty units wide, the floor spans x from -10 to 10 and so lies under the ball at x = 5.
    floor->getComponent<engine::BoxCollider>()->size = {20, 1, 1};
    env->SetGlobal("ball", ball);
    // k:sub(10) drops "onTrigger" and k:sub(3) drops "on", so the two kinds stay apart in the
    // record. A "?" would mean that the callback got a different collider.
    run(R"(
        z = {}
        for _, k in ipairs({ "onTriggerEnter", "onTriggerStay", "onTriggerExit" }) do
            z[k] = function(self, other) rec(k:sub(10) .. (other == ballCollider and "" or "?")) end
        end
        Host.GameLua.TriggerBehaviour.Bind(obj, z)
        c = {}
        for _, k in ipairs({ "onCollisionEnter", "onCollisionStay", "onCollisionExit" }) do
            c[k] = function(self, info)
                rec(k:sub(3) .. (info.collider == floorCollider and "" or "?") .. " n.y=" .. info.normal.y)
            end
        end
        Host.GameLua.CollisionBehaviour.Bind(ball, c)
    )");
    EXPECT_EQ(frames(1), "");
    ball->transform()->setPosition({0.5f, 0, 0});
    EXPECT_EQ(frames(2), "Enter Stay");
    // One move leaves the trigger and lands on the floor. The floor's top is at -5 + 0.5 = -4.5,
    // only 0.3 below the ball's centre, so the boxes overlap.
    ball->transform()->setPosition({5, -4.2f, 0});
    EXPECT_EQ(frames(2), "CollisionEnter n.y=1.0 Exit CollisionStay n.y=1.0");
    // Destroying the floor ends the contact at once, with no frame run, and the callback still
    // receives the floor's collider.
    engine::Object::destroy(floor);
    EXPECT_EQ(calls(), "CollisionExit n.y=1.0");
}

TEST_F(EngineEventsTest, CameraImagePassesThroughUntilAMaterialHandsItToTheScript) {
    auto* behaviour = cameraObj->addComponent<GameLua::CameraRenderLuaBehaviour>();
    env->SetGlobal("effect", behaviour);
    camera->renderTarget().resize(100, 100);
    camera->renderTarget().fill({0, 1, 0, 1});
    const glm::u8vec4 green{0, 255, 0, 255}, red{255, 0, 0, 255};

    world.runFrame();
    // The target is one solid colour, so a single pixel is enough to tell a copy from a changed
    // image.
    EXPECT_EQ(camera->output().pixel(3, 7), green);

    run(R"(
        effect.renderImageAction = function(src, dst)
            rec(src.width .. "x" .. src.height)
            dst:Fill({ x = 1, y = 0, z = 0, w = 1 })
        end
    )");
    world.runFrame();
    EXPECT_EQ(camera->output().pixel(3, 7), green);  // still no material
    EXPECT_EQ(calls(), "");

    auto material = std::make_unique<engine::RenderTexture>();  // any object stands for a material here
    // The unique_ptr keeps ownership, so the material has to stay alive through the next frame.
    behaviour->_Material.reset(material.get());
    world.runFrame();
    EXPECT_EQ(calls(), "100x100");
    // Red can only come from the script's Fill on dst, as the camera's own target was filled with
    // green.
    EXPECT_EQ(camera->output().pixel(3, 7), red);
}

}  // namespace
