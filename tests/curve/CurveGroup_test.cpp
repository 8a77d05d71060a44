// Curve groups: when members are refreshed, how they join and leave, the zone rectangle, and
// what the other member kinds write.
#include "CurveFixture.h"

#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/text/RichText.h"
#include "engine/text/TextMesh.h"
#include "host/render/curve/CurveAlphaMask.h"
#include "host/render/curve/CurveParticle.h"
#include "host/render/curve/CurveRichTextMasked.h"
#include "host/render/curve/CurveSkeleton.h"
#include "engine/render/DrawSink.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonRenderSeparator.h"
#include "host/render/curve/CurveTextMeshFontMasked.h"

namespace curvetest {
namespace {

// A member that counts its refreshes.
struct Counting : CurveGroupChildren {
    // Tests compare differences of this counter, because the number of refreshes in the first
    // frame is only bounded from below.
    int refreshes = 0;
    bool orInit() override { return true; }
    void UpdateMaskGroupClipRect() override { ++refreshes; }
    // Joining happens on the member's first frame, so a test has to run a frame after creating a
    // member before it reads group() or the group's list.
    void onFirstFrame() override { InitMaskGroup(); }
};

struct GroupTest : CurveWorld {
    Counting* member(const char* name, SceneObject* parent) {
        return world.createObject(name, parent)->addComponent<Counting>();
    }
};

// Pins down which changes of a group count as a change of zone. A radius change counts however
// small it is, while area and position have to move by more than 1e-5.
TEST_F(GroupTest, MembersRefreshOnlyWhenTheZoneChanges) {
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 10, {4, 6});
    Counting* m = member("M", g->sceneObject());
    world.runFrame();
    // Baseline after joining. Only a lower bound is checked, so the test does not depend on
    // whether joining and the group's own first frame both refresh the member.
    const int first = m->refreshes;
    EXPECT_GE(first, 1);
    for (int i = 0; i < 5; ++i) world.runFrame();
    EXPECT_EQ(m->refreshes, first);  // still and unchanged: nobody is told

