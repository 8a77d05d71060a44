// Light blinking and the HSV control.
#include "MaskFixture.h"
#include "engine/ui/Image.h"
#include "host/render/mask/LightEffect.h"
#include "host/render/mask/SpriteRendererRGBtoHSVControl.h"

namespace masktest {
namespace {

struct Lights : MaskWorld {
    std::vector<Image*> images;
    LightEffect* effect = nullptr;
    void SetUp() override {
        MaskWorld::SetUp();
        // Built inactive and switched on, as a template is: the images are found all the same.
        SceneObject* root = world.createObject("lights");
        root->setActive(false);
        for (int i = 0; i < 5; ++i) images.push_back(world.createObject("light", root)->addComponent<Image>());
        SceneObject* off = world.createObject("unlit", root);
        off->addComponent<Image>();
        off->setActive(false);
        effect = root->addComponent<LightEffect>();
        root->setActive(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.runFrame();
    }
};

TEST_F(Lights, EvenAndOddSetsGlowInTurn) {
    ASSERT_EQ(effect->m_lightList.size(), 5u);
    frames(8);  // a quarter of a second: the even set a half up, the odd set still waiting
    const float even = images[0]->color.a, odd = images[1]->color.a;
    EXPECT_GT(even, 0.3f);
    EXPECT_LT(even, 0.7f);
    for (int i : {2, 4}) EXPECT_FLOAT_EQ(images[size_t(i)]->color.a, even);
    EXPECT_FLOAT_EQ(images[3]->color.a, odd);
    frames(15);  // three quarters: the even set on its way back, the odd set on its way up
    EXPECT_NEAR(images[0]->color.a + images[1]->color.a, 1.0f, 0.08f) << "half a cycle apart";
    EXPECT_FLOAT_EQ(images[0]->color.r, 1.0f) << "colour kept";

    effect->setEnabled(false);
    const float stopped = images[0]->color.a;
    frames(3);
    EXPECT_FLOAT_EQ(images[0]->color.a, stopped) << "disabling stops both";
    effect->setEnabled(true);
    frames(1);
    EXPECT_LT(images[0]->color.a, 0.1f) << "re-enabling restarts from 0";
}

TEST_F(MaskWorld, HsvControlKeepsOtherBlockValues) {
    SpriteRenderer* r = spriteAt("s", {0, 0, 0}, maskSprite(4, 4));
    PropertyBlock b;
    b.setFloat("bUseGroupMask", 1);
    r->setPropertyBlock(b);
    auto* hsv = r->sceneObject()->addComponent<SpriteRendererRGBtoHSVControl>();
    hsv->_Hue = 0.25f;
    hsv->_Value = -0.5f;
    world.runFrame();
    world.runFrame();
    EXPECT_FLOAT_EQ(r->propertyBlock().getFloat("_Hue"), 0.25f);
    EXPECT_FLOAT_EQ(r->propertyBlock().getFloat("_Value"), -0.5f);
    EXPECT_FLOAT_EQ(r->propertyBlock().getFloat("bUseGroupMask"), 1.0f);
}

}  // namespace
}  // namespace masktest
