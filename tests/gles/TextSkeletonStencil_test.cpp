// Drawn texts (rich-text label with an inline sprite, legacy text mesh, UI text on a canvas),
// a skeleton pose with page materials and an override, and a stencil mask clipping a sprite;
// against reference images, with the bad inputs of those paths.
#include <fstream>
#include <sstream>

#include "GlesFixture.h"
#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/Font.h"
#include "engine/text/FontLookup.h"
#include "engine/text/RichText.h"
#include "engine/text/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace glestest {
namespace {

std::shared_ptr<Font> demoFont(int size = 32) {
    return Font::Load("DejaVuSans", readFile(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf"), size);
}

// Pixels of the frame within `tol` of a colour.
size_t countNear(const golden::Image& i, glm::u8vec4 c, int tol = 24) {
    size_t n = 0;
    for (size_t p = 0; p < i.rgba.size(); p += 4)
        if (near({i.rgba[p], i.rgba[p + 1], i.rgba[p + 2], 255}, c, tol)) ++n;
    return n;
}

struct TextScene : GlesScene {
    std::shared_ptr<Font> font = demoFont();

    // A UI text label in "DejaVuSans" on a new overlay canvas, its rect from the bottom left.
    Text* canvasLabel(const char* name, glm::vec2 pos, glm::vec2 size) {
        SceneObject* c = world.createObject("Canvas");
        c->addComponent<RectTransform>();
        c->addComponent<Canvas>();
        SceneObject* o = world.createObject(name, c);
        auto* rt = o->addComponent<RectTransform>();
        rt->setAnchorMin({0, 0});
        rt->setAnchorMax({0, 0});
        rt->setPivot({0, 0});
        rt->setAnchoredPosition(pos);
        rt->setSizeDelta(size);
        auto* t = o->addComponent<Text>();
        t->font = "DejaVuSans";
        return t;
    }
};

TEST_F(TextScene, RichTextLabelWithInlineSprite) {
    auto sheet = std::make_shared<TextSpriteSheet>();
    sheet->texture = texture;
    sheet->sprites = {{0, "reel", {0, 0, 32, 32}}};
    SceneObject* o = world.createObject("label");
    auto* t = o->addComponent<RichText>();
    t->font = font;
    t->spriteAsset = sheet;
    t->fontSize = 7;
    t->rectSize = {26, 10};
    t->alignment = Center;
    t->text = "Win <sprite=0> <color=#FF4040>777</color>";
    const golden::Image i = frame();
    EXPECT_GE(gpu->stats().drawCalls, 2);  // the font's material and the sheet's
    EXPECT_GT(countNear(i, {240, 140, 20, 255}), 20u) << "the inline sprite's orange frame";
    EXPECT_GT(countNear(i, {255, 64, 64, 255}), 20u) << "the red digits";
    EXPECT_GOLDEN("text-rich-label-inline-sprite", i);
}

TEST_F(TextScene, LegacyTextMesh) {
    SceneObject* o = world.createObject("mesh text");
    o->addComponent<MeshFilter>();
    o->addComponent<MeshRenderer>();
    auto* t = o->addComponent<TextMesh>();
    t->font = font;
    t->characterSize = 0.3f;
    t->anchor = 4;  // middle centre
    t->alignment = int(TextAlignment::Center);
    t->color = {1, 0.85f, 0.2f, 1};
    t->text = "BAR\nx25";
    const golden::Image i = frame();
    EXPECT_GT(countNear(i, {255, 217, 51, 255}), 40u);
    EXPECT_GOLDEN("text-legacy-mesh", i);
}

TEST_F(TextScene, UiTextOnACanvas) {
    FontLookup fonts(&world, [this](const std::string& name, int, FontStyle) { return name == "DejaVuSans" ? font : nullptr; });
    Text* t = canvasLabel("title", {10, 10}, {140, 100});
    t->fontSize = 22;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = {1, 1, 1, 1};
    t->text = "BIG WIN\n<color=#40FF40>250</color> coins";
    const golden::Image i = frame();
    EXPECT_GT(countNear(i, {64, 255, 64, 255}), 30u) << "the tagged digits";
    EXPECT_GOLDEN("text-ui-canvas", i);
}

// A paragraph wrapped at its rect: a word wider than the line broken inside, a larger run, a
// tag colour, right alignment and line spacing. No ink crosses the rect's sides.
TEST_F(TextScene, UiTextWrapsInsideItsRect) {
    FontLookup fonts(&world, [this](const std::string&, int, FontStyle) { return font; });
    Text* t = canvasLabel("paragraph", {30, 10}, {100, 100});
    t->fontSize = 15;
    t->alignment = TextAnchor::UpperRight;
    t->lineSpacing = 1.2f;
    t->text = "A <size=26><color=#FFD040>BIG</color></size> win for LUCKYSEVENSLUCKY";
    const golden::Image i = frame();
    ASSERT_GE(t->layout()->lines().size(), 3u);
    const glm::u8vec4 background{26, 26, 41, 255};
    // The rect spans columns 30..130 and rows 10..110 from the top.
    for (int y = 0; y < i.height; ++y)
        for (int x : {28, 29, 130, 131, 140})
            ASSERT_TRUE(near(at(i, x, y), background, 24)) << "ink outside the rect at " << x << "," << y;
    for (int x = 0; x < i.width; ++x) ASSERT_TRUE(near(at(i, x, 8), background, 24)) << "ink above the rect at " << x;
    size_t rightEdge = 0;  // right alignment: lines reach the last columns of the rect
    for (int y = 10; y < 110; ++y)
        for (int x = 124; x < 130; ++x) rightEdge += !near(at(i, x, y), background, 24);
    EXPECT_GT(rightEdge, 20u);
    EXPECT_GT(countNear(i, {255, 208, 64, 255}), 30u) << "the tagged word";
    EXPECT_GOLDEN("text-ui-wrap-size-spacing", i);
}

const char* kAtlas = R"({"pages": [
    {"file": "body.png", "regions": [{"name": "body", "x": 0, "y": 0, "width": 32, "height": 32}]},
    {"file": "fist.png", "regions": [{"name": "fist", "x": 0, "y": 0, "width": 32, "height": 32}]}]})";

