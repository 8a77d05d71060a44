// Curved display and the 3D reel drum drawn by the GLES backend: golden images, with probes
// just inside and outside every clip and mask edge, placed where the C++ bend puts them.
#include "CurveFixture.h"

#include "GoldenImage.h"
#include "engine/core/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gles3/FrameRenderer.h"
#include "host/render/curve/CurveAlphaMask.h"
#include "host/render/curve/CurveBend.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "host/render/curve/CurveParticle.h"
#include "host/render/curve/CurveRichTextMasked.h"
#include "host/render/curve/CurveSkeleton.h"
#include "host/slot/ThemeReal3D.h"
#include "host/slot/ThemeReal3DCustomerShadow.h"
#include "host/slot/ThemeReal3DMaskModify.h"

#define EXPECT_GOLDEN(name, image)                            \
    do {                                                      \
        const std::string why = golden::Check(name, image);  \
        EXPECT_TRUE(why.empty()) << why;                      \
    } while (0)

namespace curvetest {
namespace {

const glm::u8vec4 kBackground{26, 26, 41, 255};
const glm::u8vec4 kColumns[5] = {{230, 70, 60, 255}, {240, 180, 40, 255}, {60, 200, 90, 255}, {50, 140, 230, 255}, {190, 80, 220, 255}};

struct CurveGpu : CurveWorld {
    std::unique_ptr<FrameRenderer> gpu;
    Camera* camera = nullptr;

    void SetUp() override {
        CurveWorld::SetUp();
        world.screen() = {320, 240, 160};
        std::string why;
        gpu = MakeGlesRenderer(320, 240, &why);
        if (!gpu) GTEST_SKIP() << "no GPU context: " << why;
        gpu->attach(world);
        SceneObject* c = world.createObject("Main Camera");
        c->setTag("MainCamera");
        camera = c->addComponent<Camera>();
        camera->transform()->setPosition({0, 0, -10});
        camera->orthographicSize = 1.5f;
        camera->backgroundColor = glm::vec4(kBackground) / 255.0f;
    }
    void TearDown() override {
        if (gpu) gpu->detach();
    }
    golden::Image frame() {
        world.runFrame();
        golden::Image i;
        gpu->readFrame(i.rgba, i.width, i.height);
        return i;
    }
    glm::u8vec4 at(const golden::Image& i, glm::vec3 world) const {
        const glm::vec3 s = camera->worldToScreenPoint(world);
        const int x = int(s.x), y = i.height - 1 - int(s.y);
        const uint8_t* p = &i.rgba[size_t(y * i.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static bool near(glm::u8vec4 a, glm::u8vec4 b, int tol = 8) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(a[k]) - int(b[k])) > tol) return false;
        return true;
    }
    static std::string str(glm::u8vec4 c) {
        return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
    }
    static std::shared_ptr<Sprite> whole(std::shared_ptr<Texture> t) {
        const Rect r{0, 0, float(t->width()), float(t->height())};
        return sprite(std::move(t), r, r);
    }
};

#define EXPECT_PIXEL(image, point, colour)                                                              \
    do {                                                                                                \
        const glm::u8vec4 got = at(image, point);                                                      \
        EXPECT_TRUE(near(got, colour)) << "at (" << (point).x << ", " << (point).y << "): " << str(got) \
                                       << " instead of " << str(colour);                               \
    } while (0)

TEST_F(CurveGpu, ReelGridBentOntoTheDrumAndClippedToTheZone) {
    // Five columns of three rows, 0.85 apart, on a drum of radius 0.8; the zone is 3.4 x 2.
    CurveGroup* g = addGroup("Drum", {0, 0, 0}, 0.8f, {3.4f, 2.0f});
    for (int c = 0; c < 5; ++c) {
        auto s = whole(solid(8, 8, kColumns[c]));
        for (int r = 0; r < 3; ++r)
            addItem("Symbol", g->sceneObject(), s, {0.7f, 0.7f}, {0.8f * float(c - 2), 0.85f * float(r - 1), 0});
    }
    const golden::Image image = frame();
    EXPECT_GOLDEN("curve-drum-5x3", image);

    const glm::vec3 axis = g->axisPoint();
    const float px = 3.0f / 240;  // world units per pixel
    auto bent = [&](float x, float flatY) { return CurveBend::Bend({x, flatY, 0}, axis); };
    // The zone's top edge, flat y 1.0, lands where the C++ bend puts it (the flat strip would
    // still be drawn up to 1.2).
    const float clipY = bent(0, 1.0f).y;
    EXPECT_PIXEL(image, glm::vec3(0, clipY - 3 * px, 0), kColumns[2]);
    EXPECT_PIXEL(image, glm::vec3(0, clipY + 3 * px, 0), kBackground);
    EXPECT_PIXEL(image, glm::vec3(0, -clipY + 3 * px, 0), kColumns[2]);
    EXPECT_PIXEL(image, glm::vec3(0, -clipY - 3 * px, 0), kBackground);
    // The gap between the middle and the top row, bent.
    const float rowTop = bent(0, 0.35f).y, nextBottom = bent(0, 0.5f).y;
    EXPECT_PIXEL(image, glm::vec3(0, rowTop - 3 * px, 0), kColumns[2]);
    EXPECT_PIXEL(image, glm::vec3(0, (rowTop + nextBottom) / 2, 0), kBackground);
    EXPECT_PIXEL(image, glm::vec3(0, nextBottom + 3 * px, 0), kColumns[2]);
    // The zone's side edges, x 1.7, cut the outer columns.
    EXPECT_PIXEL(image, glm::vec3(1.7f - 3 * px, 0, 0), kColumns[4]);
    EXPECT_PIXEL(image, glm::vec3(1.7f + 3 * px, 0, 0), kBackground);
    EXPECT_PIXEL(image, glm::vec3(-1.7f + 3 * px, 0, 0), kColumns[0]);
    EXPECT_PIXEL(image, glm::vec3(-1.7f - 3 * px, 0, 0), kBackground);
}

TEST_F(CurveGpu, AlphaMaskCutsCurveItemsAtTheMaskSpriteEdges) {
    CurveGroup* g = addGroup("Drum", {0, 0, 0}, 2.0f, {4, 3});
    // The mask: 2 x 1.2 at the centre, opaque on its left half only; not drawn itself.
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x) px[size_t(y * 16 + x) * 4 + 3] = 0;
    auto maskTexture = std::make_shared<Texture>(16, 16, std::move(px));
    maskTexture->filterMode = FilterMode::Point;
    CurveItem* maskItem = addItem("Mask", g->sceneObject(), whole(maskTexture), {2, 1.2f});
    maskItem->sceneObject()->addComponent<CurveAlphaMask>();
    CurveItem* masked = addItem("Masked", maskItem->sceneObject(), whole(solid(8, 8, kColumns[0])), {3.5f, 2.5f});
    // Beside the mask: an unmasked item, for contrast.
    addItem("Free", g->sceneObject(), whole(solid(8, 8, kColumns[3])), {0.4f, 0.4f}, {1.6f, 1.0f, 0});
    frame();
    const golden::Image image = frame();  // the mask's values arrive after the first frame's updates
    EXPECT_GOLDEN("curve-alpha-mask", image);
    ASSERT_TRUE(masked->sharedMaterial()->isKeywordEnabled("HAS_ALPHAMASK"));

