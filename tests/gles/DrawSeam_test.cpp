// What drawables hand the backend, drawn: a kind defined in this file, a geometry modifier,
// the second texture coordinates and a matrix property reaching the shader, and clips cut at
// their edges (a text clip in the label's own space, a rect mask, a stencil mask), each with
// pixels probed just inside and just outside every edge.
#include <fstream>
#include <sstream>

#include "GlesFixture.h"
#include "engine/render/DrawSink.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A drawable kind the backend has never heard of: a solid square of its colour.
struct Tile : Renderer {
    SLOT_CLASS(Tile)
public:
    glm::vec4 color{1.0f};
    Tile() { setSharedMaterial(Material::defaultSprite()); }
    RenderBounds localBounds() const override { return {{0, 0, 0}, {0.5f, 0.5f, 0}}; }
    void emitOwn(DrawSink& sink) override {
        SpriteGeometry& g = sink.geometryScratch();
        g.clear();
        g.positions = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        g.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        g.indices = {0, 1, 2, 2, 3, 0};
        sink.quads(g, transform()->localToWorldMatrix(), color);
        sink.join(batchKey(sharedMaterial()), 6);
    }
};

const ClassInfo& Tile::staticClass() {
    static const ClassInfo& c = ClassBuilder<Tile>("TestTile").base<Renderer>().done();
    return c;
}

}  // namespace engine

