// The render, particle and UI types and the resource lists as the scripts reach them.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteAtlas.h"
#include "host/base/HostExports.h"
#include "luabind/Luabind.h"

namespace {

// Runs Lua scripts against the exported engine and host classes, which they reach through the
// table Host. The fixture gives each test a current world and a Lua environment with both sets of
// exports installed. Most checks are assert calls inside the scripts; a failed one ends the script
// with an error, which run turns into a test failure. C++ code sets up only what the scripts take
// as given, such as the layer table or a global atlas.
class RenderExports : public ::testing::Test {
protected:
    // The world is made current because scripts create objects without naming one. Both export
    // calls fill the same exporter before it is installed, so engine and host classes end up side
    // by side in Host.
    RenderExports() {
        world.makeCurrent();
        auto ex = std::make_shared<luabind::Exporter>();
        luabind::ExportEngineClasses(*ex);
        ExportHostClasses(*ex);
        env.Install(ex);
    }
    // A script error fails the test with Lua's message but does not end the test body.
    void run(const char* script) {
        auto r = env.DoString(script, "render_test");
        EXPECT_TRUE(r.ok) << r.error;
    }
    // Declared before env and therefore destroyed after it, so the Lua state closes while the
    // world still exists.
    engine::World world;
    luabind::LuaEnv env;
};

// Layers by name and id through the table; an unknown name is an error that names it.
// Matrices are 16 numbers, column by column.
TEST_F(RenderExports, SortingLayersAndMatricesFromLua) {
    std::string error;
    // A layer's id is its place in the list: Default is 0 and Reels is 1. The script depends on
    // this table, hence the ASSERT.
    ASSERT_TRUE(engine::RenderSystem::of(world).sortingLayers().parse(R"({"layers": ["Default", "Reels"]})", "t", &error));
    // The find calls pass true for a plain search, as the brackets in the message would otherwise
    // act as a Lua pattern. A refused layer name must leave the old one in place. Lua counts from
    // 1, so m[5] is the first number of the second column, and a matrix of 2 numbers is an error.
    run(R"lua(
        local H = Host
        local r = H.SceneObject.CreateObject("s"):AddComponent(H.SpriteRenderer)
        r.sortingLayerName = "Reels"
        assert(r.sortingLayerID == 1)
        r.sortingLayerID = 0
        assert(r.sortingLayerName == "Default")
        local ok, err = pcall(function() r.sortingLayerName = "Foreground" end)
        assert(not ok and err:find("sorting layer 'Foreground' is not in the layer table (Default, Reels)", 1, true), err)
        assert(r.sortingLayerName == "Default")

        local block = H.PropertyBlock()
        block:SetMatrix("_M", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
        local m = block:GetMatrix("_M")
        assert(#m == 16 and m[5] == 5 and m[16] == 16)
        assert(not pcall(function() block:SetMatrix("_M", {1, 2}) end))
    )lua");
}

TEST_F(RenderExports, SpritesMaterialsBlocksAndParticlesFromLua) {
    // Reading r.material gives the renderer its own instance, marked in its name, and later edits
    // go to that one. _Glow can be set and read back although HasProperty denies it, because the
    // shader in use does not declare it. GetPropertyBlock fills a block that the caller passes in.
    // The particle system is stopped and cleared before SetParticles so that the count is exactly
    // 1.
    run(R"lua(
        local H = Host
        local o = H.SceneObject.CreateObject("s")
        local r = o:AddComponent(H.SpriteRenderer)
        r.drawMode = H.SpriteDrawMode.Sliced
        r.size = H.Vector2(2, 1)
        r.sortingOrder = 3
        assert(r.sortingOrder == 3 and r.drawMode == 1)
        local shared = r.sharedMaterial
        local own = r.material
        assert(own ~= nil and own.name:find("(Instance)", 1, true))
        own:SetFloat("_Glow", 0.5)
        own:EnableKeyword("GLOW_ON")
        assert(own:IsKeywordEnabled("GLOW_ON") and own:GetFloat("_Glow") == 0.5)
        assert(not own:HasProperty("_Glow") and own:HasProperty("_Color"))
        local copy = H.Material.Copy(own)
        assert(copy:IsKeywordEnabled("GLOW_ON") and copy:GetFloat("_Glow") == 0.5)

        local block = H.PropertyBlock()
        assert(block.isEmpty)
        block:SetColor("_Tint", H.Color(1, 0, 0, 1))
        block:SetFloatArray("_W", {1, 2, 3})
        r:SetPropertyBlock(block)
        local back = H.PropertyBlock()
        r:GetPropertyBlock(back)
        assert(back:GetColor("_Tint").r == 1 and #back:GetFloatArray("_W") == 3)

        local ps = o:AddComponent(H.ParticleSystem)
        ps:Stop(true)
        local p = H.Particle()
        p.position = H.Vector3(1, 2, 3)
        p.remainingLifetime = 2
        ps:SetParticles({p})
        local got = ps:GetParticles()
        assert(#got == 1 and got[1].position.y == 2 and ps.particleCount == 1)
    )lua");
}

TEST_F(RenderExports, ResourceListsAndUiFromLua) {
    auto atlas = std::make_shared<engine::SpriteAtlas>();
    atlas->setName("Symbols");
    auto seven = std::make_shared<engine::Sprite>(engine::Texture::white(), engine::Rect{0, 0, 4, 4}, glm::vec2(2, 2));
    // Atlas lookups go by the sprite's own name, so it has to be set before the script asks for
    // "seven".
    seven->setName("seven");
    atlas->sprites = {seven};
    env.SetGlobal("atlas", atlas);
    // Plain Lua tables stand in for a list of assets and for a colour. Atlas names must match in
    // case, so "symbols" finds nothing. The corners run from bottom left to top left to top right,
    // so c[3].x - c[1].x is the width of 50 and c[2].y - c[1].y the height of 20.
    run(R"lua(
        local H = Host
        local res = H.SceneObject.CreateObject("res"):AddComponent(H.CommonResSerialization)
        res.m_AtlasList = { atlas }
        assert(res:GetAtlas("Symbols") ~= nil)
        assert(res:GetSpriteByAtlas("Symbols", "seven").name == "seven")
        assert(res:GetSpriteByAtlas("symbols", "seven") == nil)
        assert(#res.m_AtlasList == 1 and #res.m_SpriteList == 0)
        assert(H.ShaderAutoFind.Find("Customer/CurveItem") == nil)

        local canvas = H.SceneObject.CreateObject("Canvas")
        canvas:AddComponent(H.Canvas)
        local img = H.SceneObject.CreateObject("img", canvas):AddComponent(H.Image)
        img.sprite = res:GetSpriteByAtlas("Symbols", "seven")
        img.type = H.ImageType.Sliced
        img.color = {r = 1, g = 0.5, b = 1, a = 1}
        H.SceneObjectExtention.SetAlpha(img, 0.25)
        assert(math.abs(img.color.a - 0.25) < 1e-6 and img.color.g == 0.5)
        local rt = img.rectTransform
        rt.sizeDelta = H.Vector2(50, 20)
        rt.pivot = H.Vector2(0, 0)
        local c = rt:GetWorldCorners()
        assert(#c == 4 and c[3].x - c[1].x == 50 and c[2].y - c[1].y == 20)
        local button = img.sceneObject:AddComponent(H.Button)
        local clicks = 0
        button.onClick:AddListener(function() clicks = clicks + 1 end)
        button.onClick:Invoke()
        assert(clicks == 1)
    )lua");
}

}  // namespace