const char* kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "length": 20},
            {"name": "hand", "parent": "arm", "x": 30}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body",
             "attachments": [{"name": "body", "width": 40, "height": 60}]},
            {"name": "fist", "bone": "hand", "attachment": "fist",
             "attachments": [{"name": "fist", "width": 20, "height": 20}]}],
  "animations": {"wave": {"duration": 1,
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
      "slots": {"fist": {"color": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [0.2, 0.2, 1, 1]}]}}}}
})";

// The two-page skeleton above, posed half a second into "wave" and held there.
SkeletonAnimation* addHero(World& world, const std::shared_ptr<Texture>& bodyPage) {
    SkeletonAtlas atlas;
    std::string error;
    const bool parsed = SkeletonAtlas::Parse(
        kAtlas, "hero.atlas.json", atlas,
        [&](std::string_view f) { return f == "body.png" ? bodyPage : SolidTexture({255, 255, 255, 255}); }, &error);
    EXPECT_TRUE(parsed) << error;
    auto data = SkeletonData::Parse(kSkeleton, "hero.skel.json", atlas, &error);
    EXPECT_TRUE(data) << error;
    if (!data) return nullptr;
    SceneObject* o = world.createObject("hero");
    o->transform()->setPosition({-0.6f, -0.2f, 0});
    o->transform()->setLocalScale({0.025f, 0.025f, 1});
    o->addComponent<MeshFilter>();
    o->addComponent<MeshRenderer>();
    auto* anim = o->addComponent<SkeletonAnimation>();
    anim->setData(data);
    anim->state()->setAnimation(0, "wave", false);
    anim->advance(0.5f);  // the arm at 45 degrees, the fist half blue
    anim->timeScale = 0;
    return anim;
}