    // The steps run in this order on one group and each starts from what the last one left. The
    // area goes from 4 to 4.000005 without a refresh, then on to about 4.000025 with one.
    struct Step { const char* what; std::function<void()> change; bool refreshes; };
    const Step steps[] = {
        {"radius, by the smallest step", [&] { g->m_curveRadius = std::nextafter(g->m_curveRadius, 100.0f); }, true},
        {"area below 1e-5", [&] { g->m_areaSize += glm::vec2(5e-6f, 0); }, false},
        {"area above 1e-5", [&] { g->m_areaSize += glm::vec2(2e-5f, 0); }, true},
        {"move below 1e-5", [&] { g->transform()->setPosition(g->transform()->position() + glm::vec3(0, 5e-6f, 0)); }, false},
        {"move above 1e-5", [&] { g->transform()->setPosition(g->transform()->position() + glm::vec3(0, 2e-5f, 0)); }, true},
    };
    for (const Step& s : steps) {
        // Taken anew for each step, so a refresh that came twice or a frame too late shows up
        // under the step that caused it.
        const int before = m->refreshes;
        s.change();
        world.runFrame();
        EXPECT_EQ(m->refreshes - before, s.refreshes ? 1 : 0) << s.what;
    }
}

// Walks one member through the ways of changing group: re-parenting while it follows its
// ancestors, a group set by hand, and a switch to the group it already has. No frame runs between
// a change and its checks in the first two, so those changes have to take effect inside the call.
TEST_F(GroupTest, JoiningFollowingAndLeaving) {
    LogCapture log;
    CurveGroup* a = addGroup("A", {0, 0, 0}, 10, {4, 6});
    CurveGroup* b = addGroup("B", {0, 5, 0}, 10, {4, 6});
    Counting* m = member("M", a->sceneObject());
    Counting* other = member("Other", a->sceneObject());
    world.runFrame();
    ASSERT_EQ(m->group(), a);

    // Re-parented while following: leaves A, joins B at the end, refreshed once.
    const int before = m->refreshes;
    // Re-parenting alone has to move the member, as neither a frame nor a call on the group
    // follows before the checks.
    m->sceneObject()->setParent(b->sceneObject());
    EXPECT_EQ(m->group(), b);
    EXPECT_EQ(m->refreshes - before, 1);
    // A keeps its remaining member and has no empty slot where M was; the size is asserted first
    // because the next line indexes the list.
    ASSERT_EQ(a->mChildrenList.size(), 1u);
    EXPECT_EQ(a->mChildrenList[0].get(), other);
    EXPECT_EQ(b->mChildrenList.back().get(), m);

    // A follower cannot be given a group by hand; the error line names the field.
    m->SetGroupMask(a);
    EXPECT_EQ(m->group(), b);
    EXPECT_TRUE(log.contains("自定义 CurveGroupMask，请设置 m_ValidParentMaskGroup 字段 为 false"));

    // Not following: the group set by hand; back to following: the nearest ancestor at once.
    m->setValidParentMaskGroup(false);
    EXPECT_EQ(m->group(), b);
    m->SetGroupMask(a);
    EXPECT_EQ(m->group(), a);
    const int count = m->refreshes;
    m->setValidParentMaskGroup(true);
    EXPECT_EQ(m->group(), b);
    EXPECT_EQ(m->refreshes, count + 1);
    // The refresh belongs to the change from not following to following, so setting the same value
    // again must leave the counter alone.
    m->setValidParentMaskGroup(true);  // already following: nothing
    EXPECT_EQ(m->refreshes, count + 1);

    // Switching to the group it is in moves it to the end.
    Counting* third = member("Third", b->sceneObject());
    // Third joins B on its first frame and becomes the last entry. Without this frame M would
    // still be last, and the move to the end could not be seen.
    world.runFrame();
    ASSERT_EQ(b->mChildrenList.back().get(), third);
    m->SwitchMaskGroup(b);
    EXPECT_EQ(b->mChildrenList.back().get(), m);
    // The switch leaves this flag raised, and no frame has run since that could have handled it.
    EXPECT_TRUE(b->bChildrenLost);
}

// Tells two kinds of removal apart. A destroyed member leaves a dead entry until a purge is
// scheduled and a frame runs, while a living member passed to RemoveMaskChild is gone from the
// list on return.
TEST_F(GroupTest, LostMembersStayUntilTheNextRemovalAndWorldRectIsCurrent) {
    CurveGroup* g = addGroup("Group", {1, 2, 0}, 10, {4, 6});
    Counting* keep = member("Keep", g->sceneObject());
    Counting* gone = member("Gone", g->sceneObject());
    Counting* leaving = member("Leaving", g->sceneObject());
    world.runFrame();
    ASSERT_EQ(g->mChildrenList.size(), 3u);
    // Destroys the member without telling the group, so its entry in the list now refers to an
    // object that no longer exists.
    Object::destroyImmediate(gone->sceneObject());
    world.runFrame();
    EXPECT_EQ(g->mChildrenList.size(), 3u);  // kept, skipped by refreshes
    // Called while the dead entry is still listed: the loop over the members has to pass over it.
    g->UpdateAllMaskChild();
    g->RemoveMaskChild(nullptr);  // schedules a purge
    world.runFrame();
    // The purge took only the dead entry; Keep and Leaving are still there.
    EXPECT_EQ(g->mChildrenList.size(), 2u);
    g->RemoveMaskChild(leaving);
    ASSERT_EQ(g->mChildrenList.size(), 1u);
    EXPECT_EQ(g->mChildrenList[0].get(), keep);

    // The rectangle is its lower corner and its size, centred on the group: (1, 2) less half of
    // (4, 6) gives (-1, -1).
    EXPECT_EQ(g->GetWorldRect(), (Rect{-1, -1, 4, 6}));
    g->transform()->setPosition({3, 3, 0});
    // No frame has run since the move, so the value must come from the transform: (3, 3) less (2,
    // 3) is (1, 0).
    EXPECT_EQ(g->GetWorldRect(), (Rect{1, 0, 4, 6}));  // moved since the last frame
}

// The axis of the curve lies one radius behind the group, so this group at z 0 with radius 10
// gives z 10. What differs between the member kinds is the x and w they write, and whether the
// values go into the renderer's block or into a material.
TEST_F(GroupTest, MembersWriteTheirGroupParameters) {
    CurveGroup* g = addGroup("Group", {5, 2, 0}, 10, {4, 6});
    // Particles: the centre's x is 0 and w is 0.
    SceneObject* po = world.createObject("Particles", g->sceneObject());
    po->addComponent<ParticleSystem>();
    auto* pr = po->addComponent<ParticleSystemRenderer>();
    auto* particle = po->addComponent<CurveParticle>();
    auto tex = solid(64, 64, {255, 255, 255, 255});
    // The second rectangle is the stored part: 32 by 16 pixels at (16, 32) of a 64-pixel texture.
    // That makes the scale (0.5, 0.25) and the offset (0.25, 0.5) expected in _MainTex_ST below.
    particle->m_sprite = sprite(tex, {0, 0, 32, 16}, {16, 32, 32, 16});
    particle->m_color = {1, 0.5f, 0, 1};
    particle->blendOption = BlendOption::Addictive;
    // Skeletons: the group's x, w 0, written into the member's own material.
    SceneObject* so = world.createObject("Skeleton", g->sceneObject());
    so->addComponent<MeshFilter>();
    so->addComponent<MeshRenderer>();
    auto* skeleton = so->addComponent<CurveSkeleton>();
    world.runFrame();

    const PropertyBlock& pb = pr->propertyBlock();
    EXPECT_EQ(pb.getVector("_Center"), glm::vec4(0, 2, 10, 0));
    EXPECT_EQ(pb.getColor("_TintColor"), glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(pb.getVector("_MainTex_ST"), glm::vec4(0.5f, 0.25f, 0.25f, 0.5f));
    EXPECT_FLOAT_EQ(pb.getFloat("_AreaHeight"), 6);
    // The particle draws with the shared additive default, so its colour and texture values have
    // to sit in the block and not in the material.
    EXPECT_EQ(pr->sharedMaterial(), CurveParticle::m_defaultAddictiveMaterial.get());
    EXPECT_EQ(pr->sharedMaterial()->getInt("_SrcBlend"), 5);
    EXPECT_EQ(pr->sharedMaterial()->getInt("_DstBlend"), 1);

    ASSERT_TRUE(skeleton->m_material);
    EXPECT_EQ(skeleton->m_material->getVector("_Center"), glm::vec4(5, 2, 10, 0));
    // No ancestor of the skeleton carries an alpha mask, so the keyword stays off; the alpha mask
    // test below has the opposite case.
    EXPECT_FALSE(skeleton->m_material->isKeywordEnabled("HAS_ALPHAMASK"));
    skeleton->setCenter({1, 2, 3});
    // A centre set by hand is written with w 1, where the group's refresh wrote w 0.
    EXPECT_EQ(skeleton->m_material->getVector("_Center"), glm::vec4(1, 2, 3, 1));
    skeleton->setAlpha(0.25f);
    // Only the alpha changes; red, green and blue keep their 1.
    EXPECT_EQ(skeleton->m_material->getColor("_Color"), glm::vec4(1, 1, 1, 0.25f));
}

// The two slots come from different texture pages and are drawn by two part renderers. Both must
// still use the member's one material, or a part would be drawn flat beside the bent rest.
TEST_F(GroupTest, SeparatedSkeletonDrawsEveryPieceWithTheMembersMaterial) {
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 10, {4, 6});
    SceneObject* so = world.createObject("Skeleton", g->sceneObject());
    so->addComponent<MeshFilter>();
    so->addComponent<MeshRenderer>();
    so->addComponent<SkeletonAnimation>()->setData(twoPageSkeleton(solid(8, 8, {255, 0, 0, 255}), solid(8, 8, {0, 0, 255, 255})));
    auto* separator = so->addComponent<SkeletonRenderSeparator>();
    // One separator slot cuts the skeleton into two pieces, one for each entry of partsRenderers,
    // in the same order.
    separator->separatorSlotNames = {"body"};
    auto* back = world.createObject("Back", so)->addComponent<MeshRenderer>();
    auto* front = world.createObject("Front", so)->addComponent<MeshRenderer>();
    separator->partsRenderers = {back, front};
    auto* skeleton = so->addComponent<CurveSkeleton>();
    world.runFrame();
    world.runFrame();

    ASSERT_TRUE(skeleton->m_material);
    // Checked before the lookups below, since operator[] on a map adds an empty entry for a
    // missing name.
    ASSERT_EQ(separator->slotMaterials.size(), 2u);
    for (const char* slot : {"body", "fist"}) EXPECT_EQ(separator->slotMaterials[slot], skeleton->m_material) << slot;
    for (MeshRenderer* part : {back, front}) {
        // A new sink for each part, so the batch count belongs to that part alone. Six indices are
        // two triangles, the one quad of its slot.
        DrawSink sink;
        sink.begin({});
        sink.add(*part);
        ASSERT_EQ(sink.batches().size(), 1u) << part->sceneObject()->name();
        EXPECT_EQ(sink.batches()[0].indexCount, 6u);
        EXPECT_EQ(sink.batches()[0].key.material, skeleton->m_material.get()) << "bent, whichever page";
    }
}

TEST_F(GroupTest, TextMembersClipToTheZone) {
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 10, {4, 6});
    // A legacy text mesh outside any group clips to the widest rectangle.
    SceneObject* lone = world.createObject("Lone");
    lone->addComponent<MeshFilter>();
    auto* loneRenderer = lone->addComponent<MeshRenderer>();
    lone->addComponent<TextMesh>();
    lone->addComponent<CurveTextMeshFontMasked>();
    // This member is under the group, so its clip is the zone as lower and upper corner: half of
    // (4, 6) on either side of the origin.
    SceneObject* inside = world.createObject("Inside", g->sceneObject());
    inside->addComponent<MeshFilter>();
    auto* insideRenderer = inside->addComponent<MeshRenderer>();
    inside->addComponent<TextMesh>();
    inside->addComponent<CurveTextMeshFontMasked>();
    // A rich-text label half above the zone: (-1, 1)..(1, 5) against (-2, -3)..(2, 3).
    SceneObject* label = world.createObject("Label", g->sceneObject());
    label->transform()->setPosition({0, 3, 0});
    auto* text = label->addComponent<RichText>();
    text->rectSize = {20, 40};  // world labels: a tenth of a unit per unit of size
    // Kept in a variable so that the test can tell the label's later material from the one it was
    // given.
    auto fontMaterial = std::make_shared<Material>(contentShader("text"));
    text->setFontSharedMaterial(fontMaterial);
    label->addComponent<CurveRichTextMasked>();
    world.runFrame();
    world.runFrame();

