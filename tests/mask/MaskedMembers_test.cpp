// The masked renderer family: the group and self soft mask values each member kind hands its
// shader, material sharing by kind, and the text members' clip rectangles.
#include "MaskFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/MeshFilter.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "host/render/mask/CustomerParticleMasked.h"
#include "host/render/mask/CustomerRectMaskGroup.h"
#include "host/render/mask/CustomerRichTextMasked.h"
#include "host/render/mask/CustomerSkeletonMasked.h"
#include "host/render/mask/CustomerSpriteMasked.h"
#include "host/render/mask/CustomerTextMeshFontMasked.h"
#include "host/render/mask/TextMeshFontMasked.h"
#include "tests/text/DemoFont.h"

namespace masktest {
namespace {

// Builds one group whose mask spans x -1 to 3 and y 0 to 2, hangs masked renderers of several
// kinds under it, runs frames and reads back what each was handed. The values arrive by two
// routes, the renderer's property block or a material owned by the member, and in two layouts,
// corner with size or two opposite corners. A field that steers how a member gets its material is
// set before the first runFrame. RichTexts adds labels whose clip is worked out in local space.
struct Members : MaskWorld {
    CustomerRectMaskGroup* group = nullptr;
    void SetUp() override {
        MaskWorld::SetUp();
        // Mask bounds 4 x 2 at world position (1, 1).
        group = spriteAt("group", {1, 1, 0}, maskSprite(4, 2))->sceneObject()->addComponent<CustomerRectMaskGroup>();
    }
    SceneObject* child(const char* name, SceneObject* parent) { return world.createObject(name, parent); }
    // pages is the atlas page count, which decides whether the member draws with the shared
    // default material or with a list of one material per page.
    SkeletonAnimation* skeleton(SceneObject* o, int pages) {
        o->addComponent<MeshFilter>();
        o->addComponent<MeshRenderer>();
        auto* s = o->addComponent<SkeletonAnimation>();
        s->skeletonDataAsset = skeletonData(pages);
        return s;
    }
    TextMesh* textMesh(SceneObject* o) {
        o->addComponent<MeshFilter>();
        o->addComponent<MeshRenderer>();
        auto* t = o->addComponent<TextMesh>();
        t->font = texttest::demoFont(16);
        t->text = "12";
        return t;
    }
};

TEST_F(Members, EveryKindGetsTheGroupRectangle) {
    SceneObject* g = group->sceneObject();
    auto* sprite = spriteAt("sprite", {0, 0, 0}, maskSprite(8, 8), g);
    sprite->sceneObject()->addComponent<CustomerSpriteMasked>();
    SceneObject* p = child("particles", g);
    p->addComponent<ParticleSystem>();
    auto* pr = p->addComponent<ParticleSystemRenderer>();
    p->addComponent<CustomerParticleMasked>();
    SceneObject* s = child("skeleton", g);
    skeleton(s, 1);
    s->addComponent<CustomerSkeletonMasked>();
    SceneObject* t = child("text", g);
    textMesh(t);
    t->addComponent<TextMeshFontMasked>();
    world.runFrame();

    // These three take the rectangle as corner plus size: 1 - 4/2 = -1, 1 - 2/2 = 0, then 4 and 2.
    // The text is checked apart because it takes corners, so the same rectangle ends there in -1 +
    // 4 = 3 and 0 + 2 = 2.
    for (const PropertyBlock* b : {&sprite->propertyBlock(), &pr->propertyBlock(),
                                   &s->getComponent<MeshRenderer>()->propertyBlock()}) {
        expectVec(b->getVector("_ClipGroupRect"), {-1, 0, 4, 2}, "_ClipGroupRect");
        EXPECT_EQ(b->getFloat("bUseGroupMask"), 1.0f);
    }
    expectVec(t->getComponent<MeshRenderer>()->propertyBlock().getVector("_ClipRect"), {-1, 0, 3, 2}, "text _ClipRect");
    EXPECT_EQ(pr->sharedMaterial()->shader()->name(), "Customer/CustomerParticleMasked");
    EXPECT_EQ(t->getComponent<MeshRenderer>()->sharedMaterial()->shader()->name(), "Customer/TextMeshFontMasked");

    // Leaving the group: the text mesh clips to the whole plane, the others stop clipping.
    t->setParent(nullptr);
    // No frame runs between the reparenting and the checks, so the new values must be written
    // during setParent itself.
    sprite->sceneObject()->setParent(nullptr);
    expectVec(t->getComponent<MeshRenderer>()->propertyBlock().getVector("_ClipRect"), {-32767, -32767, 32767, 32767},
              "no group");
    EXPECT_EQ(sprite->propertyBlock().getFloat("bUseGroupMask"), 0.0f);
}

TEST_F(Members, SelfSoftMaskOnSpritesAndParticles) {
    auto* soft = spriteAt("soft", {10, 0, 0}, maskSprite(4, 4));
    auto* sprite = spriteAt("sprite", {0, 0, 0}, maskSprite(8, 8));
    auto* sm = sprite->sceneObject()->addComponent<CustomerSpriteMasked>();
    SceneObject* p = world.createObject("particles");
    p->addComponent<ParticleSystem>();
    auto* pr = p->addComponent<ParticleSystemRenderer>();
    auto* pm = p->addComponent<CustomerParticleMasked>();
    // This frame runs with no soft mask set; it is the one in which the particle member settles
    // its mask texture.
    world.runFrame();
    EXPECT_EQ(sprite->propertyBlock().getFloat("bUseSoftMask"), 0.0f);

    sm->m_SelfSoftMask.reset(soft);
    pm->m_SelfSoftMask.reset(soft);
    world.runFrame();
    const PropertyBlock& b = sprite->propertyBlock();
    EXPECT_EQ(b.getFloat("bUseSoftMask"), 1.0f);
    // The corner is the mask's centre less half its size: 10 - 4/2 = 8 and 0 - 4/2 = -2.
    expectVec(b.getVector("_ClipSoftRect"), {8, -2, 4, 4}, "sprite soft rect");
    EXPECT_EQ(b.getTexture("_AlphaMask"), soft->sprite()->texture());
    expectVec(b.getVector("_AlphaMask_ST"), {1, 1, 0, 0}, "whole texture");
    // The particle member took its mask texture on its first frame only.
    const PropertyBlock& pb = pr->propertyBlock();
    EXPECT_EQ(pb.getFloat("bUseSoftMask"), 1.0f);
    expectVec(pb.getVector("_ClipSoftRect"), {8, -2, 4, 4}, "particle soft rect");
    // With no mask set in that first frame the texture is white, and it stays so although the
    // switch and the rectangle do follow the new mask.
    EXPECT_EQ(pb.getTexture("_AlphaMask"), Texture::white().get());

    sm->m_SelfSoftMask.reset();
    world.runFrame();
    EXPECT_EQ(b.getFloat("bUseSoftMask"), 0.0f);
}

TEST_F(Members, SkeletonMaterialsByPageCount) {
    SceneObject* one = child("one", group->sceneObject());
    SkeletonAnimation* s1 = skeleton(one, 1);
    auto* m1 = one->addComponent<CustomerSkeletonMasked>();
    SceneObject* two = child("two", group->sceneObject());
    SkeletonAnimation* s2 = skeleton(two, 2);
    auto* m2 = two->addComponent<CustomerSkeletonMasked>();
    world.runFrame();

    EXPECT_TRUE(m1->orOnlyUseOneMaterial);
    // The page is drawn with its override: the class's default.
    EXPECT_EQ(s1->instance().sharedPageMaterial(0), CustomerSkeletonMasked::m_defaultMaterial);
    // The default material is shared by the class, so the page's texture goes through this
    // renderer's block instead of into the material.
    EXPECT_EQ(one->getComponent<MeshRenderer>()->propertyBlock().getTexture("_MainTex"),
              s1->data()->atlas.pages[0].texture.get());

    // One block texture can't serve two pages, so each page gets a material holding its own
    // texture and the group's rectangle.
    ASSERT_TRUE(m2->mMaterialList);
    ASSERT_EQ(m2->mMaterialList->size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& m = (*m2->mMaterialList)[size_t(i)];
        EXPECT_EQ(s2->instance().sharedPageMaterial(i), m);
        EXPECT_EQ(m->mainTexture(), s2->data()->atlas.pages[size_t(i)].texture.get());
        expectVec(m->getVector("_ClipGroupRect"), {-1, 0, 4, 2}, "per page material");
        EXPECT_NE(m, CustomerSkeletonMasked::m_defaultMaterial);
    }
}

TEST_F(Members, TextMeshCopyModeAndAMaterialWithoutClip) {
    SceneObject* t = child("text", group->sceneObject());
    textMesh(t);
    auto* m = t->addComponent<TextMeshFontMasked>();
    // Set before the first frame, in which the member takes its material. In this mode the
    // rectangle goes into the member's own copy, not into the block.
    m->orUseMaterialBlock = false;
    world.runFrame();
    Material* own = t->getComponent<MeshRenderer>()->sharedMaterial();
    EXPECT_EQ(own->name(), "Customer/TextMeshFontMasked (Instance)");
    expectVec(own->getVector("_ClipRect"), {-1, 0, 3, 2}, "copy mode writes the material");
    // New text makes the mesh rebuild, a moment at which the renderer could be given another
    // material; the same pointer shows that the copy survived.
    t->getComponent<TextMesh>()->text = "345";
    world.runFrame();
    EXPECT_EQ(t->getComponent<MeshRenderer>()->sharedMaterial(), own) << "a rebuild keeps the member's material";

    // A shader without _ClipRect: the member says so and keeps working.
    std::erase_if(ShaderAutoFind::Instance->mShaderList, [](auto& s) { return s->name() == "Customer/TextMeshFontMasked"; });
    // The default material is cached statically. Without this reset the new member would reuse the
    // one whose shader has _ClipRect, and the removed shader would go unnoticed.
    TextMeshFontMasked::mDefaultMat.reset();
    LogCapture log;
    SceneObject* t2 = child("text2", group->sceneObject());
    textMesh(t2);
    t2->addComponent<TextMeshFontMasked>();
    world.runFrame();
    EXPECT_TRUE(log.contains("Material Shader: 属性:_ClipRect 不存在"));
    TextMeshFontMasked::mDefaultMat.reset();
}

// The program's own text mesh: the group's rectangle as (xMin, yMin, xMax, yMax), kept across the
// text's rebuilds; a copy of its own in copy mode.
TEST_F(Members, CustomTextMeshBlockAndCopyModes) {
    for (bool block : {true, false}) {
        SCOPED_TRACE(block ? "block mode" : "copy mode");
        SceneObject* t = child("custom text", group->sceneObject());
        auto* text = t->addComponent<CustomerTextMesh>();
        text->m_Font = texttest::demoFont(16);
        text->setText("777");
        auto* m = t->addComponent<CustomerTextMeshFontMasked>();
        m->orUseMaterialBlock = block;
        world.runFrame();
        world.runFrame();
        auto* r = t->getComponent<MeshRenderer>();
        ASSERT_TRUE(r);
        // The two modes keep the rectangle in different places: block mode writes the renderer's
        // block, while in copy mode the material carries the value itself.
        const glm::vec4 clip = block ? r->propertyBlock().getVector("_ClipRect") : r->sharedMaterial()->getVector("_ClipRect");
        expectVec(clip, {-1, 0, 3, 2}, "_ClipRect");
        Material* drawn = r->sharedMaterial();
        EXPECT_EQ(drawn->shader()->name(), "Customer/TextMeshFontMasked");
        if (!block) {
            EXPECT_EQ(drawn->name(), "Customer/TextMeshFontMasked (Instance)");
        }
        text->setText("12345");
        world.runFrame();
        EXPECT_EQ(r->sharedMaterial(), drawn) << "a rebuild keeps the member's material";
        Object::destroyImmediate(t);
    }
}

struct RichTexts : Members {
    RichText* label(glm::vec3 at, glm::vec2 size, CustomerRichTextMasked** member = nullptr) {
        SceneObject* o = child("label", group->sceneObject());
        // A world position: the group sits at (1, 1), yet a label placed at (0, 0) sees it at x -1
        // to 3 and not at -2 to 2.
        o->transform()->setPosition(at);
        auto* t = o->addComponent<RichText>();
        t->font = texttest::demoFont(16);
        t->text = "7";
        t->rectSize = size;
        auto* m = o->addComponent<CustomerRichTextMasked>();
        if (member) *member = m;
        return t;
    }
};

TEST_F(RichTexts, ClipIsTheGroupInTheLabelsSpaceCutToItsRectangle) {
    struct Case {
        const char* what;
        glm::vec3 at;
        glm::vec3 scale;
        // Corners in the label's own space, formed from the larger of the two minima and the
        // smaller of the two maxima. For the label at x = 100 the group lies at -101 to -97, so
        // xMin = max(-5, -101) = -5 and xMax = min(5, -97) = -97.
        glm::vec4 clip;
    } cases[] = {
        // Rect 100 x 100 at a tenth of a unit: local -5..5; the group is x -1..3, y 0..2.
        {"overlapping", {0, 0, 0}, {1, 1, 1}, {-1, 0, 3, 2}},
        {"scaled 2: local units halve", {0, 0, 0}, {2, 2, 1}, {-0.5f, 0, 1.5f, 1}},
        {"mirrored: the corners are put back in order", {0, 0, 0}, {-1, 1, 1}, {-3, 0, 1, 2}},
        {"no overlap: inverted, contains no point", {100, 0, 0}, {1, 1, 1}, {-5, 0, -97, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RichText* t = label(c.at, {100, 100});
        t->transform()->setLocalScale(c.scale);
        world.runFrame();
        // Asserted first, so that the rectangle read next comes from the label's own copy and not
        // from a material shared with other labels.
        ASSERT_TRUE(t->hasInstanceMaterial());
        expectVec(t->fontMaterial()->getVector("_ClipRect"), c.clip, "_ClipRect");
        // The keyword has to be on in each case, the inverted rectangle included, since that is
        // the one that must hide the whole label.
        EXPECT_TRUE(t->fontMaterial()->isKeywordEnabled(RichText::kClipKeyword));
        Object::destroyImmediate(t->sceneObject());
    }
}

TEST_F(RichTexts, AMaterialSetBeforeTheFirstFrameIsTheOneCopied) {
    CustomerRichTextMasked* m = nullptr;
    RichText* t = label({0, 0, 0}, {10, 10}, &m);
    auto source = std::make_shared<Material>(glestest::contentShader("text"));
    source->setName("Glow");
    // Assigned after the member is added but before any frame, since the copy is made from the
    // material set by then. The name Glow makes the copy's origin visible.
    m->m_Material = source;
    world.runFrame();
    EXPECT_EQ(t->fontMaterial()->name(), "Glow (Instance)");
    EXPECT_EQ(t->fontMaterial()->shader(), source->shader());
}

}  // namespace
}  // namespace masktest
