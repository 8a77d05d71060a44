// Sprite bounds in the world and sliced and tiled geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace {

using namespace engine;

// A 100 x 100 px sprite at 100 px per unit with 20 px borders on every side.
std::shared_ptr<Sprite> bordered(glm::vec2 pivot = {50, 50}) {
    auto tex = std::make_shared<Texture>(200, 100, std::vector<uint8_t>(200 * 100 * 4, 255));
    return std::make_shared<Sprite>(tex, Rect{100, 0, 100, 100}, pivot, 100.0f, glm::vec4(20, 20, 20, 20));
}

void expectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(SpriteRenderer, WorldBoundsFollowRotationScaleAndPivot) {
    World world;
    world.makeCurrent();
    SceneObject* o = world.createObject("s");
    auto* r = o->addComponent<SpriteRenderer>();
    // Pivot at the bottom-left corner: the local box is [0,1] x [0,1].
    r->setSprite(bordered({0, 0}));
    o->transform()->setPosition({10, 0, 0});
    o->transform()->setLocalScale({2, 3, 1});
    expectNear(r->bounds().min(), {10, 0, 0});
    expectNear(r->bounds().max(), {12, 3, 0});

    // 90° about Z: local +X goes to world +Y, local +Y to world -X.
    o->transform()->setLocalEulerAngles({0, 0, 90});
    expectNear(r->bounds().min(), {7, 0, 0});
    expectNear(r->bounds().max(), {10, 2, 0});

    // 45° of a unit square at scale 1 about its centre: a box of side sqrt(2).
    o->transform()->setLocalScale({1, 1, 1});
    r->setSprite(bordered());
    o->transform()->setLocalEulerAngles({0, 0, 45});
    expectNear(r->bounds().extents, {std::sqrt(2.0f) / 2, std::sqrt(2.0f) / 2, 0});

    // A parent's scale counts too, and the cache notices the parent moving.
    SceneObject* parent = world.createObject("p");
    o->transform()->setParent(parent->transform(), false);
    o->transform()->setLocalEulerAngles({0, 0, 0});
    o->transform()->setLocalPosition({0, 0, 0});
    parent->transform()->setLocalScale({4, 1, 1});
    expectNear(r->bounds().extents, {2, 0.5f, 0});
    parent->transform()->setPosition({0, 5, 0});
    expectNear(r->bounds().center, {0, 5, 0});
}

// The distinct x (or y) positions of the geometry, sorted.
std::vector<float> edges(const SpriteGeometry& g, int axis) {
    std::set<float> s;
    for (const auto& p : g.positions) s.insert(std::round(p[axis] * 1e4f) / 1e4f);
    return {s.begin(), s.end()};
}

TEST(SpriteGeometry, SlicedBelowAtAndAboveItsBorders) {
    auto s = bordered();  // borders 0.2 units each side, pivot centre
    struct Row {
        float width;
        size_t quads;
        std::vector<float> xs;
    };
    const Row rows[] = {
        // Below the borders' 0.4: the borders shrink together, the middle column goes.
        {0.2f, 6, {-0.1f, 0.0f, 0.1f}},
        // Exactly the borders: no middle column either.
        {0.4f, 6, {-0.2f, 0.0f, 0.2f}},
        // Above: nine regions, borders kept, the middle stretched.
        {3.0f, 9, {-1.5f, -1.3f, 1.3f, 1.5f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        SpriteGeometry g;
        buildSpriteGeometry(*s, SpriteDrawMode::Sliced, {row.width, 1.0f}, g);
        EXPECT_EQ(g.quadCount(), row.quads);
        EXPECT_EQ(g.indices.size(), row.quads * 6);
        const auto xs = edges(g, 0);
        ASSERT_EQ(xs.size(), row.xs.size());
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], row.xs[i], 1e-4f);
        EXPECT_EQ(edges(g, 1), (std::vector<float>{-0.5f, -0.3f, 0.3f, 0.5f}));
    }
    // Texture coordinates: the borders keep their share of the sprite's rect in the texture
    // (the rect is the right half of a 200 px wide texture).
    SpriteGeometry g;
    buildSpriteGeometry(*s, SpriteDrawMode::Sliced, {3.0f, 1.0f}, g);
    std::set<float> us;
    for (const auto& uv : g.uvs) us.insert(std::round(uv.x * 1e4f) / 1e4f);
    EXPECT_EQ(std::vector<float>(us.begin(), us.end()), (std::vector<float>{0.5f, 0.6f, 0.9f, 1.0f}));
}