    EXPECT_EQ(loneRenderer->propertyBlock().getVector("_ClipRect"), glm::vec4(-32767, -32767, 32767, 32767));
    EXPECT_EQ(loneRenderer->sharedMaterial(), CurveTextMeshFontMasked::mDefaultMat.get());
    EXPECT_EQ(insideRenderer->propertyBlock().getVector("_ClipRect"), glm::vec4(-2, -3, 2, 3));

    const std::shared_ptr<Material>& own = text->fontMaterial();
    ASSERT_TRUE(own);
    // The clip values differ from label to label, so they go into a material of the label's own
    // and the shared one is not touched.
    EXPECT_NE(own.get(), fontMaterial.get());
    EXPECT_TRUE(own->isKeywordEnabled(RichText::kClipKeyword));
    // The overlap in the world is (-1, 1)..(1, 3). Less the label's position (0, 3) it becomes
    // (-1, -2)..(1, 0).
    EXPECT_EQ(own->getVector("_ClipRect"), glm::vec4(-1, -2, 1, 0));  // label space: the overlap
}

TEST_F(GroupTest, RichTextClipOfZeroIsNotWrittenTheFirstTime) {
    // A zone of no size at the label's centre: the overlap is exactly (0, 0, 0, 0). The member
    // runs its first frame before the group (whose refresh would first see it without a group).
    SceneObject* zone = world.createObject("Group");
    SceneObject* label = world.createObject("Label", zone);
    auto* text = label->addComponent<RichText>();
    text->rectSize = {2, 2};
    text->setFontSharedMaterial(std::make_shared<Material>(contentShader("text")));
    label->addComponent<CurveRichTextMasked>();
    // Added after the label's components so that the label runs first. The area is left at its
    // default, which is what gives the zone no size.
    zone->addComponent<CurveGroup>()->m_curveRadius = 10;
    world.runFrame();
    world.runFrame();
    ASSERT_TRUE(text->fontMaterial());
    // Asks whether the key is stored at all, which is a different question from whether its value
    // is zero.
    EXPECT_FALSE(text->fontMaterial()->values().has("_ClipRect"));
}