TEST_F(GlesScene, SkeletonPoseWithPageMaterialsAndAnOverride) {
    SkeletonAnimation* anim = addHero(world, texture);
    ASSERT_TRUE(anim);
    // The fist's page drawn through an override that tints it.
    Material* fistPage = anim->pageMaterial(1);
    auto tinted = Material::Copy(*fistPage);
    tinted->setName("tinted fist");
    tinted->setColor({1, 0.5f, 0.5f, 1});
    anim->customMaterialOverride()[fistPage] = tinted;
    const golden::Image i = frame();
    EXPECT_EQ(gpu->stats().drawCalls, 2);  // one batch per page material
    EXPECT_TRUE(near(atWorld(i, {-0.6f + 0.1f, -0.2f + 0.6f}), {240, 140, 20, 255})) << "the body's framed page";
    EXPECT_GOLDEN("skeleton-pose-half-second", i);
}

// A slot's own material wins over its page's and is what the slot is drawn with.
TEST_F(GlesScene, SkeletonSlotMaterialIsDrawn) {
    SkeletonAnimation* anim = addHero(world, texture);
    ASSERT_TRUE(anim);
    auto green = Material::Copy(*anim->pageMaterial(0));
    green->setName("green body");
    green->setColor({0, 1, 0, 1});
    anim->instance().customSlotMaterials["body"] = green;
    anim->advance(0);  // rebuilds the parts
    const golden::Image i = frame();
    EXPECT_EQ(gpu->stats().drawCalls, 2);  // the body's own material, the fist's page
    EXPECT_TRUE(near(atWorld(i, {-0.6f + 0.1f, -0.2f + 0.6f}), {0, 140, 0, 255})) << "the body through its slot's material";
}

// A rect mask cuts the image and the text under it at its edges; a sibling outside the mask
// is drawn whole.
TEST_F(TextScene, RectMaskClipsImageAndText) {
    FontLookup fonts(&world, [this](const std::string&, int, FontStyle) { return font; });
    SceneObject* c = world.createObject("Canvas");
    c->addComponent<RectTransform>();
    c->addComponent<Canvas>();
    SceneObject* window = placeRect(world, "window", c, {20, 20}, {80, 80});
    window->addComponent<RectMask>();
    auto* image = placeRect(world, "panel", window, {-10, 30}, {60, 70})->addComponent<Image>();
    image->color = {0.9f, 0.5f, 0.1f, 1};
    auto* text = placeRect(world, "line", window, {30, 0}, {100, 40})->addComponent<Text>();
    text->font = "DejaVuSans";
    text->fontSize = 28;
    text->text = "CLIPPED";
    auto* whole = placeRect(world, "outside", c, {110, 70}, {40, 40})->addComponent<Image>();
    whole->color = {0.2f, 0.6f, 1, 1};
    const golden::Image i = frame();
    struct Probe {
        const char* what;
        int x, y;  // pixels from the top left
        bool background;
    };
    // The canvas's y runs up from the bottom: the window spans x 20..100, rows 20..100 from the top.
    const Probe probes[] = {{"image inside the window", 25, 50, false},
                            {"image left of the window", 15, 50, true},
                            {"image above the window", 25, 12, true},
                            {"just inside the window's left edge", 20, 45, false},
                            {"just outside the window's left edge", 19, 45, true},
                            {"just inside the window's top edge", 30, 20, false},
                            {"just outside the window's top edge", 30, 19, true},
                            {"the image's sibling outside the mask", 130, 30, false}};
    const glm::u8vec4 background{26, 26, 41, 255};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(near(at(i, p.x, p.y), background), p.background) << str(at(i, p.x, p.y));
    }
    for (int y = 0; y < i.height; ++y)
        for (int x = 101; x < 110; ++x)
            ASSERT_TRUE(near(at(i, x, y), background)) << "text drawn right of the mask at " << x << "," << y;
    EXPECT_GOLDEN("ui-rect-mask-clips-image-and-text", i);
}