    const float p = 3.0f / 240;
    const glm::vec3 axis = g->axisPoint();
    const float top = CurveBend::Bend({0, 0.6f, 0}, axis).y;  // the mask's top, as the drum bends it
    const glm::u8vec4 red = kColumns[0];
    EXPECT_PIXEL(image, glm::vec3(-0.5f, 0, 0), red);
    EXPECT_PIXEL(image, glm::vec3(-1 + 3 * p, 0, 0), red);        // left edge of the mask
    EXPECT_PIXEL(image, glm::vec3(-1 - 3 * p, 0, 0), kBackground);
    EXPECT_PIXEL(image, glm::vec3(-3 * p, 0, 0), red);             // its alpha step
    EXPECT_PIXEL(image, glm::vec3(3 * p, 0, 0), kBackground);
    EXPECT_PIXEL(image, glm::vec3(-0.5f, top - 3 * p, 0), red);   // top edge
    EXPECT_PIXEL(image, glm::vec3(-0.5f, top + 3 * p, 0), kBackground);
    EXPECT_PIXEL(image, glm::vec3(-0.5f, -top + 3 * p, 0), red);  // bottom edge
    EXPECT_PIXEL(image, glm::vec3(-0.5f, -top - 3 * p, 0), kBackground);
    EXPECT_PIXEL(image, CurveBend::Bend({1.6f, 1.0f, 0}, axis), kColumns[3]);
}

// A unit quad facing the camera, for the 3D symbols.
std::shared_ptr<Mesh> quad(float size) {
    auto m = std::make_shared<Mesh>();
    const float h = size / 2;
    m->vertices = {{-h, -h, 0}, {h, -h, 0}, {-h, h, 0}, {h, h, 0}};
    m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    m->triangles = {0, 2, 1, 1, 2, 3};
    m->apply();
    return m;
}

TEST_F(CurveGpu, ThreeDimensionalDrumWithShadowAndMaskEdges) {
    camera->orthographic = false;
    camera->fieldOfView = 30;
    camera->transform()->setPosition({0, 0, -12});
    // A light wall behind the drum, so the shadows show.
    SceneObject* wallObject = world.createObject("Wall");
    wallObject->transform()->setPosition({0, 0, 4});
    wallObject->transform()->setLocalScale({12, 9, 1});
    auto* wall = wallObject->addComponent<SpriteRenderer>();
    wall->setSprite(std::make_shared<Sprite>(solid(4, 4, {200, 200, 190, 255}), Rect{0, 0, 4, 4}, glm::vec2(2, 2), 4.0f));

    SceneObject* ruler = world.createObject("Ruler");
    const std::pair<const char*, glm::vec3> markers[] = {
        {"RIGHT", {2.5f, 0, 0}}, {"LEFT", {-2.5f, 0, 0}}, {"TOP", {0, 1.5f, 0}}, {"BOTTOM", {0, -1.5f, 0}}};
    for (const auto& [name, at] : markers) world.createObject(name, ruler)->transform()->setPosition(at);
    auto* drum = world.createObject("Board")->addComponent<Spinfair::ThemeReal3D>();
    drum->goRuler.reset(ruler);
    drum->nReelCount = 5;
    drum->nRowCount = 3;
    drum->fRadius = 1.2f;
    drum->mSymbolTemplate = TemplateLoader::Parse(R"({"name": "Symbol", "children": [{"name": "CurvePos"}]})", "Symbol.template.json");
    drum->SetPosition();

    // The reel window: symbols are cut above y 1.1 and below -1.1.
    SceneObject* up = world.createObject("Up");
    up->transform()->setPosition({0, 1.1f, 0});
    SceneObject* down = world.createObject("Down");
    down->transform()->setPosition({0, -1.1f, 0});
    auto* edges = world.createObject("Edges")->addComponent<ThemeReal3DMaskModify>();
    edges->_WorldPosMaskPosUp.reset(up->transform());
    edges->_WorldPosMaskPosDown.reset(down->transform());
    auto mesh = quad(0.85f);
    std::vector<std::shared_ptr<Material>> themed;
    for (int c = 0; c < 5; ++c) {
        auto m = std::make_shared<Material>(contentShader("lumora-unlit-texture"));
        themed.push_back(m);
    }
    std::vector<std::shared_ptr<Texture>> keep;
    for (int c = 0; c < 5; ++c) {
        keep.push_back(solid(4, 4, kColumns[c]));
        themed[size_t(c)]->setTexture("_MainTex", keep.back().get());
    }
    edges->mOriMaterialList = themed;
    edges->ModifyMaterialInfo();
    std::vector<SceneObject*> symbols;
    for (int c = 0; c < 5; ++c)
        for (SceneObject* symbol : drum->sceneObject()->find("Reel" + std::to_string(c))->children()) {
            SceneObject* pos = symbol->find("CurvePos");
            pos->addComponent<MeshFilter>()->sharedMesh = mesh;
            pos->addComponent<MeshRenderer>()->setSharedMaterial(themed[size_t(c)]);
            auto* shadow = symbol->addComponent<ThemeReal3DCustomerShadow>();
            shadow->fDistance = 0.6f;
            shadow->_ShadowFadeParams = {50, 0, 0.7f, 0};
            symbols.push_back(symbol);
        }
    frame();
    const golden::Image image = frame();
    EXPECT_GOLDEN("theme-3d-drum-shadow", image);

    // The middle row faces the camera at the front of the drum; its shadow falls behind and
    // below it (projection (0, -0.2, 1) for a symbol at height 0).
    SceneObject* middle = symbols[size_t(2 * 3 + 1)]->find("CurvePos");
    const glm::vec3 front = middle->transform()->position();
    EXPECT_NEAR(front.z, -1.2f, 1e-5);
    EXPECT_PIXEL(image, front, kColumns[2]);
    const glm::u8vec4 wallColour{200, 200, 190, 255};
    // Below the middle symbol's bottom edge, the wall is darkened by the shadow just there.
    const glm::vec3 shadowCentre = front + glm::vec3(0, -0.2f, 1) * 0.6f;
    const glm::u8vec4 shaded = at(image, shadowCentre + glm::vec3(0, -0.38f, 0));
    EXPECT_LT(int(shaded.r), 200 - 40) << str(shaded);
    // The top row: cut at the upper edge, y 1.1 on its tilted face.
    SceneObject* topRow = symbols[size_t(2 * 3 + 2)]->find("CurvePos");
    const glm::vec3 t = topRow->transform()->position();
    const glm::vec3 upDir = topRow->transform()->rotation() * glm::vec3(0, 1, 0);
    auto onFace = [&](float y) { return t + upDir * ((y - t.y) / upDir.y); };
    EXPECT_PIXEL(image, onFace(1.1f - 0.04f), kColumns[2]);
    EXPECT_FALSE(near(at(image, onFace(1.1f + 0.04f)), kColumns[2])) << str(at(image, onFace(1.14f)));
}


const char* kAtlas = R"({"pages": [
    {"file": "body.png", "regions": [{"name": "body", "x": 0, "y": 0, "width": 8, "height": 8}]},
    {"file": "fist.png", "regions": [{"name": "fist", "x": 0, "y": 0, "width": 8, "height": 8}]}]})";