// Items receive the mask through their property block and skeletons through their own material.
// The mask keeps a separate list for each kind, and adding a listed item again does not lengthen
// the list.
TEST_F(GroupTest, AlphaMaskListsOnlyGrowAndFeedEveryMember) {
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 20, {10, 10});
    auto tex = solid(64, 64, {255, 255, 255, 255});
    auto s = sprite(tex, {0, 0, 64, 64}, {0, 0, 64, 64});
    CurveItem* maskItem = addItem("Mask", g->sceneObject(), s, {2, 2});
    auto* mask = maskItem->sceneObject()->addComponent<CurveAlphaMask>();
    CurveItem* a = addItem("A", maskItem->sceneObject(), s);
    SceneObject* so = world.createObject("Skeleton", maskItem->sceneObject());
    so->addComponent<MeshFilter>();
    so->addComponent<MeshRenderer>();
    auto* skeleton = so->addComponent<CurveSkeleton>();
    world.runFrame();
    // Only A is listed: the item on the mask's own object does not count as one of its children.
    ASSERT_EQ(mask->m_curveItemChildrenList.size(), 1u);
    ASSERT_EQ(mask->m_curveSkeletonChildrenList.size(), 1u);
    EXPECT_TRUE(skeleton->m_material->isKeywordEnabled("HAS_ALPHAMASK"));
    // Both members registered themselves during the frame, so these calls offer the mask members
    // it already has.
    mask->AddCurveChild(a);
    mask->AddCurveSkeletonChild(skeleton);
    EXPECT_EQ(mask->m_curveItemChildrenList.size(), 1u);

    PropertyBlock b;
    a->GetPropertyBlock(b);
    EXPECT_EQ(b.getTexture("_AlphaMask"), tex.get());
    EXPECT_EQ(skeleton->m_material->getTexture("_AlphaMask"), tex.get());
    EXPECT_EQ(skeleton->m_material->textureScale("_AlphaMask"), glm::vec2(0.5f, 0.5f));  // 2 units over the texture

    Object::destroyImmediate(a->sceneObject());
    world.runFrame();  // a destroyed member is skipped, and stays listed
    EXPECT_EQ(mask->m_curveItemChildrenList.size(), 1u);
    // The pool is keyed by array length, and corners are arrays of two points. A single spare
    // after two frames means that the same array was used again and not a new one each time.
    EXPECT_EQ(maskItem->mVector3Pool->mPoolDic[2].size(), 1u);  // the corners went back
}

}  // namespace
}  // namespace curvetest
