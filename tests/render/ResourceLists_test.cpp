// Named resource lists, the shader registry and the small scene utilities.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VideoPlayer.h"
#include "host/assets/CommonResSerialization.h"
#include "host/assets/MaterialResource.h"
#include "host/assets/ShaderAutoFind.h"
#include "host/util/FindCamera.h"
#include "host/util/SceneObjectExtention.h"
#include "host/util/Test_SceenSetting.h"
#include "luabind/Stack.h"
#include "tests/luabind/LuaTestEnv.h"

namespace {

using namespace engine;

// Checks the components that hold named asset lists, the shader registry with its single static
// instance, and small helpers for cameras, screen size, colour and rect tests. Assets are made in
// memory with just a name, placed in the public lists and looked up again, so results can be
// compared by pointer. One fixture offers a bare world; the other adds a Lua environment, for
// lists that are filled by scripts. Helpers that work during a frame are set up first and then
// driven by runFrame.
template <class T>
std::shared_ptr<T> named(const char* name) {
    auto o = std::make_shared<T>();
    o->setName(name);
    return o;
}

// A new fixture is built for each test, so objects do not carry over in the world. Static state
// such as ShaderAutoFind::Instance is not covered by this.
struct ListScene : ::testing::Test {
    World world;
    void SetUp() override { world.makeCurrent(); }
};

TEST_F(ListScene, LookupsTakeTheFirstExactNameAndSkipEmptySlots) {
    auto* res = world.createObject("res")->addComponent<CommonResSerialization>();
    auto first = named<Sprite>("coin"), second = named<Sprite>("coin"), other = named<Sprite>("Gem");
    // The empty slot comes first, so a lookup has to step over it to find anything, and the two
    // equal names show which one wins.
    res->m_SpriteList = {nullptr, first, second, other};
    auto atlas = named<SpriteAtlas>("Symbols");
    atlas->sprites = {named<Sprite>("seven")};
    res->m_AtlasList = {nullptr, atlas};
    res->m_MaterialList = {named<Material>("Gold")};

    struct Row {
        const char* what;
        const Object* got;
        const Object* want;
    };
    // The lookups run while the table is being built, before the first coin is destroyed below.
    const Row rows[] = {
        {"earlier of two equal names", res->FindSprite("coin"), first.get()},
        {"letter case differs", res->FindSprite("gem"), nullptr},
        {"part of a name", res->FindSprite("coi"), nullptr},
        {"exact case", res->FindSprite("Gem"), other.get()},
        {"empty list", res->FindTexture("coin"), nullptr},
        {"material", res->FindMaterial("Gold"), res->m_MaterialList[0].get()},
        {"atlas", res->GetAtlas("Symbols"), atlas.get()},
        {"sprite by atlas", res->GetSpriteByAtlas("Symbols", "seven"), atlas->sprites[0].get()},
        {"sprite by unlisted atlas", res->GetSpriteByAtlas("Reels", "seven"), nullptr},
        {"missing sprite of listed atlas", res->GetSpriteByAtlas("Symbols", "bar"), nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.got, r.want);
    }
    // A destroyed asset counts as an empty slot.
    Object::destroyImmediate(first.get());
    // The list and the local still own the first coin, so its slot is not a null pointer; the
    // lookup has to notice the destroyed state itself.
    EXPECT_EQ(res->FindSprite("coin"), second.get());

    auto* mr = world.createObject("mr")->addComponent<MaterialResource>();
    mr->m_ShaderList = {named<Shader>("Customer/CurveItem")};
    EXPECT_EQ(mr->GetShader("Customer/CurveItem"), mr->m_ShaderList[0].get());
    EXPECT_EQ(mr->GetTexture("x"), nullptr);
}

// The scripts fill the lists with assets they reached through other assets: a material's
// texture and shader, a sprite's texture.
struct ScriptLists : luabind_test::LuaTest {};

TEST_F(ScriptLists, AnAssetReachedThroughAnotherGoesIntoTheLists) {
    auto texture = named<Texture>("coin_atlas");
    auto sprite = std::make_shared<Sprite>(texture, Rect{0, 0, 4, 4}, glm::vec2(2, 2));
    sprite->setName("coin");
    auto material = named<Material>("Gold");
    material->setShader(named<Shader>("Customer/Gold"));
    // Passed as a plain pointer, so the script later reaches the texture through an object that
    // was not handed over as a shared_ptr.
    material->setMainTexture(texture.get());
    auto* res = world.createObject("res")->addComponent<CommonResSerialization>();
    res->m_SpriteList = {sprite};
    res->m_MaterialList = {material};
    auto* mr = world.createObject("mr")->addComponent<MaterialResource>();
    // Pushes the component onto the Lua stack; lua_setglobal then pops it and makes it a global
    // for the script.
    luabind::Stack<CommonResSerialization*>::push(env->L(), res);
    lua_setglobal(env->L(), "res");
    luabind::Stack<MaterialResource*>::push(env->L(), mr);
    lua_setglobal(env->L(), "mr");
    // Each assignment turns objects reached through a material or sprite into list entries that
    // own them. The same texture arrives by two routes and must come out as one object.
    run(R"(
        local mat, spr = res:FindMaterial("Gold"), res:FindSprite("coin")
        mr.mTextureList = { mat.mainTexture, spr.texture }
        mr.m_ShaderList = { mat.shader }
        res.m_TextureList = { spr.texture }
    )");
    ASSERT_EQ(mr->mTextureList.size(), 2u);
    EXPECT_EQ(mr->mTextureList[0], texture);
    EXPECT_EQ(mr->mTextureList[1], texture);
    EXPECT_EQ(mr->GetTexture("coin_atlas"), texture.get());
    EXPECT_EQ(mr->GetShader("Customer/Gold"), material->shader());
    EXPECT_EQ(res->FindTexture("coin_atlas"), texture.get());
    // The lists share ownership: the texture outlives every other holder.
    std::weak_ptr<Texture> watch = texture;
    res->m_SpriteList.clear();
    res->m_MaterialList.clear();
    material.reset();
    sprite.reset();
    texture.reset();
    // The script's values may hold references of their own. Collecting them leaves the lists as
    // the owners, so the check below really tests the lists.
    lua_gc(env->L(), LUA_GCCOLLECT);
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(mr->GetTexture("coin_atlas")->name(), "coin_atlas");
}

TEST_F(ListScene, ShaderAutoFindBeforeAnyInstanceIsNoneWithAnErrorNamingTheShader) {
    // Instance is static and could still be set by an earlier test in the same process.
    ShaderAutoFind::Instance.reset();
    {
        LogCapture log;
        EXPECT_EQ(ShaderAutoFind::Find("Customer/CurveItem"), nullptr);
        EXPECT_TRUE(log.containsSubstring("cannot find shader 'Customer/CurveItem': no ShaderAutoFind exists yet"));
    }
    SceneObject* a = world.createObject("a");
    // While the object is inactive the list can be filled before the component goes live. The
    // second one below sits on an active object and is the Instance right after addComponent.
    a->setActive(false);
    auto* first = a->addComponent<ShaderAutoFind>();
    first->mShaderList = {named<Shader>("Customer/CurveItem")};
    a->setActive(true);
    EXPECT_EQ(ShaderAutoFind::Find("Customer/CurveItem"), first->mShaderList[0].get());

    auto* second = world.createObject("b")->addComponent<ShaderAutoFind>();
    EXPECT_EQ(ShaderAutoFind::Instance.get(), second);  // the newest one answers
    {
        LogCapture log;
        // The newest instance has an empty list, and the search does not fall back to the first
        // one, which does hold the shader.
        EXPECT_EQ(ShaderAutoFind::Find("Customer/CurveItem"), nullptr);
        EXPECT_TRUE(log.containsSubstring("no shader 'Customer/CurveItem'"));
    }
    // The first instance is still alive after this, but it does not take over again.
    Object::destroyImmediate(second->sceneObject());
    LogCapture log;
    EXPECT_EQ(ShaderAutoFind::Find("Customer/CurveItem"), nullptr);  // a destroyed instance answers nothing
}

TEST_F(ListScene, PortraitScreenSettingFitsTheWidthAndLogsTheResolution) {
    SceneObject* camObj = world.createObject("Main Camera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    struct Row {
        int w, h;
        bool landscape;
        float size;
    };
    // The portrait sizes keep the visible half width constant: 1005 * 1080 / 1920 = 565.3125, and
    // 565.3125 * 2340 / 1080 = 1224.844. In landscape the camera keeps the 5 it was given.
    const Row rows[] = {{1080, 1920, false, 1005.0f}, {1080, 2340, false, 1224.844f}, {1920, 1080, true, 5.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        world.screen() = {r.w, r.h, 160};
        // Reset for each row, or the landscape row would see the size left by the portrait row
        // before it.
        cam->orthographicSize = 5.0f;
        auto* s = world.createObject("setting")->addComponent<Test_SceenSetting>();
        s->orLandScape = r.landscape;
        LogCapture log;
        world.runFrame();
        EXPECT_NEAR(cam->orthographicSize, r.size, 1e-3f);
        EXPECT_TRUE(log.contains("分辨率：" + std::to_string(r.w) + " | " + std::to_string(r.h)));
        // Removed before the next row, so that only one setting acts on the camera in a frame.
        Object::destroyImmediate(s->sceneObject());
    }
}

TEST_F(ListScene, FindCameraHooksCanvasAndVideoPlayerToTheMainCamera) {
    SceneObject* camObj = world.createObject("Main Camera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    SceneObject* o = world.createObject("ui");
    auto* canvas = o->addComponent<Canvas>();
    auto* video = o->addComponent<VideoPlayer>();
    o->addComponent<FindCamera>();
    // The hookup happens during the frame: the camera is found by its tag, the canvas and the
    // video player on FindCamera's own object.
    world.runFrame();
    EXPECT_EQ(canvas->worldCamera.get(), cam);
    EXPECT_EQ(video->targetCamera.get(), cam);
}

TEST_F(ListScene, SetAlphaKeepsTheColour) {
    auto* image = world.createObject("img")->addComponent<Image>();
    image->color = {0.2f, 0.4f, 0.6f, 1.0f};
    SceneObjectExtention::SetAlpha(image, 0.25f);
    EXPECT_EQ(image->color, glm::vec4(0.2f, 0.4f, 0.6f, 0.25f));
    SceneObjectExtention::SetAlpha(nullptr, 0.5f);  // nothing to do, no crash
}

TEST_F(ListScene, ContainRectTransformByPositionOrAnyCorner) {
    world.screen() = {1080, 1920, 160};
    SceneObject* camObj = world.createObject("Main Camera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    cam->orthographicSize = 960;  // one world unit per pixel, centred on the screen
    // With the camera here the view spans 0 to 1080 and 0 to 1920, so world x and y equal screen
    // pixels.
    camObj->transform()->setPosition({540, 960, -10});
    SceneObject* canvasObj = world.createObject("Canvas");
    canvasObj->addComponent<RectTransform>();
    canvasObj->addComponent<Canvas>();
    auto* root = world.createObject("root", canvasObj)->addComponent<RectTransform>();
    root->setSizeDelta({200, 200});  // 440..640 x 860..1060 on screen
    auto* item = world.createObject("item", canvasObj)->addComponent<RectTransform>();
    item->setSizeDelta({100, 100});
    struct Row {
        const char* what;
        glm::vec2 at;
        bool inside;
    };
    // The item reaches 50 px from its centre, and the root's right edge is at 640. At 140 the
    // centre is at 680 but the left corners at 630 are inside; at 300 the left side is at 790,
    // well outside. At (150, 150) the lower left corner is at (640, 1060), exactly the root's
    // corner, and the edge counts as inside.
    const Row rows[] = {
        {"centre inside", {0, 0}, true},
        {"centre out, a corner in", {140, 0}, true},
        {"centre and corners out", {300, 0}, false},
        {"a corner exactly on the edge", {150, 150}, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        item->setAnchoredPosition(r.at);
        EXPECT_EQ(SceneObjectExtention::orContainRectTransform(root, item, cam), r.inside);
    }
    // The item still stands where the last row found it inside, so the false comes from the null
    // camera.
    EXPECT_FALSE(SceneObjectExtention::orContainRectTransform(root, item, nullptr));
}

}  // namespace