const char* kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "hand", "parent": "root", "y": 30}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body", "attachments": [{"name": "body", "width": 40, "height": 60}]},
            {"name": "fist", "bone": "hand", "attachment": "fist", "attachments": [{"name": "fist", "width": 30, "height": 30}]}]
})";

TEST_F(CurveGpu, SkeletonAndParticlesBentOntoTheDrum) {
    CurveGroup* g = addGroup("Drum", {0, 0, 0}, 0.8f, {4, 2.0f});
    // A two-page skeleton: the member's one material carries the second page's texture, so
    // both parts draw blue.
    SkeletonAtlas atlas;
    std::string error;
    auto red = solid(8, 8, kColumns[0]), blue = solid(8, 8, kColumns[3]);
    ASSERT_TRUE(SkeletonAtlas::Parse(kAtlas, "hero.atlas.json", atlas,
                                     [&](std::string_view f) { return f == "body.png" ? red : blue; }, &error)) << error;
    auto data = SkeletonData::Parse(kSkeleton, "hero.skel.json", atlas, &error);
    ASSERT_TRUE(data) << error;
    SceneObject* so = world.createObject("Hero", g->sceneObject());
    so->transform()->setPosition({-0.8f, 0.6f, 0});  // the body spans flat y -0.15 .. 1.35
    so->transform()->setLocalScale({0.025f, 0.025f, 1});
    so->addComponent<MeshFilter>();
    so->addComponent<MeshRenderer>();
    auto* anim = so->addComponent<SkeletonAnimation>();
    anim->setData(data);
    so->addComponent<CurveSkeleton>();

    // Three still particles in a column at x 1: at the front, near the top, and beyond the zone.
    SceneObject* po = world.createObject("Sparks", g->sceneObject());
    auto* ps = po->addComponent<ParticleSystem>();
    ps->playOnCreate = false;
    ps->rateOverTime = 0;
    ps->simulationSpace = SimulationSpace::World;
    auto* pr = po->addComponent<ParticleSystemRenderer>();
    auto* cp = po->addComponent<CurveParticle>();
    cp->m_sprite = whole(solid(8, 8, kColumns[1]));
    std::vector<Particle> parts(3);
    const float ys[] = {0.0f, 0.8f, 1.4f};
    for (int i = 0; i < 3; ++i) {
        parts[size_t(i)].position = {1.0f, ys[i], 0};
        parts[size_t(i)].startSize = 0.3f;
        parts[size_t(i)].remainingLifetime = parts[size_t(i)].startLifetime = 100;
    }
    ps->SetParticles(parts);
    frame();
    const golden::Image image = frame();
    EXPECT_GOLDEN("curve-skeleton-particles", image);

    const glm::vec3 axis = g->axisPoint();
    const float p = 3.0f / 240;
    EXPECT_PIXEL(image, CurveBend::Bend({-0.8f, 0.1f, 0}, axis), kColumns[3]);  // the red page's body, drawn with the second page
    EXPECT_PIXEL(image, CurveBend::Bend({1.0f, 0.0f, 0}, axis), kColumns[1]);
    EXPECT_PIXEL(image, CurveBend::Bend({1.0f, 0.8f, 0}, axis), kColumns[1]);           // bent towards the top
    EXPECT_PIXEL(image, glm::vec3(1.0f, 0.8f, 0), kBackground);                          // not where it would be flat
    EXPECT_PIXEL(image, CurveBend::Bend({1.0f, 1.4f, 0}, axis), kBackground);           // beyond the zone's height
    // The zone's edge at flat 1.0 cuts the body. The bend is per vertex: the body's quad is
    // bent at its corners (flat -0.15 and 1.35) and drawn straight between them.
    const float lo = CurveBend::Bend({0, -0.15f, 0}, axis).y, hi = CurveBend::Bend({0, 1.35f, 0}, axis).y;
    const float clipY = lo + (hi - lo) * (1.0f + 0.15f) / 1.5f;
    EXPECT_PIXEL(image, glm::vec3(-0.8f, lo + 3 * p, 0), kColumns[3]);
    EXPECT_PIXEL(image, glm::vec3(-0.8f, lo - 3 * p, 0), kBackground);
    EXPECT_PIXEL(image, glm::vec3(-0.8f, clipY - 3 * p, 0), kColumns[3]);
    EXPECT_PIXEL(image, glm::vec3(-0.8f, clipY + 3 * p, 0), kBackground);
}

