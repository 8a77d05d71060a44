// What the scripts see of the curved display and the 3D reel theme: names, enumerations
// (the return rates under their old name too), the theme's Lua handles and a curve item driven
// from Lua.
#include "CurveFixture.h"

#include <set>

#include "engine/render/DrawSink.h"
#include "engine/scene/TemplateLoader.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonRenderSeparator.h"
#include "host/base/HostExports.h"
#include "host/render/curve/CurveSkeleton.h"
#include "luabind/Luabind.h"

namespace curvetest {
namespace {

TEST_F(CurveWorld, ScriptsDriveCurveItemsAndReadTheThemeEnumerations) {
    auto ex = std::make_shared<luabind::Exporter>();
    luabind::ExportEngineClasses(*ex);
    ExportHostClasses(*ex);
    luabind::LuaEnv env;
    env.Install(ex);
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
        -- The corners come from the item's pool and go back to it.
        local corners = item.worldCorners
        assert(#corners == 2 and corners[2].x - corners[1].x == 2, "corners")
        item.mVector3Pool:recycle(corners)
        assert(#item.mVector3Pool:Pop(2) == 2, "pooled corners")
        ids = {item.m_mainTexPropertyId, item.m_centerPropertyId, item.m_colorPropertyId, item.m_areaWidthPropertyId,
               item.m_areaHeightPropertyId, item.m_alphaMaskPropertyId, item.m_alphaMaskSTPropertyId, item.m_alphaAreaPropertyId}
        local zone = H.SceneObject.Find("Drum"):GetComponent(H.CurveGroup):GetWorldRect()
        assert(zone.x == -1 and zone.y == -1 and zone.width == 4 and zone.height == 6, "zone")
        return item.sortingOrder, rect.width, item.ValidParentMaskGroup, H.SceneObject.Find("Drum"):GetComponent(H.CurveGroup).m_curveRadius
    )", "curve");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.values.size(), 4u);
    EXPECT_EQ(std::any_cast<int64_t>(r.values[0]), 4);
    EXPECT_DOUBLE_EQ(std::any_cast<double>(r.values[1]), 2.0);
    EXPECT_TRUE(std::any_cast<bool>(r.values[2]));
    EXPECT_DOUBLE_EQ(std::any_cast<double>(r.values[3]), 10.0);
    EXPECT_EQ(item->m_color.a, 0.5f);
    EXPECT_EQ(item->verts[1].x, 1.0f);  // rebuilt at the new width
    EXPECT_EQ(item->sceneObject()->getComponent<MeshRenderer>()->sortingOrder, 4);
    // The ids the scripts read are those of the names the values are set by, all different.
    auto ids = env.DoString("return table.unpack(ids)", "ids");
    ASSERT_TRUE(ids.ok) << ids.error;
    const char* names[] = {"_MainTex", "_Center", "_Color", "_AreaWidth", "_AreaHeight", "_AlphaMask", "_AlphaMask_ST", "_AlphaArea"};
    ASSERT_EQ(ids.values.size(), 8u);
    std::set<int64_t> distinct;
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(std::any_cast<int64_t>(ids.values[i]), Shader::PropertyToID(names[i])) << names[i];
        distinct.insert(std::any_cast<int64_t>(ids.values[i]));
    }
    EXPECT_EQ(distinct.size(), 8u);
}

// A separated curve skeleton set up as a theme would: the separator's slot names written in
// the template, its part renderers and slot materials handed over by a script.
TEST_F(CurveWorld, SkeletonSeparatorFromATemplateAndAScript) {
    auto ex = std::make_shared<luabind::Exporter>();
    luabind::ExportEngineClasses(*ex);
    ExportHostClasses(*ex);
    luabind::LuaEnv env;
    env.Install(ex);
    std::string error;
    auto hero = TemplateLoader::Parse(R"({"name": "Hero", "components": [
        {"type": "MeshFilter"}, {"type": "MeshRenderer"}, {"type": "SkeletonAnimation"},
        {"type": "SkeletonRenderSeparator", "fields": {"separatorSlotNames": ["body"]}}, {"type": "CurveSkeleton"}],
        "children": [{"name": "Back", "components": [{"type": "MeshRenderer"}]},
                     {"name": "Front", "components": [{"type": "MeshRenderer"}]}]})",
                                      "Hero.template.json", &error);
    ASSERT_TRUE(hero) << error;
    CurveGroup* g = addGroup("Drum", {0, 0, 0}, 10, {4, 6});
    SceneObject* so = hero->Instantiate(world, g->sceneObject());
    so->getComponent<SkeletonAnimation>()->setData(twoPageSkeleton(solid(8, 8, {255, 0, 0, 255}), solid(8, 8, {0, 0, 255, 255})));
    auto* separator = so->getComponent<SkeletonRenderSeparator>();
    ASSERT_TRUE(separator);
    EXPECT_EQ(separator->separatorSlotNames, std::vector<std::string>{"body"});
    auto r = env.DoString(R"(
        local H = Host
        local hero = H.SceneObject.Find("Drum/Hero")
        local sep = hero:GetComponent(H.SkeletonRenderSeparator)
        assert(#sep.separatorSlotNames == 1 and sep.separatorSlotNames[1] == "body", "slot names from the template")
        sep.partsRenderers = {hero.transform:Find("Back"):GetComponent(H.MeshRenderer), hero.transform:Find("Front"):GetComponent(H.MeshRenderer)}
        sep.separatorSlotNames = {"body", "nothing"}
        -- A list with a number in it is refused, and the names stay as they were.
        local ok, err = pcall(function() sep.separatorSlotNames = {"fist", 3} end)
        assert(not ok and #sep.separatorSlotNames == 2, "a bad name list: " .. tostring(err))
        return #sep.partsRenderers
    )", "separator");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(std::any_cast<int64_t>(r.values[0]), 2);
    EXPECT_EQ(separator->separatorSlotNames, (std::vector<std::string>{"body", "nothing"}));
    world.runFrame();
    world.runFrame();
    // Both pieces drawn, each with the curve skeleton's material; scripts read the slot map.
    auto* skeleton = so->getComponent<CurveSkeleton>();
    ASSERT_TRUE(skeleton->m_material);
    for (const char* part : {"Back", "Front"}) {
        DrawSink sink;
        sink.begin({});
        sink.add(*so->find(part)->getComponent<MeshRenderer>());
        ASSERT_EQ(sink.batches().size(), 1u) << part;
        EXPECT_EQ(sink.batches()[0].key.material, skeleton->m_material.get()) << part;
    }
    auto m = env.DoString(R"(
        local sep = Host.SceneObject.Find("Drum/Hero"):GetComponent(Host.SkeletonRenderSeparator)
        return sep.slotMaterials.fist == sep.slotMaterials.body and sep.slotMaterials.body ~= nil
    )", "slot materials");
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_TRUE(std::any_cast<bool>(m.values[0]));
    // A name list in a template takes strings only, and says which element is not one.
    EXPECT_FALSE(TemplateLoader::Parse(R"({"name": "Bad", "components": [
        {"type": "SkeletonRenderSeparator", "fields": {"separatorSlotNames": ["body", 3]}}]})", "Bad.template.json", &error));
    EXPECT_NE(error.find("element 1 is a number, not a string"), std::string::npos) << error;
}

}  // namespace
}  // namespace curvetest
