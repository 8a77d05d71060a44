// The collection step without a GPU: a drawable kind defined here emits like the built-in
// ones, modifiers rewrite what one drawable emitted, vertices carry their own-space position,
// canvas batches carry the canvas's space, and the sorting-layer table orders the list.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/DrawSink.h"
#include "engine/render/PropertySheet.h"
#include "engine/render/Texture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A kind the engine does not know: one triangle at its object, in its colour's material.
struct Wedge : Renderer {
    SLOT_CLASS(Wedge)
public:
    Wedge() { setSharedMaterial(Material::defaultSprite()); }
    // Centre and half-size: the corners written by emitOwn run from -1 to 1 in x and y, so the two
    // must be changed together.
    RenderBounds localBounds() const override { return {{0, 0, 0}, {1, 1, 0}}; }
    // Reserves room in the shared sink, fills it, then hands the indices over to a batch. Each
    // vertex carries its world position and also the untransformed corner, which geometry
    // modifiers start from.
    void emitOwn(DrawSink& sink) override {
        const glm::mat4& m = transform()->localToWorldMatrix();
        const DrawSink::Span s = sink.append(3, 3);
        const glm::vec3 corners[3] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
        for (int k = 0; k < 3; ++k) {
            s.vertices[k] = {glm::vec3(m * glm::vec4(corners[k], 1)), {0, 0}, glm::vec4(1), corners[k], {0, 0}};
            // Indices count from the start of the whole sink, not of this drawable. A second wedge
            // gets base 3 and writes 3, 4, 5; without the base it would draw the first wedge
            // again.
            s.indices[k] = s.base + uint32_t(k);
        }
        // Comes after the append and must name the same number of indices. The sink extends its
        // last batch if the key matches and opens a new one otherwise.
        sink.join(batchKey(sharedMaterial()), 3);
    }
};

// The class is registered on the first call and the same description is returned afterwards.
// Naming Renderer as the base lets a field lookup on a wedge find inherited fields such as
// sortingLayerName.
const ClassInfo& Wedge::staticClass() {
    static const ClassInfo& c = ClassBuilder<Wedge>("TestWedge").base<Renderer>().done();
    return c;
}

}  // namespace engine