TEST_F(CurveGpu, RichTextLabelClippedToTheZone) {
    CurveGroup* g = addGroup("Drum", {0, -0.5f, 0}, 2.0f, {3.6f, 1.6f});  // the zone spans y -1.3 .. 0.3
    auto font = Font::Load("DejaVuSans", readFile(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf"), 48);
    ASSERT_TRUE(font);
    SceneObject* label = world.createObject("Label", g->sceneObject());
    auto* text = label->addComponent<RichText>();
    text->font = font;
    text->fontSize = 9;
    text->rectSize = {36, 30};  // taller than the zone: the zone's edges clip
    text->alignment = Center;
    text->text = "<color=#FFD54A>BIG WIN</color>";
    // An authored material on the content's text shader (its copy clips in the label's space).
    label->addComponent<CurveRichTextMasked>()->m_Material = std::make_shared<Material>(contentShader("text"));
    frame();
    const golden::Image image = frame();
    EXPECT_GOLDEN("curve-rich-text-clipped", image);
    // Rows of gold just below the zone's top edge, none just above it.
    auto goldIn = [&](float y0, float y1) {
        int n = 0;
        for (float y = y0; y < y1; y += 1.0f / 80)
            for (float x = -1.8f; x < 1.8f; x += 1.0f / 80) n += near(at(image, {x, y, 0}), {255, 213, 74, 255}, 40);
        return n;
    };
    EXPECT_GT(goldIn(0.3f - 0.2f, 0.3f - 3.0f / 80), 20);
    EXPECT_EQ(goldIn(0.3f + 3.0f / 80, 0.3f + 0.4f), 0);
}


TEST_F(CurveGpu, DemoReelsMidSpinOnTheirDrum) {
    // The demo's drum (radius 230, zone 620 x 390) with its symbol art, every reel caught
    // between two stops.
    camera->orthographicSize = 240;
    const std::string dir = std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/";
    const std::string png = readFile(dir + "symbols.png");
    auto tex = Texture::FromPng(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    ASSERT_TRUE(tex);
    std::string error;
    auto atlas = SpriteAtlas::Parse(readFile(dir + "symbols.atlas.json"), "symbols.atlas.json",
                                    [&](std::string_view) { return tex; }, &error);
    ASSERT_TRUE(atlas) << error;
    CurveGroup* g = addGroup("Reels", {0, 0, 0}, 230, {620, 390});
    const float cell = 120;
    for (int c = 0; c < 5; ++c) {
        const float shift = 0.2f * float(c) + 0.3f;  // how far between stops each reel is
        for (int k = 0; k < 4; ++k) {
            const float y = (float(k) - 1.5f - shift + 0.5f) * cell;
            const auto& s = atlas->sprites[size_t((c * 3 + k) % int(atlas->sprites.size()))];
            CurveItem* item = addItem("Symbol", g->sceneObject(), s, {128, 128}, {(float(c) - 2) * cell, y, 0});
            item->transform()->setLocalScale({0.85f, 0.85f, 1});
            item->m_color.a = std::clamp((195 - std::abs(y)) / 60, 0.0f, 1.0f);
        }
    }
    frame();
    const golden::Image image = frame();
    EXPECT_GOLDEN("demo-drum-mid-spin", image);
    // Nothing is drawn past the zone's bent top and bottom edges.
    const float edge = CurveBend::Bend({0, 195, 0}, g->axisPoint()).y;
    for (float x = -300; x <= 300; x += 20) {
        EXPECT_PIXEL(image, glm::vec3(x, edge + 4, 0), kBackground);
        EXPECT_PIXEL(image, glm::vec3(x, -edge - 4, 0), kBackground);
    }
}

}  // namespace
}  // namespace curvetest
