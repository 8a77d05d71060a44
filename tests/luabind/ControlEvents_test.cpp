// The events of UI controls as scripts hold them: live while the control is, a clear error
// naming the control once it is destroyed (never a read of freed memory).
#include "LuaTestEnv.h"
#include "engine/ui/Button.h"

namespace luabind_test {
namespace {

class ControlEventsTest : public LuaTest {};

TEST_F(ControlEventsTest, EventKeptPastItsControlIsAnErrorNamingIt) {
    struct Case {
        const char* name;
        const char* make;   // leaves the control's event in the global `ev`
        const char* use;    // one call through `ev`
        const char* names;  // what the error must say
    };
    const Case cases[] = {
        {"click listener", "ev = H.SceneObject.CreateObject('Spin'):AddComponent(H.Button).onClick",
         "ev:AddListener(function() end)", "Button.onClick: its Button on 'Spin' is destroyed"},
        {"click invoke", "ev = H.SceneObject.CreateObject('Spin'):AddComponent(H.Button).onClick", "ev:Invoke()",
         "Button.onClick: its Button on 'Spin' is destroyed"},
        {"click remove all", "ev = H.SceneObject.CreateObject('Spin'):AddComponent(H.Button).onClick",
         "ev:RemoveAllListeners()", "Button.onClick"},
        {"scroll listener", "ev = H.SceneObject.CreateObject('List'):AddComponent(H.ScrollRect).onValueChanged",
         "ev:AddListener(function(v) end)", "ScrollRect.onValueChanged: its ScrollRect on 'List' is destroyed"},
        {"scroll invoke", "ev = H.SceneObject.CreateObject('List'):AddComponent(H.ScrollRect).onValueChanged",
         "ev:Invoke(Host.Vector2(0, 1))", "ScrollRect.onValueChanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(std::string("local H = Host\n") + c.make);
        run(c.use);  // live: works
        // The control's object goes, and a frame passes so nothing of it is left.
        engine::Object::destroyImmediate(world.findObject(std::string_view(c.names).find("Button") == 0 ? "Spin" : "List"));
        world.runFrame();
        const std::string error = fail(c.use);
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
        EXPECT_NE(error.find("destroyed"), std::string::npos) << error;
    }
}

// Listeners on the handle reach the control's own event: a click from the host calls them,
// and a handle taken again later sees the same listeners.
TEST_F(ControlEventsTest, HandlesShareTheControlsEvent) {
    run(R"lua(
        local H = Host
        button = H.SceneObject.CreateObject('Spin'):AddComponent(H.Button)
        clicks = 0
        f = function() clicks = clicks + 1 end
        button.onClick:AddListener(f)
        button.onClick:Invoke()
        assert(clicks == 1)
        button.onClick:RemoveListener(f)
        button.onClick:Invoke()
        assert(clicks == 1, 'removed through another handle')
        button.onClick:AddListener(f)
    )lua");
    auto* button = world.findObject("Spin")->getComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    button->onClick.Invoke();
    EXPECT_EQ(runAs<int64_t>("return clicks"), 2);
}

}  // namespace
}  // namespace luabind_test