namespace {

using namespace engine;

// Moves every vertex by `by` in the drawable's own space.
struct Shift : GeometryModifier {
    glm::vec3 by;
    explicit Shift(glm::vec3 b) : by(b) {}
    // Changes the own-space position first and derives the world position from it, so the two stay
    // in step and later modifiers build on the result. The shift is thus scaled and turned with
    // the object: on an object of scale 2, moving by 2 means 4 units in the world.
    void modify(DrawVertex* v, size_t n, const glm::mat4& localToWorld) override {
        for (size_t i = 0; i < n; ++i) {
            v[i].local += by;
            v[i].position = glm::vec3(localToWorld * glm::vec4(v[i].local, 1));
        }
    }
};

// A world with fixed 1/30 second frames, one camera and a sink to collect into. The camera pointer
// is borrowed: the object that carries it belongs to the world.
struct Collect : ::testing::Test {
    World world{std::make_unique<FixedStepClock>(1.0 / 30.0)};
    Camera* camera = nullptr;
    DrawSink sink;
    void SetUp() override {
        world.makeCurrent();
        world.screen() = {200, 100, 160};
        SceneObject* c = world.createObject("Main Camera");
        c->setTag("MainCamera");
        camera = c->addComponent<Camera>();
        // Ten units in front of the plane z = 0, on which the tests place their wedges.
        camera->transform()->setPosition({0, 0, -10});
        camera->orthographicSize = 5;
    }
    Wedge* wedge(glm::vec3 at, float scale = 1) {
        SceneObject* o = world.createObject("wedge");
        o->transform()->setPosition(at);
        o->transform()->setLocalScale(glm::vec3(scale));
        return o->addComponent<Wedge>();
    }
    // The frame runs first, so changes a test has just made are taken in. Then the camera's
    // drawables go into the sink, and the world's draw list can be read as well.
    void collect() {
        world.runFrame();
        DrawCollector::collectCamera(world, *camera, sink);
    }
};

TEST_F(Collect, ANewKindEmitsWithItsOwnSpacePositions) {
    wedge({2, 1, 0}, 2);
    collect();
    ASSERT_EQ(sink.batches().size(), 1u);
    ASSERT_EQ(sink.vertices().size(), 3u);
    // The third vertex is the top corner (0, 1). It keeps that value as its own-space position,
    // whatever the object's placement.
    const DrawVertex& v = sink.vertices()[2];
    EXPECT_EQ(v.local, glm::vec3(0, 1, 0));
    EXPECT_EQ(v.position, glm::vec3(2, 3, 0));  // scaled by 2, moved to (2, 1)
}

TEST_F(Collect, ModifiersRewriteOnlyTheirDrawable) {
    Wedge* moved = wedge({0, 0, 0});
    // The higher order makes this wedge draw second, which fixes the layout of the sink: vertices
    // 0 to 2 belong to the modified wedge, 3 to 5 to this one.
    wedge({3, 0, 0})->sortingOrder = 1;
    moved->addGeometryModifier(std::make_shared<Shift>(glm::vec3(0, 2, 0)));
    collect();
    ASSERT_EQ(sink.vertices().size(), 6u);
    // The corner (-1, -1) moved up by 2. The other wedge's first corner only has its object's
    // offset of 3 added, giving (2, -1).
    EXPECT_EQ(sink.vertices()[0].position, glm::vec3(-1, 1, 0));
    EXPECT_EQ(sink.vertices()[3].position, glm::vec3(2, -1, 0)) << "the second wedge is untouched";
    EXPECT_EQ(sink.batches().size(), 1u) << "a modified drawable still batches with its neighbours";
}

TEST_F(Collect, CanvasBatchesCarryTheCanvasSpace) {
    SceneObject* c = world.createObject("Canvas");
    c->addComponent<RectTransform>();
    Canvas* canvas = c->addComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    SceneObject* o = world.createObject("panel", c);
    // A rect of 20 by 10 around its centre, so the first corner checked below is at (-10, -5).
    o->addComponent<RectTransform>()->setSizeDelta({20, 10});
    o->addComponent<Image>();
    collect();
    ASSERT_EQ(sink.batches().size(), 1u);
    const DrawBatch& b = sink.batches()[0];
    // A batch outside any canvas has space -1. Checking this first keeps the lookup in the sink's
    // spaces valid.
    ASSERT_GE(b.key.space, 0);
    // The image's corners land on its rect in canvas units, whatever the canvas's placement.
    const glm::vec4 corner = sink.spaces()[size_t(b.key.space)] * glm::vec4(sink.vertices()[0].position, 1);
    // The vertex went to world space and comes back through the space matrix, so a small rounding
    // error is allowed.
    EXPECT_NEAR(corner.x, -10, 1e-3);
    EXPECT_NEAR(corner.y, -5, 1e-3);
}

// A graphic is in the render list of its nearest canvas: a canvas added above it later adopts
// it, a move under another canvas moves it, disabling takes it out.
TEST_F(Collect, GraphicsFollowTheirNearestCanvas) {
    // No frame is run in this test: each count must be right as soon as the hierarchy or the
    // enabled state changes.
    SceneObject* a = world.createObject("A");
    a->addComponent<RectTransform>();
    Canvas* first = a->addComponent<Canvas>();
    SceneObject* holder = world.createObject("holder");
    holder->addComponent<RectTransform>();
    SceneObject* o = world.createObject("panel", holder);
    o->addComponent<RectTransform>();
    // Neither the panel nor its holder has a canvas above it yet, so the image starts out in no
    // canvas's list.
    Image* image = o->addComponent<Image>();
    Canvas* late = holder->addComponent<Canvas>();
    EXPECT_EQ(late->drawableCount(), 1u) << "adopted when the canvas came";
    // One move has to do both halves, leaving the old canvas's list and entering the new one's.
    // Otherwise the image would be drawn twice or not at all.
    o->setParent(a);
    EXPECT_EQ(late->drawableCount(), 0u);
    EXPECT_EQ(first->drawableCount(), 1u);
    image->setEnabled(false);
    EXPECT_EQ(first->drawableCount(), 0u);
}

TEST_F(Collect, SortingLayersOrderTheListByTheTable) {
    std::string error;
    // A layer's id is its place in this list: Default is 0, Reels 1 and Effects 2.
    ASSERT_TRUE(RenderSystem::of(world).sortingLayers().parse(R"({"layers": ["Default", "Reels", "Effects"]})", "layers.json", &error))
        << error;
    // Created in the reverse of the expected drawing order, so a list left in creation order would
    // fail.
    Wedge* effect = wedge({0, 0, 0});
    Wedge* reel = wedge({1, 0, 0});
    Wedge* plain = wedge({2, 0, 0});
    effect->setSortingLayerName("Effects");
    reel->setSortingLayerName("Reels");
    plain->sortingOrder = 5;  // a higher order in a lower layer still draws first
    EXPECT_EQ(effect->sortingLayerID, 2);
    // Name and id are two ways to the same setting: writing 1 selects the layer that
    // setSortingLayerName("Reels") had chosen.
    reel->setSortingLayerID(1);
    EXPECT_EQ(reel->sortingLayerName(), "Reels");
    collect();
    const auto& list = RenderSystem::of(world).drawList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].renderer, plain);
    EXPECT_EQ(list[1].renderer, reel);
    EXPECT_EQ(list[2].renderer, effect);
}

