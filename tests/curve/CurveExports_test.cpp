// What the scripts see of the curved display and the 3D reel theme: names, enumerations
// (the return rates under their old name too), the theme's Lua handles and a curve item driven
// from Lua.
#include "CurveFixture.h"

#include "host/base/HostExports.h"
#include "luabind/Luabind.h"

namespace curvetest {
namespace {

// Runs one Lua chunk against a world holding a single curve group and one item, then checks the
// result from both sides. The chunk asserts on names, enumeration values and stored handles,
// changes the item and returns four values. The C++ code then reads those values and the same item
// through its own pointer, with no frame run in between.
TEST_F(CurveWorld, ScriptsDriveCurveItemsAndReadTheThemeEnumerations) {
    auto ex = std::make_shared<luabind::Exporter>();
    luabind::ExportEngineClasses(*ex);
    ExportHostClasses(*ex);
    luabind::LuaEnv env;
    env.Install(ex);
    // The zone is centred on the group: x 1 - 4/2 = -1 and y 2 - 6/2 = -1, with the area as width
    // and height. The chunk asserts these numbers.
    CurveGroup* g = addGroup("Drum", {1, 2, 3}, 10, {4, 6});
    auto tex = solid(16, 16, {255, 255, 255, 255});
    CurveItem* item = addItem("Item", g->sceneObject(), sprite(tex, {0, 0, 16, 16}, {0, 0, 16, 16}), {1, 1}, {1, 2, 3});
    world.runFrame();
    auto r = env.DoString(R"(
        local H = Host
        assert(H.BlendOption.Normal == 0 and H.BlendOption.Addictive == 1 and H.BlendOption.Lighten == 3)
        assert(H.Spinfair.enumReturnRateTYPE.enumReturnType_Rate95 == 2)
        assert(H.enumReturnRateTYPE.enumReturnType_Rate200 == 3)
        assert(H.Spinfair.enumLEVELTYPE.enumLevelType_Null == 0)
        assert(H.Spinfair.ThemeReal3D and H.Spinfair.ThemeRuler and H.Spinfair.ThemeReal3DModelChangeSkin)
        assert(H.ThemeReal3DCustomerShadow and H.ThemeReal3DMaskModify and H.CurveAlphaMask and H.CustomAnimationCurve)
        -- The theme's Lua handles keep what the scripts put in them.
        local board = H.SceneObject.CreateObject("Board"):AddComponent(H.Spinfair.ThemeReal3D)
        local level = { name = "level" }
        board.m_LuaTable = level
        board.m_LuaSimulationFunc = function(t) return t.name end
        board.m_LuaInitLevelParamFunc = function() return 7 end
        assert(board.m_LuaTable == level and board.m_LuaSimulationFunc(level) == "level", "handles")
        assert(board.m_LuaInitLevelParamFunc() == 7 and #board.mObjList == 0, "handles")
        local item = H.SceneObject.Find("Drum/Item"):GetComponent(H.CurveItem)
        item.sortingOrder = 4
        item.alpha = 0.5
        item.m_size = H.Vector2(2, 1)
        item:UpdateMaskGroupClipRect()
        local rect = item.worldRect
        local zone = H.SceneObject.Find("Drum"):GetComponent(H.CurveGroup):GetWorldRect()
        assert(zone.x == -1 and zone.y == -1 and zone.width == 4 and zone.height == 6, "zone")
        return item.sortingOrder, rect.width, item.ValidParentMaskGroup, H.SceneObject.Find("Drum"):GetComponent(H.CurveGroup).m_curveRadius
    )", "curve");
    // A failed assert in the chunk ends up here with its message; stopping keeps the reads below
    // from indexing missing values.
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.values.size(), 4u);
    // any_cast throws on any other type, so the integer has to come back as int64_t and the
    // numbers as double.
    EXPECT_EQ(std::any_cast<int64_t>(r.values[0]), 4);
    EXPECT_DOUBLE_EQ(std::any_cast<double>(r.values[1]), 2.0);
    EXPECT_TRUE(std::any_cast<bool>(r.values[2]));
    EXPECT_DOUBLE_EQ(std::any_cast<double>(r.values[3]), 10.0);
    EXPECT_EQ(item->m_color.a, 0.5f);
    // Corners are measured from the item's centre, so width 2 puts this one at 2/2 = 1; the
    // starting width gave 0.5.
    EXPECT_EQ(item->verts[1].x, 1.0f);  // rebuilt at the new width
    EXPECT_EQ(item->sceneObject()->getComponent<MeshRenderer>()->sortingOrder, 4);
}

}  // namespace
}  // namespace curvetest