// A later label's new glyphs grow the shared atlas mid-frame: the earlier label still draws
// from the atlas its glyphs were placed in.
TEST_F(GlesScene, AtlasGrowingMidFrameKeepsEarlierLabels) {
    auto big = demoFont(64);  // few glyphs fill its first atlas
    FontLookup fonts(&world, [big](const std::string&, int, FontStyle) { return big; });
    SceneObject* c = world.createObject("Canvas");
    c->addComponent<RectTransform>();
    c->addComponent<Canvas>();
    auto label = [&](const char* name, glm::vec2 pos, const char* text) {
        SceneObject* o = world.createObject(name, c);
        auto* rt = o->addComponent<RectTransform>();
        rt->setAnchorMin({0, 0});
        rt->setAnchorMax({0, 0});
        rt->setPivot({0, 0});
        rt->setAnchoredPosition(pos);
        rt->setSizeDelta({160, 60});
        auto* t = o->addComponent<Text>();
        t->font = "x";
        t->fontSize = 40;
        t->color = {1, 1, 0, 1};
        t->text = text;
        return t;
    };
    label("first", {0, 60}, "OK");
    Text* second = label("second", {0, 0}, "");
    frame();
    const int atlasHeight = big->atlasHeight();
    second->text = "ABCDEFGHIJKLMNPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const golden::Image i = frame();
    ASSERT_GT(big->atlasHeight(), atlasHeight) << "the atlas did not grow: the case shows nothing";
    size_t yellow = 0;  // the first label's glyphs, in the top half
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < i.width; ++x) yellow += near(at(i, x, y), {255, 255, 0, 255}, 40);
    EXPECT_GT(yellow, 100u);
}

// Bad inputs of the text and skeleton paths: nothing crashes, each says what is wrong once.
TEST_F(TextScene, MissingFontShaderlessTextAndUntexturedOverride) {
    LogCapture log;
    FontLookup fonts(&world, [this](const std::string& name, int, FontStyle) { return name == "DejaVuSans" ? font : nullptr; });
    SceneObject* c = world.createObject("Canvas");
    c->addComponent<RectTransform>();
    c->addComponent<Canvas>();
    SceneObject* o = world.createObject("orphan", c);
    o->addComponent<RectTransform>()->setSizeDelta({100, 40});
    auto* ui = o->addComponent<Text>();
    ui->font = "NoSuchFont";
    ui->text = "lost";
    SceneObject* m = world.createObject("shaderless", c);
    auto* mrt = m->addComponent<RectTransform>();
    mrt->setAnchorMin({0, 0});
    mrt->setAnchorMax({0, 0});
    mrt->setPivot({0, 0});
    mrt->setSizeDelta({60, 40});
    auto* magenta = m->addComponent<Text>();
    magenta->font = "DejaVuSans";
    magenta->fontSize = 30;
    magenta->text = "MM";
    magenta->setMaterial(std::make_shared<Material>());

    SkeletonAnimation* anim = addHero(world, texture);
    ASSERT_TRUE(anim);
    Material* fistPage = anim->pageMaterial(1);
    auto bare = Material::Copy(*fistPage);  // its page texture lost
    bare->setName("bare");
    bare->setMainTexture(nullptr);
    anim->customMaterialOverride()[fistPage] = bare;
    golden::Image i = frame();
    i = frame();
    EXPECT_EQ(log.count("UI text 'orphan' names font 'NoSuchFont', which the font lookup does not find; not drawn"), 1u);
    EXPECT_EQ(log.count("gles: material '' has no shader; drawn with the error shader"), 1u);
    EXPECT_GT(countNear(i, {255, 0, 255, 255}, 8), 30u) << "the shaderless label's glyphs in magenta";
    EXPECT_EQ(log.count("gles: material 'bare' has no texture for '_MainTex'; drawn with white"), 1u);
    // The fist's colour at half a second: white page times (0.6, 0.6, 1).
    const glm::vec3 hand = anim->transform()->localToWorldMatrix() * glm::vec4(10 + 30 * 0.7071f, 30 * 0.7071f, 0, 1);
    EXPECT_TRUE(near(atWorld(i, {hand.x, hand.y}), {153, 153, 255, 255})) << str(atWorld(i, {hand.x, hand.y}));
}