TEST_F(Collect, UnknownSortingLayersAreErrorsNamingThem) {
    Wedge* w = wedge({0, 0, 0});
    // Caught by hand because the message is checked too. It names the unknown layer and lists the
    // known ones, here just Default.
    try {
        w->setSortingLayerName("Foreground");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "sorting layer 'Foreground' is not in the layer table (Default)");
    }
    // This world never loaded a table, so id 0 is the only valid one. The two checks below show
    // that a refused write leaves the layer as it was.
    EXPECT_THROW(w->setSortingLayerID(3), std::invalid_argument);
    EXPECT_EQ(w->sortingLayerName(), "Default");
    EXPECT_EQ(w->sortingLayerID, 0);
    // Through the registry, as templates and scripts write it.
    const FieldInfo* field = w->classInfo()->findField("sortingLayerName");
    ASSERT_TRUE(field);
    // Setting the field by reflection must pass through the same check and let the exception out,
    // or a bad name in a template would go unnoticed.
    EXPECT_THROW(field->set(*w, Value(std::string("Foreground"))), std::invalid_argument);
}

// Two neighbours are one batch exactly when everything a draw call binds is the same.
TEST(DrawSinkBatches, NeighboursJoinOnlyWithTheSameKey) {
    auto m = Material::defaultSprite();
    // Three copies of one material: the first stays equal in content, the others differ in a
    // colour and in a keyword. An equal copy at another address still joins, so materials are
    // compared by content.
    auto copy = Material::Copy(*m), other = Material::Copy(*m), keyworded = Material::Copy(*m);
    other->setColor({0, 1, 0, 1});
    keyworded->enableKeyword("UI_CLIP_RECT");
    // Two textures with identical pixels, 4 * 4 * 4 = 64 bytes each. Unlike materials, textures
    // count as different when they are different objects.
    Texture a(4, 4, std::vector<uint8_t>(64, 255)), b(4, 4, std::vector<uint8_t>(64, 255));
    PropertySheet red1, red2, blue;
    red1.setColor("_Color", {1, 0, 0, 1});
    red2.setColor("_Color", {1, 0, 0, 1});
    blue.setColor("_Color", {0, 0, 1, 1});
    // The shared starting point: default material, first texture, no property block, no clipping
    // and no canvas space. Each case changes at most one of these.
    const BatchKey base{m.get(), &a, nullptr, false, {}, -1};
    auto with = [&](auto change) {
        BatchKey k = base;
        change(k);
        return k;
    };
    struct Case {
        const char* what;
        BatchKey second;
        bool inSpace;  // the second drawn in a canvas's space
        size_t batches;
    };
    const Case cases[] = {
        {"the same key", base, false, 1},
        {"a copy of the material", with([&](BatchKey& k) { k.material = copy.get(); }), false, 1},
        {"a material with another value", with([&](BatchKey& k) { k.material = other.get(); }), false, 2},
        {"a material with another keyword", with([&](BatchKey& k) { k.material = keyworded.get(); }), false, 2},
        {"another texture", with([&](BatchKey& k) { k.mainTexture = &b; }), false, 2},
        {"blocks with equal values", with([&](BatchKey& k) { k.block = &red2; }), false, 1},
        {"blocks with other values", with([&](BatchKey& k) { k.block = &blue; }), false, 2},
        {"a clip rect", with([&](BatchKey& k) { k.clipped = true; }), false, 2},
        {"another space", base, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawSink sink;
        sink.begin({});
        BatchKey first = base;
        // If the second key has a block, the first gets one with red in it. The case then compares
        // two blocks by value, not a block with none.
        if (c.second.block) first.block = &red1;
        sink.append(3, 3);
        sink.join(first, 3);
        // The key passed to the second join is the same as the first. The sink itself has to
        // record the open space in the batch, or the two triangles would be merged under one
        // matrix.
        if (c.inSpace) sink.beginSpace(glm::mat4(2.0f));
        sink.append(3, 3);
        sink.join(c.second, 3);
        ASSERT_EQ(sink.batches().size(), c.batches);
        // Joined triangles form one batch that starts at index 0. A separate second batch starts
        // at 3, right after the first triangle's indices.
        EXPECT_EQ(sink.batches().back().firstIndex, c.batches == 1 ? 0u : 3u);
    }
}

// Sheets once found equal compare by their stamps after that: a later write to either, a
// copy, and a sheet moved from must still be told apart correctly.
TEST(PropertySheetStamp, EqualSheetsStayEqualOnlyUntilOneIsWritten) {
    PropertySheet a, b;
    a.setColor("_Color", {1, 0, 0, 1});
    b.setColor("_Color", {1, 0, 0, 1});
    // Stamps differ here although the values match, so unequal stamps alone do not prove unequal
    // sheets. The values are compared once, and that success gives both sheets one stamp, which
    // makes later comparisons cheap.
    ASSERT_NE(a.stamp(), b.stamp());
    EXPECT_TRUE(a.sameValues(b));
    EXPECT_EQ(a.stamp(), b.stamp());

    // The write must give the sheet a new stamp. If it kept the shared one, the next comparison
    // would stop at the stamps and wrongly report equality. Both directions are asked, since
    // either sheet may be on the left.
    b.setColor("_Color", {0, 0, 1, 1});
    EXPECT_FALSE(a.sameValues(b));
    EXPECT_FALSE(b.sameValues(a));
    // Writing the old value back makes the contents match again, which only a fresh comparison of
    // values can find.
    b.setColor("_Color", {1, 0, 0, 1});
    EXPECT_TRUE(b.sameValues(a));

    // Now one sheet holds a property that the other lacks entirely, which must count as a
    // difference too.
    a.setFloat("_Cutoff", 0.5f);
    EXPECT_FALSE(b.sameValues(a));

    // A copy may share the stamp because its contents are the same. Its next write must part from
    // it without touching the source.
    PropertySheet c = a;
    EXPECT_EQ(c.stamp(), a.stamp());
    c.setFloat("_Cutoff", 0.25f);
    EXPECT_FALSE(a.sameValues(c));

    // The values go with the move. The emptied sheet must not keep the stamp, or it would still
    // pass for equal to the one that now holds them.
    PropertySheet d = std::move(c);
    EXPECT_FALSE(c.sameValues(d));  // the moved-from sheet holds nothing
    EXPECT_TRUE(d.getFloat("_Cutoff") == 0.25f);
    d.clear();
    // A cleared sheet equals one that never held anything, so its history does not matter.
    EXPECT_TRUE(d.sameValues(PropertySheet()));
    EXPECT_FALSE(d.sameValues(a));
}

TEST(SortingLayerTable, RefusesMalformedTablesAndKeepsTheOld) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each table breaks one rule and gets its own message, prefixed with the source name passed to
    // parse. Layers are counted from 0, so the empty second name is reported as layer 1. A missing
    // "layers" key reads the same as one with a wrong entry.
    const Case cases[] = {
        {R"({"layers": ["Reels", "Default"]})", "sorting layers 't': layers: the first layer must be \"Default\""},
        {R"({"layers": ["Default", "A", "A"]})", "sorting layers 't': layers: layer 'A' is listed twice"},
        {R"({"layers": ["Default", ""]})", "sorting layers 't': layers: layer 1 has no name"},
        {R"({"layers": ["Default", 3]})", "sorting layers 't': layers: must be an array of names"},
        {R"({"layer": []})", "sorting layers 't': layers: must be an array of names"},
        {"[", "sorting layers 't': not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        SortingLayers t;
        std::string error;
        EXPECT_FALSE(t.parse(c.json, "t", &error));
        EXPECT_EQ(error, c.error);
        // A refused table must leave the previous names in place, here the single Default that a
        // new table starts with. A half-applied list would shift the ids of layers already in use.
        EXPECT_EQ(t.names(), std::vector<std::string>{"Default"});
    }
}

}  // namespace
