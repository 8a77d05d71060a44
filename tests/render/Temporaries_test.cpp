// The pool of temporary render textures and blits without a GPU backend: sizes as asked for,
// a steady chain holding a constant number, bilinear scaling, passes a shader lacks.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"

namespace {

using namespace engine;

std::shared_ptr<Material> blurMaterial() {
    std::string error;
    auto s = Shader::Parse(R"({"name": "Effects/Blur", "passes": [{"name": "DownSample"}, {"name": "Copy"},
                               {"name": "BlurHorizontal"}, {"name": "BlurVertical"}]})",
                           "blur.shader.json", &error);
    EXPECT_TRUE(s) << error;
    return std::make_shared<Material>(s);
}

struct TemporariesAndBlits : ::testing::Test {
    World world;
    RenderSystem& rs = RenderSystem::of(world);
    void SetUp() override { world.makeCurrent(); }
};

TEST_F(TemporariesAndBlits, AQuarterSizeChainHoldsTheSameTemporariesFrameAfterFrame) {
    auto blur = blurMaterial();
    RenderTexture source(160, 120), destination(160, 120);
    size_t held = 0;
    for (int frame = 0; frame < 100; ++frame) {
        world.runFrame();
        RenderTexture* a = rs.getTemporary(40, 30);
        rs.blit(source, *a, blur.get(), 0);
        RenderTexture* b = rs.getTemporary(40, 30);
        rs.blit(*a, *b, blur.get(), 2);
        rs.releaseTemporary(a);
        RenderTexture* c = rs.getTemporary(40, 30);
        rs.blit(*b, *c, blur.get(), 3);
        rs.releaseTemporary(b);
        rs.blit(*c, destination);
        rs.releaseTemporary(c);
        ASSERT_EQ(c->width(), 40);
        ASSERT_EQ(destination.width(), 160);
        if (frame == 0) held = rs.temporaryCount();
        ASSERT_EQ(rs.temporaryCount(), held) << "frame " << frame;
        ASSERT_EQ(rs.temporariesInUse(), 0u);
    }
    EXPECT_EQ(held, 2u);  // A goes back before C is asked for
    EXPECT_EQ(rs.blits().size(), 4u);  // this frame's only
}

TEST_F(TemporariesAndBlits, MatchedByTheSizeAskedForAndFreedWhenLongUnused) {
    RenderTexture* t = rs.getTemporary(40, 30);
    t->resize(160, 120);  // whatever a user did to it while lent out
    rs.releaseTemporary(t);
    EXPECT_NE(rs.getTemporary(160, 120), t);  // kept for the rest of the test
    RenderTexture* again = rs.getTemporary(40, 30);
    EXPECT_EQ(again, t);
    EXPECT_EQ(again->width(), 40);
    EXPECT_EQ(again->height(), 30);
    rs.releaseTemporary(again);
    EXPECT_EQ(rs.temporaryCount(), 2u);
    // The 160 x 120 one stays lent out and is kept; the released one goes after a while.
    for (int64_t f = 0; f <= RenderSystem::kTemporaryFrames + 1; ++f) world.runFrame();
    EXPECT_EQ(rs.temporaryCount(), 1u);
    EXPECT_EQ(rs.temporariesInUse(), 1u);
}

TEST_F(TemporariesAndBlits, ScalesIntoTheDestinationsOwnSize) {
    // 4 x 1: 0, 80, 160, 240 in red.
    RenderTexture ramp(4, 1);
    for (int x = 0; x < 4; ++x) ramp.setPixel(x, 0, {uint8_t(80 * x), 0, 0, 255});
    struct Row {
        const char* name;
        int width;
        std::vector<int> reds;
    };
    const Row rows[] = {
        {"half: each pixel between two", 2, {40, 200}},
        {"double: clamped at the edges", 8, {0, 20, 60, 100, 140, 180, 220, 240}},
        {"same size: a copy", 4, {0, 80, 160, 240}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RenderTexture out(r.width, 1);
        rs.blit(ramp, out);
        ASSERT_EQ(out.width(), r.width);
        for (int x = 0; x < r.width; ++x) EXPECT_EQ(out.pixel(x, 0).r, r.reds[size_t(x)]) << "x " << x;
    }
    RenderTexture empty;
    rs.blit(ramp, empty);  // no size of its own: takes the source's
    EXPECT_EQ(empty.width(), 4);
    EXPECT_EQ(empty.pixel(3, 0).r, 240);
}

TEST_F(TemporariesAndBlits, APassTheShaderLacksDrawsNothingAndIsLoggedOnce) {
    auto blur = blurMaterial();
    RenderTexture source(8, 8), destination(2, 2);
    source.fill({1, 1, 1, 1});
    LogCapture log;
    for (int pass : {4, -2, 4}) rs.blit(source, destination, blur.get(), pass);
    EXPECT_EQ(destination.pixel(0, 0).r, 0);
    EXPECT_EQ(log.texts().size(), 1u);
    EXPECT_TRUE(log.containsSubstring("pass 4, its shader 'Effects/Blur' has 4 (0..3, or -1 for all)"));
    rs.blit(source, destination, blur.get(), -1);  // every pass: without a GPU, a scaled copy
    EXPECT_EQ(destination.pixel(1, 1).r, 255);
    EXPECT_EQ(destination.width(), 2);
}

}  // namespace