namespace glestest {
namespace {

const glm::u8vec4 kBackground{26, 26, 41, 255};

// A pixel just inside and just outside one clip edge: what is drawn there, and whether the
// inside pixel shows the drawing (the outside one must show the background).
struct EdgeProbe {
    const char* edge;
    glm::ivec2 inside, outside;  // pixels from the top left
};

void expectCutAt(const golden::Image& i, const EdgeProbe (&probes)[4]) {
    for (const EdgeProbe& p : probes) {
        SCOPED_TRACE(p.edge);
        const glm::u8vec4 in = GlesScene::at(i, p.inside.x, p.inside.y), out = GlesScene::at(i, p.outside.x, p.outside.y);
        EXPECT_FALSE(near(in, kBackground, 12)) << "inside " << str(in);
        EXPECT_TRUE(near(out, kBackground, 4)) << "outside " << str(out);
    }
}

// Moves every vertex by `by` in the drawable's own space.
struct Shift : GeometryModifier {
    glm::vec3 by;
    explicit Shift(glm::vec3 b) : by(b) {}
    void modify(DrawVertex* v, size_t n, const glm::mat4& localToWorld) override {
        for (size_t k = 0; k < n; ++k) {
            v[k].local += by;
            v[k].position = glm::vec3(localToWorld * glm::vec4(v[k].local, 1));
        }
    }
};

// The camera sees 4 x 3 units at 40 pixels a unit; the world origin is pixel (80, 60).
TEST_F(GlesScene, AKindDefinedOutsideTheEngineIsDrawnAndModified) {
    SceneObject* o = world.createObject("tile");
    o->transform()->setPosition({-1, 0, 0});
    auto* tile = o->addComponent<Tile>();
    tile->color = {0.2f, 0.9f, 0.3f, 1};
    SpriteRenderer* moved = addSprite("moved", {1, 0, 0});
    moved->addGeometryModifier(std::make_shared<Shift>(glm::vec3(0, 0.75f, 0)));
    const golden::Image i = frame();
    EXPECT_TRUE(near(atWorld(i, {-1, 0}), {51, 230, 77, 255})) << str(atWorld(i, {-1, 0}));
    EXPECT_TRUE(near(atWorld(i, {-1.6f, 0}), kBackground)) << "the tile is one unit wide";
    // The sprite's centre moved up by 0.75: its cross (dark) is there, nothing at its old bottom.
    EXPECT_TRUE(near(atWorld(i, {1.0f, 0.75f}), {20, 40, 60, 255})) << str(atWorld(i, {1.0f, 0.75f}));
    EXPECT_TRUE(near(atWorld(i, {1.0f, -0.4f}), kBackground)) << str(atWorld(i, {1.0f, -0.4f}));
}

TEST_F(GlesScene, SecondUvsAndMatrixPropertiesReachTheShader) {
    auto shader = std::make_shared<Shader>();
    shader->setName("Test/Uv2Matrix");
    shader->source = R"(
#ifdef VERTEX
out vec2 vUV2;
void main() { vUV2 = aUV2; gl_Position = uMatrix * vec4(aPosition, 1.0); }
#else
in vec2 vUV2;
uniform mat4 _Pick;
void main() { fragColor = vec4(vUV2, (_Pick * vec4(1.0, 0.0, 0.0, 0.0)).z, 1.0); }
#endif
)";
    shader->properties.push_back({"_Pick", PropertyKind::Matrix, glm::vec4(0.0f), {}});
    SceneObject* o = world.createObject("quad");
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    mesh->uv2 = std::vector<glm::vec2>(4, glm::vec2(1.0f, 0.5f));
    mesh->triangles = {0, 1, 2, 2, 3, 0};
    ASSERT_TRUE(mesh->apply());
    mesh->recalculateBounds();
    o->addComponent<MeshFilter>()->sharedMesh = mesh;
    auto* r = o->addComponent<MeshRenderer>();
    r->setSharedMaterial(std::make_shared<Material>(shader));
    PropertyBlock block;
    glm::mat4 pick(0.0f);
    pick[0] = {0, 0, 0.25f, 0};  // column 0: its z becomes blue
    block.setMatrix("_Pick", pick);
    r->setPropertyBlock(block);
    const golden::Image i = frame();
    EXPECT_TRUE(near(atWorld(i, {0, 0}), {255, 128, 64, 255}, 3)) << str(atWorld(i, {0, 0}));
}

// World rich-text labels are renderers: they take their place among sprites by sorting
// order, their property block reaches their shader, and out of view they are culled.
TEST_F(GlesScene, WorldLabelsSortTakeABlockAndAreCulled) {
    auto font = Font::Load("DejaVuSans", readFile(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf"), 32);
    ASSERT_TRUE(font);
    addSprite("under", {0, 0, 0});
    SceneObject* o = world.createObject("label");
    auto* label = o->addComponent<RichText>();
    label->font = font;
    label->fontSize = 4;
    label->alignment = Center;
    label->text = "\u2588\u2588\u2588";
    label->setFontSharedMaterial(std::make_shared<Material>(contentShader("text")));
    label->sortingOrder = 1;
    PropertyBlock green;
    green.setColor("_Color", {0, 1, 0, 1});
    label->setPropertyBlock(green);
    golden::Image i = frame();
    EXPECT_TRUE(near(atWorld(i, {0.05f, 0.05f}), {0, 255, 0, 255})) << "over the sprite, green: " << str(atWorld(i, {0.05f, 0.05f}));
    label->sortingOrder = -1;
    i = frame();
    EXPECT_TRUE(near(atWorld(i, {0.05f, 0.05f}), {30, 180, 170, 255})) << "under the sprite: " << str(atWorld(i, {0.05f, 0.05f}));
    o->transform()->setPosition({30, 0, 0});  // its 20-unit layout rect clear of the view
    frame();
    EXPECT_EQ(RenderSystem::of(world).drawList().size(), 1u) << "the label out of view is not listed";
    EXPECT_EQ(gpu->stats().drawCalls, 1);
}

// _ClipRect is in the label's own space: moved by (0.4, -0.3) and scaled by 1.6, the rect
// below lands on world x -0.5..1.0 and y -0.25..0.25 (pixels 60..120 across, rows 50..70).
TEST_F(GlesScene, TextClipsInTheLabelsOwnSpace) {
    auto font = Font::Load("DejaVuSans", readFile(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf"), 32);
    ASSERT_TRUE(font);
    auto textMaterial = std::make_shared<Material>(contentShader("text"));
    textMaterial->setName("text");
    SceneObject* o = world.createObject("title");
    o->transform()->setPosition({0.4f, -0.3f, 0});
    o->transform()->setLocalScale({1.6f, 1.6f, 1});
    auto* label = o->addComponent<RichText>();
    label->font = font;
    label->fontSize = 8;
    label->alignment = Center;
    label->color = {1, 0.8f, 0.2f, 1};
    label->text = "\u2588\u2588\u2588\u2588";
    label->setFontSharedMaterial(textMaterial);
    const glm::vec2 lo = (glm::vec2(-0.5f, -0.25f) - glm::vec2(0.4f, -0.3f)) / 1.6f;
    const glm::vec2 hi = (glm::vec2(1.0f, 0.25f) - glm::vec2(0.4f, -0.3f)) / 1.6f;
    label->makeClipMaterial()->setVector("_ClipRect", {lo.x, lo.y, hi.x, hi.y});
    const golden::Image i = frame();
    // The glyphs reach past every edge, so each outside probe would show them unclipped.
    const RenderBounds& ink = label->textInfo().meshInfo[0].mesh->bounds();
    ASSERT_LT(ink.min().x, lo.x - 0.1f);
    ASSERT_LT(ink.min().y, lo.y - 0.1f);
    ASSERT_GT(ink.max().x, hi.x + 0.1f);
    ASSERT_GT(ink.max().y, hi.y + 0.1f);
    const EdgeProbe probes[] = {{"left", {60, 60}, {59, 60}},
                                {"right", {119, 60}, {120, 60}},
                                {"top", {90, 50}, {90, 49}},
                                {"bottom", {90, 69}, {90, 70}}};
    expectCutAt(i, probes);
    EXPECT_GOLDEN("text-clip-moved-scaled-label", i);
}

// ui-default's _ClipRect is in canvas space: on a camera canvas (one canvas unit a screen
// pixel here, 0.025 world units) the rect (-40, -30)..(20, -10) from the canvas centre lands on
// pixels 40..100 across and rows 70..90, whatever the canvas's place in the world.
TEST_F(GlesScene, UiClipRectIsInCanvasSpace) {
    SceneObject* c = world.createObject("Canvas");
    c->addComponent<RectTransform>();
    c->addComponent<Canvas>()->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    c->getComponent<Canvas>()->refresh();
    auto material = std::make_shared<Material>(contentShader("ui-default"));
    material->enableKeyword("UI_CLIP_RECT");
    material->setVector("_ClipRect", {-40, -30, 20, -10});
    auto* image = placeRect(world, "panel", c, {20, 20}, {100, 60})->addComponent<Image>();
    image->color = {0.9f, 0.5f, 0.1f, 1};
    image->setMaterial(material);
    const golden::Image i = frame();
    const EdgeProbe probes[] = {{"left", {40, 80}, {39, 80}},
                                {"right", {99, 80}, {100, 80}},
                                {"top", {70, 70}, {70, 69}},
                                {"bottom", {70, 89}, {70, 90}}};
    expectCutAt(i, probes);
}

// A rect mask's window (canvas pixels 40..120 across, 30..90 up) cuts an image that overflows
// it on every side.
TEST_F(GlesScene, RectMaskCutsAtEachEdge) {
    SceneObject* c = world.createObject("Canvas");
    c->addComponent<RectTransform>();
    c->addComponent<Canvas>();
    SceneObject* window = placeRect(world, "window", c, {40, 30}, {80, 60});
    window->addComponent<RectMask>();
    placeRect(world, "panel", window, {-20, -20}, {120, 100})->addComponent<Image>()->color = {0.9f, 0.5f, 0.1f, 1};
    const golden::Image i = frame();
    // Rows from the top: the window spans rows 30..90.
    const EdgeProbe probes[] = {{"left", {40, 60}, {39, 60}},
                                {"right", {119, 60}, {120, 60}},
                                {"top", {80, 30}, {80, 29}},
                                {"bottom", {80, 89}, {80, 90}}};
    expectCutAt(i, probes);
    EXPECT_GOLDEN("ui-rect-mask-four-edges", i);
}

// A stencil mask (world x -1..0.5, y -0.5..0.5: pixels 40..100 across, rows 40..80) cuts a
// larger sprite comparing equal to it.
TEST_F(GlesScene, StencilMaskCutsAtEachEdge) {
    auto maskMaterial = std::make_shared<Material>(contentShader("stencil-mask"));
    auto clipped = Material::Copy(*Material::defaultSprite());
    clipped->setInt("_Stencil", 1);
    clipped->setInt("_StencilComp", 3);  // equal
    auto white = std::make_shared<Sprite>(SolidTexture({255, 255, 255, 255}), Rect{0, 0, 4, 4}, glm::vec2(2, 2), 4.0f);
    SpriteRenderer* mask = addSprite("mask", {-0.25f, 0, 0}, SpriteDrawMode::Sliced, {1.5f, 1.0f});
    mask->setSprite(white);
    mask->setSize({1.5f, 1.0f});
    mask->setSharedMaterial(maskMaterial);
    SpriteRenderer* inside = addSprite("clipped", {-0.25f, 0, 0}, SpriteDrawMode::Sliced, {2.5f, 2.0f});
    inside->setSprite(white);
    inside->setSize({2.5f, 2.0f});
    inside->setSharedMaterial(clipped);
    inside->setColor({0.3f, 0.6f, 1, 1});
    inside->sortingOrder = 1;
    const golden::Image i = frame();
    const EdgeProbe probes[] = {{"left", {40, 60}, {39, 60}},
                                {"right", {99, 60}, {100, 60}},
                                {"top", {70, 40}, {70, 39}},
                                {"bottom", {70, 79}, {70, 80}}};
    expectCutAt(i, probes);
    EXPECT_GOLDEN("stencil-mask-four-edges", i);
}

}  // namespace
}  // namespace glestest