// A texture that is gone (a font atlas replaced as it grew, a freed sheet) gives back its GL
// copy at the end of the frame instead of holding it for the rest of the run.
TEST_F(GlesScene, GoneTexturesAreReleased) {
    auto first = std::make_shared<Sprite>(SolidTexture({200, 30, 30, 255}), Rect{0, 0, 4, 4}, glm::vec2(2, 2), 4.0f);
    SpriteRenderer* r = addSprite("swapped", {0, 0, 0});
    r->setSprite(first);
    frame();
    const int before = gpu->stats().textures;
    for (int round = 0; round < 3; ++round) {
        r->setSprite(std::make_shared<Sprite>(SolidTexture({30, 200, 30, 255}), Rect{0, 0, 4, 4}, glm::vec2(2, 2), 4.0f));
        first.reset();
        const golden::Image i = frame();
        EXPECT_TRUE(near(atWorld(i, {0, 0}), {30, 200, 30, 255})) << str(atWorld(i, {0, 0}));
        EXPECT_EQ(gpu->stats().textures, before) << "round " << round;
    }
}

// A mask quad marks the stencil and draws nothing; the sprite comparing equal to its value is
// cut to the mask, its neighbour without stencil values is not.
TEST_F(GlesScene, StencilMaskClipsASprite) {
    auto maskMaterial = std::make_shared<Material>(contentShader("stencil-mask"));
    maskMaterial->setName("mask");
    auto clipped = Material::Copy(*Material::defaultSprite());
    clipped->setName("clipped");
    clipped->setInt("_Stencil", 1);
    clipped->setInt("_StencilComp", 3);  // equal
    auto quad = std::make_shared<Sprite>(SolidTexture({255, 255, 255, 255}), Rect{0, 0, 4, 4}, glm::vec2(2, 2), 4.0f);
    SpriteRenderer* mask = addSprite("mask", {-0.9f, 0.3f, 0});
    mask->setSprite(quad);
    mask->setSharedMaterial(maskMaterial);
    mask->setColor({1, 0, 1, 1});
    SpriteRenderer* inside = addSprite("clipped", {-0.5f, 0, 0});
    inside->setSharedMaterial(clipped);
    inside->sortingOrder = 1;
    SpriteRenderer* free = addSprite("free", {1.1f, 0, 0});
    free->sortingOrder = 1;
    const golden::Image i = frame();
    const glm::u8vec4 background{26, 26, 41, 255};
    struct Probe {
        const char* what;
        glm::vec2 at;
        bool background;
    };
    const Probe probes[] = {{"clipped sprite inside the mask", {-0.8f, 0.2f}, false},
                            {"clipped sprite outside the mask", {-0.2f, -0.3f}, true},
                            {"the mask itself draws no colour", {-1.3f, 0.7f}, true},
                            // Half a pixel (1/80 unit) either side of the mask's right and bottom edges.
                            {"just inside the mask's right edge", {-0.4125f, 0.2f}, false},
                            {"just outside the mask's right edge", {-0.3875f, 0.2f}, true},
                            {"just inside the mask's bottom edge", {-0.7f, -0.1875f}, false},
                            {"just outside the mask's bottom edge", {-0.7f, -0.2125f}, true},
                            {"the sprite without stencil values", {1.1f, -0.3f}, false}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(near(atWorld(i, p.at), background), p.background) << str(atWorld(i, p.at));
    }
    EXPECT_GOLDEN("stencil-mask-clips-sprite", i);
}

}  // namespace
}  // namespace glestest
