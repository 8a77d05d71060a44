// Blits on the GPU: the pass asked for, drawn at the destination's own size, and a quarter-size
// blur chain in the camera image hook that holds the same temporaries frame after frame.
#include "GlesFixture.h"
#include "engine/render/RenderSystem.h"

namespace glestest {
namespace {

// 16 x 16, white where `white(x, y)`, black elsewhere, opaque.
std::unique_ptr<RenderTexture> pattern(bool (*white)(int, int)) {
    auto t = std::make_unique<RenderTexture>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) t->setPixel(x, y, white(x, y) ? glm::u8vec4(255) : glm::u8vec4(0, 0, 0, 255));
    return t;
}

TEST_F(GlesScene, BlitsDrawThePassAskedForAtTheDestinationsSize) {
    RenderSystem& rs = RenderSystem::of(world);
    auto blur = std::make_shared<Material>(contentShader("blur"));
    const auto leftWhite = pattern([](int x, int) { return x < 8; });
    const auto bottomWhite = pattern([](int, int y) { return y < 8; });
    // Just past each edge: the horizontal pass spreads across the upright edge only, the
    // vertical pass across the lying one only.
    struct Row {
        const char* name;
        const RenderTexture* source;
        int pass;
        glm::ivec2 probe;
        bool blurred;
    };
    const Row rows[] = {
        {"horizontal across an upright edge", leftWhite.get(), 2, {8, 4}, true},
        {"vertical along an upright edge", leftWhite.get(), 3, {8, 4}, false},
        {"horizontal along a lying edge", bottomWhite.get(), 2, {4, 8}, false},
        {"vertical across a lying edge", bottomWhite.get(), 3, {4, 8}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RenderTexture out(16, 16);
        rs.blit(*r.source, out, blur.get(), r.pass);
        const int red = out.pixel(r.probe.x, r.probe.y).r;
        if (r.blurred) EXPECT_GT(red, 40);
        else EXPECT_EQ(red, 0);
        // Far from the edge nothing changes.
        EXPECT_EQ(out.pixel(0, 0).r, 255);
        EXPECT_EQ(out.pixel(15, 15).r, 0);
    }
    // Down-sampling a one-pixel checkerboard into a quarter-size image averages it to grey,
    // and the destination keeps its size.
    const auto checker = pattern([](int x, int y) { return (x + y) % 2 == 0; });
    RenderTexture quarter(4, 4);
    rs.blit(*checker, quarter, blur.get(), 0);
    ASSERT_EQ(quarter.width(), 4);
    ASSERT_EQ(quarter.height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE("quarter pixel " + std::to_string(x) + "," + std::to_string(y));
            EXPECT_TRUE(near(quarter.pixel(x, y), {128, 128, 128, 255}, 3)) << str(quarter.pixel(x, y));
        }
    // The full-screen quad faces the viewer: a material that culls back faces still draws.
    auto culling = Material::Copy(*blur);
    culling->setInt("_Cull", 2);
    RenderTexture copy(16, 16);
    rs.blit(*leftWhite, copy, culling.get(), 1);
    EXPECT_EQ(copy.pixel(0, 0).r, 255);
    // More destination sizes than the backend keeps targets for: each still gets its own.
    for (int n = 2; n <= 12; ++n) {
        RenderTexture out(n, 2);
        rs.blit(*leftWhite, out, blur.get(), 1);
        ASSERT_EQ(out.width(), n);
        EXPECT_EQ(out.pixel(0, 1).r, 255) << n;
        EXPECT_EQ(out.pixel(n - 1, 1).r, 0) << n;
    }
}

// The chain a theme's loading screen runs: the camera image down-sampled into a quarter-size
// temporary, blurred across and then along, and copied back up into the destination.
struct QuarterBlur : Component {
    SLOT_CLASS(QuarterBlur)
public:
    std::shared_ptr<Material> material;
    void onCameraImage(RenderTexture& source, RenderTexture& destination) override {
        RenderSystem& rs = RenderSystem::of(*world());
        const int w = source.width() >> 2, h = source.height() >> 2;
        RenderTexture* a = rs.getTemporary(w, h);
        rs.blit(source, *a, material.get(), 0);
        RenderTexture* b = rs.getTemporary(w, h);
        rs.blit(*a, *b, material.get(), 2);
        rs.releaseTemporary(a);
        RenderTexture* c = rs.getTemporary(w, h);
        rs.blit(*b, *c, material.get(), 3);
        rs.releaseTemporary(b);
        rs.blit(*c, destination);
        rs.releaseTemporary(c);
    }
};

const ClassInfo& QuarterBlur::staticClass() {
    static const ClassInfo& c = ClassBuilder<QuarterBlur>("TestQuarterBlur").base<Component>().done();
    return c;
}

TEST_F(GlesScene, QuarterSizeBlurChainHoldsItsTemporariesSteadyForAHundredFrames) {
    // A white square on the left: its upright and lying edges and its middle are probed.
    SpriteRenderer* square = addSprite("square", {-0.8f, 0, 0});
    square->setSprite(std::make_shared<Sprite>(SolidTexture({255, 255, 255, 255}), Rect{0, 0, 4, 4}, glm::vec2(2, 2), 4.0f));
    addSprite("framed", {0.9f, 0, 0});
    auto* effect = camera->sceneObject()->addComponent<QuarterBlur>();
    effect->material = std::make_shared<Material>(contentShader("blur"));
    RenderSystem& rs = RenderSystem::of(world);
    golden::Image i;
    size_t held = 0;
    for (int f = 0; f < 100; ++f) {
        i = frame();
        if (f == 0) held = rs.temporaryCount();
        ASSERT_EQ(rs.temporaryCount(), held) << "frame " << f;
        ASSERT_EQ(rs.temporariesInUse(), 0u) << "frame " << f;
    }
    EXPECT_EQ(held, 2u);
    ASSERT_EQ(camera->output().width(), 160);
    // The square spans x -1.3 .. -0.3 (world), 40 px a unit. Its middle stays white, the
    // background far from it stays the clear colour (26, 26, 41).
    EXPECT_TRUE(near(atWorld(i, {-0.8f, 0}), {255, 255, 255, 255}, 10)) << str(atWorld(i, {-0.8f, 0}));
    EXPECT_TRUE(near(at(i, 2, 2), {26, 26, 41, 255}, 4)) << str(at(i, 2, 2));
    // 0.15 units (6 px) outside its right and top edges the blur reaches at quarter size; at
    // full size (a destination resized to its source) it would not reach that far.
    for (glm::vec2 p : {glm::vec2(-0.15f, 0.0f), glm::vec2(-0.8f, 0.65f)}) {
        SCOPED_TRACE("outside at " + std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_GT(int(atWorld(i, p).r), 60) << str(atWorld(i, p));
    }
    // Just inside the edge it is no longer white.
    EXPECT_LT(int(atWorld(i, {-0.35f, 0}).r), 235) << str(atWorld(i, {-0.35f, 0}));
    EXPECT_GOLDEN("blur-chain-quarter-size", i);
}

}  // namespace
}  // namespace glestest
