// The loading blur: its passes in order at the reduced size, and Active / DeActive on the main
// camera.
#include "MaskFixture.h"
#include "engine/core/RenderTexture.h"
#include "engine/render/RenderSystem.h"
#include "host/render/mask/ThemeLoadScreenBlur.h"

namespace masktest {
namespace {

// Puts the loading blur on a camera tagged as the main one, through Active and DeActive, and
// drives it by calling onCameraImage directly with two textures. The render system records each
// blit, so the tests read back the chain of copies and passes after the call. Without a material
// the chain is skipped and the image is passed on as it is.
struct Blur : MaskWorld {
    Camera* camera = nullptr;
    void SetUp() override {
        MaskWorld::SetUp();
        SceneObject* c = world.createObject("Main Camera");
        c->setTag("MainCamera");
        camera = c->addComponent<Camera>();
    }
};

TEST_F(Blur, TwoPassesOfTheMaterialBetweenTheCopies) {
    auto material = std::make_shared<Material>(glestest::contentShader("blur"));
    ThemeLoadScreenBlur::Active(material);
    auto* blur = camera->sceneObject()->getComponent<ThemeLoadScreenBlur>();
    ASSERT_TRUE(blur);
    // Each step halves both sides: 0 keeps 64 x 32, while 2 gives 64 >> 2 = 16 by 32 >> 2 = 8.
    for (int down : {0, 2}) {
        SCOPED_TRACE(down);
        blur->DownSampleNum = down;
        RenderSystem& rs = RenderSystem::of(world);
        // Drops the blits recorded before, or the count of four would not hold the second time
        // round.
        rs.clearBlits();
        RenderTexture source(64, 32), destination(64, 32);
        blur->onCameraImage(source, destination);
        const auto& b = rs.blits();
        ASSERT_EQ(b.size(), 4u);
        EXPECT_EQ(b[0].source, &source);
        EXPECT_EQ(b[0].material, nullptr);
        EXPECT_EQ(b[1].source, b[0].destination);
        EXPECT_EQ(b[1].material, material.get());
        EXPECT_EQ(b[1].pass, 2);
        EXPECT_EQ(b[2].source, b[1].destination);
        EXPECT_EQ(b[2].pass, 3);
        EXPECT_EQ(b[3].source, b[2].destination);
        EXPECT_EQ(b[3].destination, &destination);
        EXPECT_EQ(b[3].material, nullptr);
        // The chain runs source, A, B, A, destination. A is given back before the last pass asks
        // for a temporary, so that pass gets A again.
        EXPECT_EQ(b[0].destination, b[2].destination) << "each temporary goes back to the pool at once";
        const RenderTexture& reduced = *b[0].destination;
        EXPECT_EQ(reduced.width(), 64 >> down);
        EXPECT_EQ(reduced.height(), 32 >> down);
        EXPECT_EQ(destination.width(), 64) << "scaled back up into the destination's own size";
    }

    ThemeLoadScreenBlur::Active(material);
    EXPECT_EQ(camera->sceneObject()->getComponents<ThemeLoadScreenBlur>().size(), 1u) << "a second Active reuses it";
    ThemeLoadScreenBlur::DeActive();
    world.runFrame();
    EXPECT_FALSE(camera->sceneObject()->getComponent<ThemeLoadScreenBlur>());
    ThemeLoadScreenBlur::DeActive();  // none there: nothing happens
}

TEST_F(Blur, WithoutAMaterialTheImagePassesUnchanged) {
    ThemeLoadScreenBlur::Active(nullptr);
    auto* blur = camera->sceneObject()->getComponent<ThemeLoadScreenBlur>();
    RenderTexture source(8, 8), destination(4, 4);
    blur->onCameraImage(source, destination);
    // The 4 x 4 destination takes on the source's size, and no blit is recorded for it.
    EXPECT_EQ(destination.width(), 8);
    EXPECT_TRUE(RenderSystem::of(world).blits().empty());
}

}  // namespace
}  // namespace masktest