TEST(SpriteGeometry, TiledRepeatsTheMiddleAndClipsTheLastTile) {
    auto s = bordered({0, 0});  // middle tile 0.6 units, texture u 0.6..0.9
    SpriteGeometry g;
    // Width 2.0: border 0.2, tiles 0.6 + 0.6 + 0.4 (clipped), border 0.2.
    buildSpriteGeometry(*s, SpriteDrawMode::Tiled, {2.0f, 1.0f}, g);
    const auto xs = edges(g, 0);
    const std::vector<float> want{0.0f, 0.2f, 0.8f, 1.4f, 1.8f, 2.0f};
    ASSERT_EQ(xs.size(), want.size());
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], want[i], 1e-4f);
    EXPECT_EQ(g.quadCount(), 5u * 3u);
    // The clipped tile's texture range is cut to two thirds of the middle's.
    bool found = false;
    for (size_t q = 0; q < g.quadCount(); ++q) {
        const auto& bl = g.positions[q * 4];
        const auto& tr = g.positions[q * 4 + 2];
        if (std::abs(bl.x - 1.4f) < 1e-4f && std::abs(tr.x - 1.8f) < 1e-4f) {
            EXPECT_NEAR(g.uvs[q * 4].x, 0.6f, 1e-4f);
            EXPECT_NEAR(g.uvs[q * 4 + 2].x, 0.6f + 0.3f * 2.0f / 3.0f, 1e-4f);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST(SpriteGeometry, RebuildingTheSameSizeReusesStorage) {
    auto s = bordered();
    SpriteGeometry g;
    buildSpriteGeometry(*s, SpriteDrawMode::Sliced, {3, 2}, g);
    const auto* before = g.positions.data();
    buildSpriteGeometry(*s, SpriteDrawMode::Sliced, {2, 3}, g);
    EXPECT_EQ(g.positions.data(), before);
}

TEST(RenderSystem, DrawListSortsByQueueLayerOrderAndSkipsWhatTheCameraMisses) {
    World world;
    world.makeCurrent();
    SceneObject* camObj = world.createObject("cam");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    camObj->transform()->setPosition({0, 0, -10});
    auto make = [&](const char* n, int order, float x) {
        SceneObject* o = world.createObject(n);
        auto* r = o->addComponent<SpriteRenderer>();
        r->setSprite(bordered());
        r->sortingOrder = order;
        o->transform()->setPosition({x, 0, 0});
        return r;
    };
    auto* b = make("b", 2, 0);
    auto* a = make("a", 1, 1);
    make("far", 0, 500);  // outside the camera's view
    RenderSystem& rs = RenderSystem::of(world);
    rs.draw(*cam);
    ASSERT_EQ(rs.drawList().size(), 2u);
    EXPECT_EQ(rs.drawList()[0].renderer, a);
    EXPECT_EQ(rs.drawList()[1].renderer, b);
    b->setEnabled(false);
    EXPECT_EQ(rs.drawList()[1].renderer, nullptr);  // a backend reading the list before the next draw skips it
    rs.draw(*cam);
    EXPECT_EQ(rs.drawList().size(), 1u);
}

// A list kept from the frame before must still follow every change that decides what is drawn
// and in which order, however it was made.
TEST(RenderSystem, AKeptDrawListFollowsEachChangeOfOrderVisibilityAndMaterial) {
    struct Scene {
        World world;
        Camera* cam = nullptr;
        SpriteRenderer *a = nullptr, *b = nullptr;
        std::shared_ptr<Material> own = Material::Copy(*Material::defaultSprite());
        Scene() {
            world.makeCurrent();
            SceneObject* camObj = world.createObject("cam");
            cam = camObj->addComponent<Camera>();
            camObj->transform()->setPosition({0, 0, -10});
            auto make = [&](const char* n, int order, float x) {
                auto* r = world.createObject(n)->addComponent<SpriteRenderer>();
                r->setSprite(bordered());
                r->sortingOrder = order;
                r->transform()->setPosition({x, 0, 0});
                return r;
            };
            a = make("a", 1, 0);
            b = make("b", 2, 1);
            a->setSharedMaterial(own);
        }
        std::vector<Renderer*> drawn() {
            RenderSystem& rs = RenderSystem::of(world);
            rs.draw(*cam);
            std::vector<Renderer*> out;
            for (const DrawItem& d : rs.drawList()) out.push_back(d.renderer);
            return out;
        }
    };
    struct Row {
        const char* what;
        std::function<void(Scene&)> change;
        bool aFirst, aDrawn, bDrawn;
    };
    const Row rows[] = {
        {"nothing", [](Scene&) {}, true, true, true},
        {"sorting order", [](Scene& s) { s.b->sortingOrder = 0; }, false, true, true},
        {"sorting layer", [](Scene& s) { s.a->sortingLayerID = 5; }, false, true, true},
        {"queue of the shared material", [](Scene& s) { s.own->setRenderQueue(s.b->sharedMaterial()->renderQueue() + 1); }, false, true, true},
        {"moved out of view", [](Scene& s) { s.a->transform()->setPosition({500, 0, 0}); }, false, false, true},
        {"material taken away", [](Scene& s) { s.a->setSharedMaterial(nullptr); }, false, false, true},
        {"disabled", [](Scene& s) { s.b->setEnabled(false); }, true, true, false},
        {"camera turned away", [](Scene& s) { s.cam->transform()->setPosition({0, 500, -10}); }, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Scene s;
        ASSERT_EQ(s.drawn(), (std::vector<Renderer*>{s.a, s.b}));
        ASSERT_EQ(s.drawn(), (std::vector<Renderer*>{s.a, s.b}));  // kept as it was
        r.change(s);
        std::vector<Renderer*> want;
        if (r.aDrawn) want.push_back(s.a);
        if (r.bDrawn) want.insert(r.aFirst ? want.end() : want.begin(), s.b);
        EXPECT_EQ(s.drawn(), want);
    }
}

// Renderers that come out of order (moved in view from the end of the walk, or given another
// order) are merged into the kept list: over many such frames the list holds exactly the
// visible renderers, sorted, and renderers of equal key never swap places between frames.
TEST(RenderSystem, OutOfOrderRenderersAreMergedIntoAStableSortedList) {
    World world;
    world.makeCurrent();
    SceneObject* camObj = world.createObject("cam");
    Camera* cam = camObj->addComponent<Camera>();
    camObj->transform()->setPosition({0, 0, -10});
    std::vector<SpriteRenderer*> all;
    for (int i = 0; i < 40; ++i) {
        auto* r = world.createObject("r")->addComponent<SpriteRenderer>();
        r->setSprite(bordered());
        r->sortingOrder = i % 3;
        r->transform()->setPosition({float(i % 8) * 0.5f - 2, 0, 0});
        all.push_back(r);
    }
    RenderSystem& rs = RenderSystem::of(world);
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    std::vector<Renderer*> before;
    for (int frame = 0; frame < 200; ++frame) {
        for (int k = 0; k < 4; ++k) {  // a few changes a frame: out of view, back in, reordered
            SpriteRenderer* r = all[next(40)];
            switch (next(3)) {
                case 0: r->transform()->setPosition({500, 0, 0}); break;
                case 1: r->transform()->setPosition({float(next(8)) * 0.5f - 2, 0, 0}); break;
                default: r->sortingOrder = int(next(3)); break;
            }
        }
        rs.draw(*cam);
        std::vector<Renderer*> now;
        for (const DrawItem& d : rs.drawList()) now.push_back(d.renderer);
        std::set<Renderer*> visible;
        for (SpriteRenderer* r : all)
            if (r->transform()->position().x < 100) visible.insert(r);
        ASSERT_EQ(std::set<Renderer*>(now.begin(), now.end()), visible) << "frame " << frame;
        ASSERT_EQ(now.size(), visible.size()) << "frame " << frame;
        for (size_t i = 1; i < now.size(); ++i) ASSERT_LE(now[i - 1]->sortingOrder, now[i]->sortingOrder) << "frame " << frame;
        // Equal orders (all at one depth): the pairs seen in both frames keep their order.
        auto at = [](const std::vector<Renderer*>& v, Renderer* r) { return std::find(v.begin(), v.end(), r) - v.begin(); };
        for (size_t i = 0; i + 1 < now.size(); ++i)
            for (size_t j = i + 1; j < now.size(); ++j) {
                Renderer *x = now[i], *y = now[j];
                if (x->sortingOrder != y->sortingOrder) continue;
                const auto bx = at(before, x), by = at(before, y);
                if (bx < std::ssize(before) && by < std::ssize(before))
                    ASSERT_LT(bx, by) << "frame " << frame << ": equal keys swapped";
            }
        before = now;
    }
}

}  // namespace
