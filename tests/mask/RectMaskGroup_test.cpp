// Rect mask groups: the rectangle, when members are refreshed, membership and switching, and the
// values the sprite member hands its shader.
#include "MaskFixture.h"
#include "host/render/mask/CustomerRectMaskGroup.h"
#include "host/render/mask/CustomerSpriteMasked.h"

namespace masktest {
namespace {

// Counts refreshes.
class CountingMember : public CustomerRectMaskGroupChildren {
public:
    // Compared as differences between two moments, since joining a group may count more than one
    // refresh.
    int refreshes = 0;
    bool orInit() const override { return true; }
    void UpdateMaskGroupClipRect() override { ++refreshes; }
    // Joining waits for the first frame, so a new member belongs to no group until the test has
    // run one.
    void onFirstFrame() override { InitMaskGroup(); }
};

struct Groups : MaskWorld {
    // A group whose mask has world bounds 4 x 2 and sits at (1, 1).
    CustomerRectMaskGroup* group(const char* name, glm::vec3 at = {1, 1, 0}, SceneObject* parent = nullptr) {
        SpriteRenderer* r = spriteAt(name, at, maskSprite(4, 2), parent);
        return r->sceneObject()->addComponent<CustomerRectMaskGroup>();
    }
    CountingMember* member(SceneObject* parent) {
        return world.createObject("member", parent)->addComponent<CountingMember>();
    }
};

TEST_F(Groups, RectangleAndTheSpriteMemberValues) {
    CustomerRectMaskGroup* g = group("group");
    EXPECT_FALSE(g->m_SpriteMask->enabled()) << "the mask is never drawn";
    SpriteRenderer* s = spriteAt("sprite", {0, 0, 0}, maskSprite(8, 8), g->sceneObject());
    s->sceneObject()->addComponent<CustomerSpriteMasked>();
    // A member with no group above it shows what is written when nothing clips: both switches 0, a
    // white mask and a transform covering the whole texture.
    SpriteRenderer* loose = spriteAt("loose", {0, 0, 0}, maskSprite(8, 8));
    loose->sceneObject()->addComponent<CustomerSpriteMasked>();
    world.runFrame();

    const Rect r = g->GetWorldRect();
    expectVec({r.x, r.y, r.width, r.height}, {-1, 0, 4, 2}, "mMaskRect");
    const PropertyBlock& b = s->propertyBlock();
    expectVec(b.getVector("_ClipGroupRect"), {-1, 0, 4, 2}, "_ClipGroupRect");
    EXPECT_EQ(b.getFloat("bUseGroupMask"), 1.0f);
    EXPECT_EQ(s->sharedMaterial()->name(), "default normal materail");

    const PropertyBlock& lb = loose->propertyBlock();
    EXPECT_EQ(lb.getFloat("bUseGroupMask"), 0.0f);
    EXPECT_EQ(lb.getFloat("bUseSoftMask"), 0.0f);
    expectVec(lb.getVector("_AlphaMask_ST"), {1, 1, 0, 0}, "no self soft mask");
    EXPECT_EQ(lb.getTexture("_AlphaMask"), Texture::white().get());
    EXPECT_EQ(lb.getTexture("_MainTex"), loose->sprite()->texture());
}

TEST_F(Groups, MembersRefreshOnlyWhenTheMaskChanges) {
    CustomerRectMaskGroup* g = group("group");
    CountingMember* a = member(g->sceneObject());
    world.runFrame();
    const int afterJoin = a->refreshes;
    EXPECT_GE(afterJoin, 1);
    for (int i = 0; i < 3; ++i) world.runFrame();
    EXPECT_EQ(a->refreshes, afterJoin) << "a still mask refreshes nobody";

    Transform* t = g->m_SpriteMask->transform();
    t->setPosition(t->position() + glm::vec3(5e-6f, 0, 0));  // squared length below the threshold
    world.runFrame();
    EXPECT_EQ(a->refreshes, afterJoin);

    t->setPosition({3, 1, 0});
    // The move puts the left edge at 3 - 4/2 = 1, but the rectangle is cached and worked out anew
    // only in the group's own frame, so the old -1 is still returned.
    const Rect before = g->GetWorldRect();
    EXPECT_EQ(before.x, -1.0f) << "GetWorldRect does not refresh before the group's frame";
    world.runFrame();
    EXPECT_EQ(a->refreshes, afterJoin + 1);
    EXPECT_EQ(g->GetWorldRect().x, 1.0f);

    // Position, scale and rotation are each changed alone, with one refresh expected per change.
    // Doubling x gives a width of 4 * 2 = 8.
    t->setLocalScale({2, 1, 1});
    world.runFrame();
    EXPECT_EQ(a->refreshes, afterJoin + 2);
    EXPECT_EQ(g->GetWorldRect().width, 8.0f);

    t->setLocalEulerAngles({0, 0, 90});
    world.runFrame();
    EXPECT_EQ(a->refreshes, afterJoin + 3);
    // A quarter turn swaps the sides of the 8 x 2 mask, giving bounds 2 wide and 8 high; the
    // rotation is computed in floating point, hence the tolerance.
    EXPECT_NEAR(g->GetWorldRect().width, 2.0f, 1e-4f) << "rotated: the rectangle stays axis-aligned";
}

TEST_F(Groups, ReparentingMovesAFollowingMemberBetweenGroups) {
    CustomerRectMaskGroup* a = group("A");
    CustomerRectMaskGroup* b = group("B", {10, 1, 0});
    CountingMember* m = member(a->sceneObject());
    world.runFrame();
    ASSERT_EQ(m->m_RectMaskGroup.get(), a);
    const int before = m->refreshes;

    // Takes effect inside setParent, with no frame in between: the member leaves A's list, goes to
    // the end of B's and is refreshed once, not once for each group.
    m->sceneObject()->setParent(b->sceneObject());
    EXPECT_EQ(m->m_RectMaskGroup.get(), b);
    EXPECT_TRUE(std::none_of(a->mChildrenList->begin(), a->mChildrenList->end(), [&](auto& r) { return r == m; }));
    EXPECT_EQ(b->mChildrenList->back(), m);
    EXPECT_EQ(m->refreshes, before + 1);
}

TEST_F(Groups, ExplicitGroupsAndTheFollowSwitch) {
    CustomerRectMaskGroup* a = group("A");
    CustomerRectMaskGroup* b = group("B", {10, 1, 0});
    CountingMember* m = member(a->sceneObject());
    world.runFrame();

    LogCapture log;
    // While the member follows its ancestors an explicit group is refused with a log message
    // asking for m_ValidParentMaskGroup to be set to false. The order is therefore switch first,
    // then group.
    m->SetGroupMask(b);
    EXPECT_TRUE(log.contains("自定义 GroupMask，请设置 m_ValidParentMaskGroup 字段 为 false"));
    EXPECT_EQ(m->m_RectMaskGroup.get(), a) << "a following member keeps its group";

    m->SetValidParentMaskGroup(false);
    EXPECT_EQ(m->m_RectMaskGroup.get(), a) << "writing false leaves it where it is";
    m->SetGroupMask(b);
    EXPECT_EQ(m->m_RectMaskGroup.get(), b);
    EXPECT_EQ(b->mChildrenList->back(), m);

    const int before = m->refreshes;
    m->SetValidParentMaskGroup(false);
    EXPECT_EQ(m->refreshes, before) << "writing the same value does nothing";
    // The member was not moved in the hierarchy and is still a child of A, so following again
    // takes it out of the explicit group B without waiting for a frame.
    m->SetValidParentMaskGroup(true);
    EXPECT_EQ(m->m_RectMaskGroup.get(), a) << "back to its nearest ancestor at once";
}

TEST_F(Groups, DestroyedMembersLeaveTheList) {
    CustomerRectMaskGroup* g = group("group");
    CountingMember* a = member(g->sceneObject());
    CountingMember* b = member(g->sceneObject());
    world.runFrame();
    ASSERT_EQ(g->mChildrenList->size(), 2u);
    Object::destroyImmediate(a->sceneObject());
    // The destroyed member is out of the list at once, yet the flag stays set until
    // UpdateAllMaskChild has run.
    EXPECT_EQ(g->mChildrenList->size(), 1u);
    EXPECT_TRUE(g->bChildrenLost);
    g->UpdateAllMaskChild();
    EXPECT_FALSE(g->bChildrenLost);
    EXPECT_EQ(g->mChildrenList->front(), b);

    g->RemoveMaskChild(nullptr);
    EXPECT_TRUE(g->bChildrenLost) << "a missing child only schedules a purge";
    // Null adds no entry, so the list still holds just b.
    g->AddMaskChild(nullptr);
    EXPECT_EQ(g->mChildrenList->size(), 1u);
}

}  // namespace
}  // namespace masktest
