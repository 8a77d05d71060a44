// Soft masks (sprite, skeleton, UI) and group alpha: the values written, and what they restore.
#include "MaskFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "host/render/mask/SkeletonSoftMasked.h"
#include "host/render/mask/SpriteGroupAlpha.h"
#include "host/render/mask/SpriteGroupAlphaChildren.h"
#include "host/render/mask/SpriteSoftMasked.h"
#include "host/render/mask/UISoftMasked.h"

namespace masktest {
namespace {

using SoftMasks = MaskWorld;

// A mask trimmed in its atlas limits the rectangle to the stored part; moving the mask moves it
// in the same frame.
TEST_F(SoftMasks, SpriteMaskRectangleFollowsTrimAndMoves) {
    // Every byte is 255, and the 64 x 64 size is the divisor behind the texture part checked
    // further down.
    auto tex = std::make_shared<Texture>(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    auto s = std::make_shared<Sprite>(tex, Rect{0, 0, 40, 20}, glm::vec2(5, 5), 1.0f);  // pivot off centre
    // Only columns 8 to 28 of the 40 wide sprite are stored, at its full height of 20, so the trim
    // narrows the rectangle from 40 to 20 and leaves y alone.
    s->setTextureRect({8, 0, 20, 20});
    SpriteRenderer* mask = spriteAt("mask", {10, 0, 0}, s);
    SpriteRenderer* sprite = spriteAt("sprite", {0, 0, 0}, maskSprite(8, 8));
    sprite->sceneObject()->addComponent<SpriteSoftMasked>()->m_mask.reset(mask);
    world.runFrame();
    // Bound once and read again after the move, so the second check relies on this being the
    // renderer's live block rather than a snapshot.
    const PropertyBlock& b = sprite->propertyBlock();
    // Centred on the mask's position: x 10 - 20 + 8 = -2 to 18, y -10..10.
    expectVec(b.getVector("_ClipRect"), {-2, -10, 18, 10}, "trimmed rectangle");
    // Scale in x and y, offset in z and w: 20 of 64 pixels is 0.3125 and the start at pixel 8 is
    // 0.125.
    expectVec(b.getVector("_AlphaMask_ST"), {20 / 64.0f, 20 / 64.0f, 8 / 64.0f, 0}, "texture part");
    // The name is matched exactly, spelling included, so changing it here alone fails the check.
    EXPECT_EQ(sprite->sharedMaterial()->name(), "default normal materail");
    EXPECT_EQ(sprite->sharedMaterial()->shader()->name(), "Customer/SpriteSoftMasked");
    mask->transform()->setPosition({20, 0, 0});
    world.runFrame();
    // The mask went from x 10 to 20, so both x edges shift by 10 (-2 to 8, 18 to 28) and y stays.
    expectVec(b.getVector("_ClipRect"), {8, -10, 28, 10}, "moved");
}

// The mask is re-expressed in the skeleton's own space each frame: moving or scaling the
// skeleton keeps the mask where it is in the world. Every page shares the one material.
TEST_F(SoftMasks, SkeletonMaskStaysPutInTheWorld) {
    SpriteRenderer* mask = spriteAt("mask", {10, 0, 0}, maskSprite(20, 20));
    SceneObject* o = world.createObject("skeleton");
    o->addComponent<MeshFilter>();
    o->addComponent<MeshRenderer>();
    auto* skel = o->addComponent<SkeletonAnimation>();
    // The 2 goes with the two pages, 0 and 1, checked below.
    skel->skeletonDataAsset = skeletonData(2);
    auto* soft = o->addComponent<SkeletonSoftMasked>();
    soft->m_mask.reset(mask);
    soft->m_stencilRef = 3;
    world.runFrame();
    ASSERT_TRUE(soft->m_material);
    EXPECT_TRUE(soft->m_material->isKeywordEnabled("HAS_ALPHAMASK"));
    for (int page : {0, 1}) EXPECT_EQ(skel->instance().sharedPageMaterial(page), soft->m_material);
    EXPECT_EQ(soft->m_material->getInt("_Stencil"), 3);
    EXPECT_EQ(soft->m_material->getInt("_StencilComp"), 8);
    // Takes a world point into the skeleton's space, then applies _AlphaMask_ST as scale plus
    // offset, so the mask spans 0 to 1. The vector is read anew on each call and therefore belongs
    // to the latest frame.
    auto maskPoint = [&](glm::vec3 world) {
        const glm::vec3 local = o->transform()->inverseTransformPoint(world);
        const glm::vec4 st = soft->m_material->getVector("_AlphaMask_ST");
        return glm::vec2(local) * glm::vec2(st.x, st.y) + glm::vec2(st.z, st.w);
    };
    // The second pass moves the skeleton to (5, 3) at double size. The world corner (0, -10) is
    // then (-2.5, -6.5) in its space and (20, 10) is (7.5, 3.5), so the scale has to become 0.1
    // with offsets 0.25 and 0.65 for the mask to stay put.
    for (auto [at, scale] : {std::pair{glm::vec3(0), glm::vec3(1)}, std::pair{glm::vec3(5, 3, 0), glm::vec3(2, 2, 1)}}) {
        o->transform()->setPosition(at);
        o->transform()->setLocalScale(scale);
        world.runFrame();
        // The 20 x 20 mask is centred on x 10, which puts its corners at (0, -10) and (20, 10) in
        // both passes.
        const glm::vec2 lo = maskPoint({0, -10, 0}), hi = maskPoint({20, 10, 0});
        EXPECT_NEAR(lo.x, 0, 1e-4f);
        EXPECT_NEAR(lo.y, 0, 1e-4f);
        EXPECT_NEAR(hi.x, 1, 1e-4f);
        EXPECT_NEAR(hi.y, 1, 1e-4f);
    }
    expectVec(soft->m_material->getVector("_AlphaArea"), {0, 0, 1, 1}, "_AlphaArea");
}

// A canvas with two sibling rectangles: the mask graphic and the image it masks. They differ in
// place and size, so a result taken from the wrong one does not match.
struct UiMasks : MaskWorld {
    SceneObject* canvas = nullptr;
    Image* mask = nullptr;
    UISoftMasked* member = nullptr;
    void SetUp() override {
        MaskWorld::SetUp();
        canvas = world.createObject("Canvas");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<Canvas>();
        mask = glestest::placeRect(world, "mask", canvas, {20, 10}, {40, 20})->addComponent<Image>();
        mask->sprite = maskSprite(10, 10);
        SceneObject* o = glestest::placeRect(world, "masked", canvas, {0, 0}, {100, 50});
        o->addComponent<Image>();
        member = o->addComponent<UISoftMasked>();
        // Linked before any frame runs, so the first frame of each test already has a mask to
        // build from.
        member->m_maskGraphic.reset(mask);
    }
};

TEST_F(UiMasks, BuildMapsTheCanvasRectangleOntoTheMask) {
    world.runFrame();
    const Rect r = member->GetCanvasRect();
    // The expected corner is worked out through the canvas transform instead of being written as a
    // number, because GetCanvasRect() answers in the canvas's space and not in the world's.
    const glm::vec3 c0 = canvas->transform()->inverseTransformPoint(mask->rectTransform()->worldCorners()[0]);
    expectVec({r.x, r.y, r.width, r.height}, {c0.x, c0.y, 40, 20}, "canvas rectangle");
    // A point p maps to p * scale + offset: the rectangle's corners to the sprite's texture part.
    EXPECT_NEAR(r.x * member->maskScale.x + member->maskOffset.x, 0, 1e-5f);
    // With the left edge at 0 and the right edge at 1 over a width of 40, maskScale.x has to be 1
    // / 40 = 0.025.
    EXPECT_NEAR((r.x + r.width) * member->maskScale.x + member->maskOffset.x, 1, 1e-5f);
    ASSERT_TRUE(member->mat);
    expectVec(member->mat->getVector("_AlphaMask_ST"),
              {member->maskScale.x, member->maskScale.y, member->maskOffset.x, member->maskOffset.y}, "_AlphaMask_ST");
    expectVec(member->mat->getVector("_AlphaArea"), {0, 0, 1, 1}, "_AlphaArea");
    EXPECT_EQ(member->mat->getInt("_SrcBlend"), 5);
    EXPECT_EQ(member->mat->getInt("_DstBlend"), 10);
    EXPECT_FALSE(member->mat->isKeywordEnabled("INVERSE_MASK"));
}

// The two settings are picked up differently: a changed blendOption takes effect on the next
// frame, while clearing inverse waits for Build().
TEST_F(UiMasks, InverseAndBlendTakeEffectAsTheirOperationsSay) {
    member->inverse = true;
    world.runFrame();
    EXPECT_TRUE(member->mat->isKeywordEnabled("INVERSE_MASK"));
    member->inverse = false;
    world.runFrame();
    EXPECT_TRUE(member->mat->isKeywordEnabled("INVERSE_MASK")) << "kept until the next Build";
    member->Build();
    EXPECT_FALSE(member->mat->isKeywordEnabled("INVERSE_MASK"));

    member->blendOption = BlendOption::Addictive;
    world.runFrame();
    EXPECT_EQ(member->mat->getInt("_DstBlend"), 1);
    member->blendOption = BlendOption(2);
    // 7 is a marker that differs from the 1 and 10 seen with the other options, so any write by
    // the component would show.
    member->mat->setInt("_DstBlend", 7);
    world.runFrame();
    EXPECT_EQ(member->mat->getInt("_DstBlend"), 7) << "no named option leaves the blend alone";
}

// One sprite under a group. Its four colour channels all differ, so a channel that is mixed up or
// scaled by mistake is noticed; 0.8 is the alpha the group multiplies.
struct GroupAlpha : MaskWorld {
    SpriteGroupAlpha* group = nullptr;
    SpriteRenderer* sprite = nullptr;
    void SetUp() override {
        MaskWorld::SetUp();
        group = world.createObject("group")->addComponent<SpriteGroupAlpha>();
        sprite = spriteAt("sprite", {0, 0, 0}, maskSprite(4, 4), group->sceneObject());
        sprite->setColor({1, 0.5f, 0.25f, 0.8f});
    }
};

TEST_F(GroupAlpha, MultipliesAndRestores) {
    world.runFrame();  // the group adds members
    world.runFrame();  // their first frame
    // Changed only after the two frames above, when the sprite's member component exists and has
    // run: 0.8 * 0.5 gives 0.4.
    group->m_fAlpha = 0.5f;
    world.runFrame();
    EXPECT_FLOAT_EQ(sprite->color().a, 0.4f);
    EXPECT_FLOAT_EQ(sprite->color().g, 0.5f) << "red, green and blue kept";
    // Going back to 1 gives 0.8, not 0.4, because the factor applies to the remembered alpha and
    // not to the one now on the sprite.
    group->m_fAlpha = 1;
    world.runFrame();
    EXPECT_FLOAT_EQ(sprite->color().a, 0.8f);

    // Another component's change lasts until the group's alpha next changes.
    sprite->setColor({1, 0.5f, 0.25f, 0.1f});
    world.runFrame();
    EXPECT_FLOAT_EQ(sprite->color().a, 0.1f);
    // 0.8 * 0.25 = 0.2. Had the 0.1 set above become the new base, the result would be 0.025.
    group->m_fAlpha = 0.25f;
    world.runFrame();
    EXPECT_FLOAT_EQ(sprite->color().a, 0.2f);

    // Several frames have passed, and the group has still added its member component only once.
    EXPECT_EQ(sprite->sceneObject()->getComponents<SpriteGroupAlphaChildren>().size(), 1u);
    // Destroyed at once, so the restoring is checked with no further frame; the alpha was 0.2 just
    // before.
    Object::destroyImmediate(group);
    EXPECT_FLOAT_EQ(sprite->color().a, 0.8f) << "the group's end restores every drawing";
    EXPECT_TRUE(sprite->sceneObject()->getComponents<SpriteGroupAlphaChildren>().empty());
}

TEST_F(GroupAlpha, ParticlesFadeThroughACopyOfTheirMaterial) {
    SceneObject* p = world.createObject("sparks", group->sceneObject());
    p->addComponent<ParticleSystem>();
    auto* r = p->addComponent<ParticleSystemRenderer>();
    auto own = std::make_shared<Material>(glestest::contentShader("particle-masked"));  // declares _TintColor
    own->setName("Sparks");
    own->setColor("_TintColor", {1, 1, 1, 0.6f});
    r->setSharedMaterial(own);
    world.runFrame();
    world.runFrame();
    // Stops the test here if no copy was made, since the fading checks below need two separate
    // materials.
    ASSERT_NE(r->sharedMaterial(), own.get());
    EXPECT_EQ(r->sharedMaterial()->name(), "Sparks(SpriteGroupAlpha)");
    group->m_fAlpha = 0.5f;
    world.runFrame();
    // The copy starts from the original tint alpha: 0.6 * 0.5 = 0.3.
    EXPECT_FLOAT_EQ(r->sharedMaterial()->getColor("_TintColor").a, 0.3f);
    EXPECT_FLOAT_EQ(own->getColor("_TintColor").a, 0.6f) << "the shared material is never faded";
    Object::destroyImmediate(group);
    // Compares pointers: the very same material has to return, not an equal copy.
    EXPECT_EQ(r->sharedMaterial(), own.get()) << "its own material put back";
}

}  // namespace
}  // namespace masktest
