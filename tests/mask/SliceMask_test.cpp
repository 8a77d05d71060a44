// Slice masks: the regions each layout writes, what reaches the masked renderer's block, the
// UI mask's extra regions and the blend-option default materials.
#include <functional>

#include "MaskFixture.h"
#include "engine/ui/Image.h"
#include "engine/particles/ParticleSystem.h"
#include "host/render/mask/CustomerParticleForSliceMask.h"
#include "host/render/mask/CustomerUIImageForSliceMask.h"
#include "host/render/mask/CustomerUIParticleForSliceMask.h"
#include "host/render/mask/SpriteSoftSliceMasked.h"

namespace masktest {
namespace {

struct SliceMask : MaskWorld {
    SpriteRenderer* mask = nullptr;
    SpriteRenderer* masked = nullptr;
    SpriteSoftSliceMasked* member = nullptr;

    void make(glm::vec4 border, SpriteDrawMode mode, glm::vec2 size, int tw = 100, int th = 100) {
        mask = spriteAt("mask", {0, 0, 0}, maskSprite(tw, th, border));
        mask->setDrawMode(mode);
        mask->setSize(size);
        masked = spriteAt("masked", {0, 0, 0}, maskSprite(8, 8));
        member = masked->sceneObject()->addComponent<SpriteSoftSliceMasked>();
        member->m_mask.reset(mask);
        world.runFrame();
    }
    const PropertyBlock& block() const { return masked->propertyBlock(); }
    glm::vec4 at(const char* name, size_t i) const { return (*block().getVectorArray(name))[i]; }
};

// The regions of a 100 x 100 mask with borders 10 drawn 200 x 100 at the origin.
TEST_F(SliceMask, WorkedExampleSlicedThenTiled) {
    make(glm::vec4(10), SpriteDrawMode::Sliced, {200, 100});
    EXPECT_EQ(block().getFloat("nSliceCount"), 9.0f);
    EXPECT_EQ(block().getFloat("nTiledSliceCount"), 0.0f);
    expectVec(at("_ClipRect", 0), {-90, -40, 90, 40}, "Center rect");
    expectVec(at("_AlphaMask_ST", 0), {0.8f, 0.8f, 0.1f, 0.1f}, "Center texture");
    expectVec(at("_ClipRect", 1), {-100, 40, -90, 50}, "TopLeft rect");
    expectVec(at("_AlphaMask_ST", 1), {0.1f, 0.1f, 0, 0.9f}, "TopLeft texture");
    EXPECT_EQ(block().getTexture("_AlphaMask"), mask->sprite()->texture());

    mask->setDrawMode(SpriteDrawMode::Tiled);
    world.runFrame();
    EXPECT_EQ(block().getFloat("nSliceCount"), 0.0f);
    EXPECT_EQ(block().getFloat("nTiledSliceCount"), 9.0f);
    expectVec(at("_TiledCount", 0), {2.25f, 1, 0, 0}, "Center repeat");
    expectVec(at("_TiledCount", 1), {1, 1, 0, 0}, "a corner repeats once");
    expectVec(at("_ClipRect", 0), {-90, -40, 90, 40}, "tiled Center rect");
}

TEST_F(SliceMask, RegionsByBordersAndMode) {
    struct Case {
        const char* what;
        glm::vec4 border;
        SpriteDrawMode mode;
        float slices, tiled;
        glm::vec4 rect1;  // entry 1
        glm::vec4 count0;
    };
    const Case cases[] = {
        // Without borders, one region over the mask's bounds (the drawn 200 x 100).
        {"no border, sliced", glm::vec4(0), SpriteDrawMode::Sliced, 1, 0, glm::vec4(0), glm::vec4(0)},
        {"no border, tiled", glm::vec4(0), SpriteDrawMode::Tiled, 0, 1, glm::vec4(0), {2, 1, 0, 0}},
        // Left border 0: no TopLeft, LeftCenter, BottomLeft; TopCenter moves up to entry 1.
        {"left 0, sliced", {0, 10, 10, 10}, SpriteDrawMode::Sliced, 6, 0, {-100, 40, 90, 50}, glm::vec4(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(c.border, c.mode, {200, 100});
        EXPECT_EQ(block().getFloat("nSliceCount"), c.slices);
        EXPECT_EQ(block().getFloat("nTiledSliceCount"), c.tiled);
        expectVec(at("_ClipRect", 1), c.rect1, "entry 1");
        expectVec(at("_TiledCount", 0), c.count0, "repeat of entry 0");
        if (c.border == glm::vec4(0))
            expectVec(at("_ClipRect", 0), {-100, -50, 100, 50}, "the single region");
        for (SceneObject* o : {mask->sceneObject(), masked->sceneObject()}) Object::destroyImmediate(o);
    }
}

// A mask placed off centre and scaled: regions follow position and world scale; a trimmed
// texture rect limits the simple region to the covered part.
TEST_F(SliceMask, SimpleRegionFollowsPlacementAndTrim) {
    auto tex = std::make_shared<Texture>(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    auto s = std::make_shared<Sprite>(tex, Rect{0, 0, 40, 20}, glm::vec2(20, 10), 1.0f);
    s->setTextureRect({16, 0, 20, 20});  // only 20 of the 40 columns stored, from column 16
    mask = spriteAt("mask", {5, 7, 0}, s);
    mask->transform()->setLocalScale({2, 3, 1});
    masked = spriteAt("masked", {0, 0, 0}, maskSprite(8, 8));
    member = masked->sceneObject()->addComponent<SpriteSoftSliceMasked>();
    member->m_mask.reset(mask);
    world.runFrame();
    // Bounds 80 x 60 around (5, 7); the stored part starts 16/40 of the width in, covers half.
    expectVec(at("_ClipRect", 0), {-3, -23, 37, 37}, "trimmed region");
    expectVec(at("_AlphaMask_ST", 0), {20 / 64.0f, 20 / 64.0f, 16 / 64.0f, 0}, "its texture part");
}

TEST_F(SliceMask, RemovingTheMaskSpriteGivesTheEmptySet) {
    make(glm::vec4(10), SpriteDrawMode::Sliced, {200, 100});
    mask->setSprite(nullptr);
    world.runFrame();
    EXPECT_EQ(block().getFloat("nSliceCount"), 0.0f);
    EXPECT_EQ(block().getFloat("nTiledSliceCount"), 0.0f);
    for (size_t i = 0; i < 9; ++i) expectVec(at("_ClipRect", i), glm::vec4(0), "cleared");
    EXPECT_EQ(block().getTexture("_AlphaMask"), Texture::white().get());
    EXPECT_EQ(block().getTexture("_MainTex"), masked->sprite()->texture()) << "the sprite keeps drawing";
}

// The lists are shared by the class; each member's block gets its own mask's regions only.
TEST_F(SliceMask, TwoMembersInOneFrameKeepTheirOwnRegions) {
    make(glm::vec4(10), SpriteDrawMode::Sliced, {200, 100});
    SpriteRenderer* mask2 = spriteAt("mask2", {1000, 0, 0}, maskSprite(50, 50));
    SpriteRenderer* masked2 = spriteAt("masked2", {0, 0, 0}, maskSprite(8, 8));
    masked2->sceneObject()->addComponent<SpriteSoftSliceMasked>()->m_mask.reset(mask2);
    world.runFrame();
    EXPECT_EQ(block().getFloat("nSliceCount"), 9.0f);
    expectVec(at("_ClipRect", 0), {-90, -40, 90, 40}, "first member");
    const PropertyBlock& b2 = masked2->propertyBlock();
    EXPECT_EQ(b2.getFloat("nSliceCount"), 1.0f);
    expectVec((*b2.getVectorArray("_ClipRect"))[0], {975, -25, 1025, 25}, "second member");
    expectVec((*b2.getVectorArray("_ClipRect"))[1], glm::vec4(0), "nothing of the first beyond its count");
}

// A mask that stays as it is writes nothing after its first update; each kind of change to it
// (its place, a parent's, its size, its sprite, its texture) is in the block on the next frame.
TEST_F(SliceMask, SteadyMaskWritesNothingAndEachChangeShowsNextFrame) {
    struct Case {
        const char* what;
        std::function<void(SliceMask&, SceneObject& frame)> change;
        glm::vec4 center;
    };
    const Case cases[] = {
        {"moved", [](SliceMask& t, SceneObject&) { t.mask->transform()->setPosition({10, 5, 0}); },
         {-80, -35, 100, 45}},
        {"its parent moved", [](SliceMask&, SceneObject& f) { f.transform()->setPosition({0, 20, 0}); },
         {-90, -20, 90, 60}},
        {"resized", [](SliceMask& t, SceneObject&) { t.mask->setSize({100, 100}); }, {-40, -40, 40, 40}},
        {"another sprite", [](SliceMask& t, SceneObject&) { t.mask->setSprite(maskSprite(100, 100, glm::vec4(20))); },
         {-80, -30, 80, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* frame = world.createObject("frame");
        make(glm::vec4(10), SpriteDrawMode::Sliced, {200, 100});
        mask->transform()->setParent(frame->transform());
        world.runFrame();
        const uint64_t steady = block().stamp();
        world.runFrame();
        EXPECT_EQ(block().stamp(), steady) << "a steady mask rewrites its member's block";
        c.change(*this, *frame);
        world.runFrame();
        expectVec(at("_ClipRect", 0), c.center, "Center after the change");
        for (SceneObject* o : {frame, masked->sceneObject()}) Object::destroyImmediate(o);
    }

    // The same measures on another texture: the mask texture is what changes.
    make(glm::vec4(10), SpriteDrawMode::Sliced, {200, 100});
    world.runFrame();
    auto other = maskSprite(100, 100, glm::vec4(10));
    mask->setSprite(other);
    world.runFrame();
    EXPECT_EQ(block().getTexture("_AlphaMask"), other->texture());
}

// A middle tile of width 0 would repeat without end: that region is left out, said once.
TEST_F(SliceMask, ZeroTileSizeSkipsTheRegionAndSaysSoOnce) {
    LogCapture log;
    make({10, 10, 10, 10}, SpriteDrawMode::Tiled, {200, 100}, 20, 100);  // L + R = the sprite's width
    world.runFrame();
    EXPECT_EQ(block().getFloat("nTiledSliceCount"), 6.0f) << "Center, TopCenter and BottomCenter left out";
    for (size_t i = 0; i < 9; ++i)
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(at("_TiledCount", i)[k]));
    EXPECT_EQ(log.count("slice mask on 'masked': a tiled region with a tile size of 0 is left out"), 1u);
}

TEST_F(SliceMask, BlendOptionMaterialsAreSharedPerOption) {
    struct Case {
        BlendOption option;
        const char* name;
        int src, dst;
    } cases[] = {{BlendOption::Normal, "default normal materail", 1, 10},
                 {BlendOption::Addictive, "default addictive materail", 1, 1},
                 {BlendOption::Lighten, "default Lighten materail", 2, 1},
                 {BlendOption(2), "default normal materail", 1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& m = SpriteSoftSliceMasked::defaultMaterials.Get(c.option, "Customer/SpriteSoftSliceMasked");
        EXPECT_EQ(m->name(), c.name);
        EXPECT_EQ(m->getInt("_SrcBlend"), c.src);
        EXPECT_EQ(m->getInt("_DstBlend"), c.dst);
        ASSERT_TRUE(m->shader());
        EXPECT_EQ(m->shader()->name(), "Customer/SpriteSoftSliceMasked");
    }
    make(glm::vec4(10), SpriteDrawMode::Sliced, {200, 100});
    SpriteRenderer* other = spriteAt("other", {0, 0, 0}, maskSprite(8, 8));
    other->sceneObject()->addComponent<SpriteSoftSliceMasked>()->m_mask.reset(mask);
    world.runFrame();
    EXPECT_EQ(other->sharedMaterial(), masked->sharedMaterial()) << "one material per class and option";

    Material* first = masked->sharedMaterial();
    Object::destroyImmediate(first);
    const auto& again = SpriteSoftSliceMasked::defaultMaterials.Get(BlendOption::Normal, "Customer/SpriteSoftSliceMasked");
    EXPECT_NE(again.get(), nullptr);
    EXPECT_FALSE(again->destroyed()) << "made again once destroyed";
}

// UI masks: a size delta exactly as wide as the side borders counts as narrow, which trades the
// left and right columns for one full-width band.
TEST_F(SliceMask, UiMaskTooNarrowForItsBorders) {
    SceneObject* m = glestest::placeRect(world, "uimask", nullptr, {0, 0}, {20, 100});
    auto* maskImage = m->addComponent<Image>();
    maskImage->sprite = maskSprite(100, 100, glm::vec4(10));
    maskImage->type = ImageType::Sliced;
    SceneObject* t = glestest::placeRect(world, "uimasked", nullptr, {0, 0}, {20, 100});
    t->addComponent<Image>();
    auto* member = t->addComponent<CustomerUIImageForSliceMask>();
    member->m_mask.reset(maskImage);
    world.runFrame();
    ASSERT_TRUE(member->mMat);
    const Material& mat = *member->mMat;
    EXPECT_EQ(mat.getFloat("nSliceCount"), 4.0f) << "Center, TopCenter, BottomCenter, LeftRight";
    const auto rects = mat.getVectorArray("_SliceClipRect");
    ASSERT_EQ(rects.size(), 12u);
    expectVec(rects[0], {10, 10, 10, 90}, "Center: inner edges meet");
    expectVec(rects[3], {0, 10, 20, 90}, "LeftRight: full width between the inner rows");
    expectVec(mat.getVectorArray("_SliceAlphaMask_ST")[3], {1, 0.8f, 0, 0.1f}, "LeftRight texture");
    EXPECT_EQ(mat.getTexture("_MyAlphaMask"), maskImage->sprite->texture());
    EXPECT_EQ(t->getComponent<Image>()->sharedMaterial(), member->mMat);
}

// Particle members draw with their authored material and get the regions in their block: one
// under a sprite-renderer mask, one under a UI mask.
TEST_F(SliceMask, ParticleMembersOfBothBases) {
    make(glm::vec4(10), SpriteDrawMode::Sliced, {200, 100});
    auto authored = std::make_shared<Material>(glestest::contentShader("particle-soft-slice-masked"));
    SceneObject* p = world.createObject("sparks");
    p->addComponent<ParticleSystem>();
    auto* pr = p->addComponent<ParticleSystemRenderer>();
    auto* member = p->addComponent<CustomerParticleForSliceMask>();
    member->m_mask.reset(mask);
    member->m_OriginalMmaterial = authored;

    SceneObject* m = glestest::placeRect(world, "uimask", nullptr, {0, 0}, {100, 100});
    auto* maskImage = m->addComponent<Image>();
    maskImage->sprite = maskSprite(100, 100, glm::vec4(10));
    maskImage->type = ImageType::Tiled;
    SceneObject* q = world.createObject("uisparks");
    q->addComponent<ParticleSystem>();
    auto* qr = q->addComponent<ParticleSystemRenderer>();
    auto* uiMember = q->addComponent<CustomerUIParticleForSliceMask>();
    uiMember->m_mask.reset(maskImage);
    uiMember->m_OriginalMmaterial = authored;
    world.runFrame();

    EXPECT_EQ(pr->sharedMaterial(), authored.get());
    EXPECT_EQ(pr->propertyBlock().getFloat("nSliceCount"), 9.0f);
    expectVec((*pr->propertyBlock().getVectorArray("_ClipRect"))[0], {-90, -40, 90, 40}, "particle Center");
    EXPECT_EQ(qr->sharedMaterial(), authored.get());
    EXPECT_EQ(qr->propertyBlock().getFloat("nTiledSliceCount"), 9.0f) << "a UI mask neither narrow nor low: 9 regions";
    EXPECT_EQ(qr->propertyBlock().getVectorArray("_ClipRect")->size(), 12u);
}

}  // namespace
}  // namespace masktest
