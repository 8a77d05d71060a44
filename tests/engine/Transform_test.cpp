// Transforms under rotation and non-uniform scale, re-parenting, and the engine's deep copy.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Positions, rotations and scales are set on small trees, and the resulting points, directions and
// copies are compared with values worked out by hand. This helper compares vectors component by
// component with an absolute tolerance, since rotations leave rounding errors that exact equality
// would trip over. The fixture makes its world current before a test creates objects. The last
// part registers a component's fields by name, so that the deep copy can be checked for values,
// references and the moment its hooks run.
void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct TransformTest : ::testing::Test {
    World world;
    void SetUp() override { world.makeCurrent(); }
};

TEST_F(TransformTest, WorldLocalRoundTripsUnderRotationAndNonUniformScale) {
    auto* a = world.createObject("a");
    auto* b = world.createObject("b", a);
    auto* c = world.createObject("c", b);
    a->transform()->setLocalPosition({1, 2, 3});
    a->transform()->setLocalEulerAngles({10, 45, 30});
    a->transform()->setLocalScale({2, 1, 0.5f});
    b->transform()->setLocalPosition({-4, 0, 1});
    b->transform()->setLocalEulerAngles({0, -90, 15});
    b->transform()->setLocalScale({1, 3, 1});
    c->transform()->setLocalPosition({0.5f, 0.25f, -2});
    const glm::vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {3, -7, 11}, {-0.5f, 100, 2}};
    for (auto p : points) {
        // The sum serves as a label for the point: 0, 1, 7 and 101.5 are all different.
        SCOPED_TRACE(p.x + p.y + p.z);
        expectNear(c->transform()->inverseTransformPoint(c->transform()->transformPoint(p)), p);
        // Both directions are checked, because a mapping could undo the other in one order and
        // still fail in the reverse.
        expectNear(c->transform()->transformPoint(c->transform()->inverseTransformPoint(p)), p);
    }
    // Per axis that is 2*1*1, 1*3*1 and 0.5*1*1; the rotations in between don't enter into it.
    expectNear(c->transform()->lossyScale(), {2, 3, 0.5f});  // the product of the scales on the path
    expectNear(a->transform()->lossyScale(), {2, 1, 0.5f});
}

TEST_F(TransformTest, ReparentingKeepsOrReplacesTheWorldPlacement) {
    auto* p = world.createObject("p");
    p->transform()->setLocalPosition({10, 0, 0});
    p->transform()->setLocalEulerAngles({0, 90, 0});
    auto* o = world.createObject("o");
    o->transform()->setLocalPosition({1, 2, 3});
    // With true the world position stays and the local one has to be recomputed; with false, as
    // for o2 below, the local one stays.
    o->setParent(p, true);
    expectNear(o->transform()->position(), {1, 2, 3});
    auto* o2 = world.createObject("o2");
    o2->transform()->setLocalPosition({1, 2, 3});
    o2->setParent(p, false);
    expectNear(o2->transform()->localPosition(), {1, 2, 3});
    // The quarter turn takes x to -z and z to x, so (1, 2, 3) becomes (3, 2, -1), and p's offset
    // makes it (13, 2, -1).
    expectNear(o2->transform()->position(), p->transform()->transformPoint({1, 2, 3}));
}

TEST_F(TransformTest, DirectionsAreLeftHanded) {
    auto* o = world.createObject("o");
    o->transform()->setLocalEulerAngles({0, 90, 0});
    expectNear(o->transform()->forward(), {1, 0, 0});
    expectNear(o->transform()->right(), {0, 0, -1});
    expectNear(o->transform()->up(), {0, 1, 0});
}

TEST_F(TransformTest, FindsDescendantsByPath) {
    auto* a = world.createObject("a");
    auto* b = world.createObject("b", a);
    auto* c = world.createObject("c", b);
    EXPECT_EQ(a->find("b/c"), c);
    EXPECT_EQ(a->find("b"), b);
    // Each part of a path names a direct child; a grandchild isn't found by its bare name.
    EXPECT_EQ(a->find("c"), nullptr);
    EXPECT_EQ(a->find("b/x"), nullptr);
}

// A registered component with a plain field and a reference, for the copy.
struct Holder : Component {
    SLOT_CLASS(Holder)
public:
    int64_t mCount = 0;
    std::string mLabel;
    Ref<SceneObject> mTarget;
    // Not registered as a field below. The -1 shows that the hook hasn't run, as no count used
    // here is negative.
    int64_t countAtCreate = -1;
    void onCreated() override { countAtCreate = mCount; }
};

const ClassInfo& Holder::staticClass() {
    // Built once, on the first call, and returned by reference ever after, so the class
    // description has a single address.
    static const ClassInfo& c = ClassBuilder<Holder>("TestHolder")
                                    .base<Component>()
                                    .field("mCount", &Holder::mCount)
                                    .field("mLabel", &Holder::mLabel)
                                    .field("mTarget", &Holder::mTarget)
                                    .done();
    return c;
}

TEST_F(TransformTest, InstantiateCopiesTreeFieldsAndRemapsInnerReferences) {
    auto* outside = world.createObject("outside");
    auto* root = world.createObject("root");
    root->transform()->setLocalPosition({5, 0, 0});
    auto* kid = world.createObject("kid", root);
    kid->setTag("Kid");
    auto* off = world.createObject("off", root);
    off->setActive(false);
    auto* h = root->addComponent<Holder>();
    h->mCount = 7;
    h->mLabel = "金币 <color=#ff0>x</color>";
    h->mTarget = kid;
    auto* h2 = kid->addComponent<Holder>();
    // This target is not under root, so the copy has to keep pointing at the original object.
    h2->mTarget = outside;

    SceneObject* copy = world.instantiate(*root);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, root);
    // The inactive child counts too: a copy that skipped inactive objects would have one child
    // here.
    ASSERT_EQ(copy->children().size(), 2u);
    SceneObject* kidCopy = copy->find("kid");
    ASSERT_NE(kidCopy, nullptr);
    EXPECT_EQ(kidCopy->tag(), "Kid");
    EXPECT_FALSE(copy->find("off")->activeSelf());
    expectNear(copy->transform()->position(), {5, 0, 0});

    auto* hc = copy->getComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(hc->mCount, 7);
    EXPECT_EQ(hc->countAtCreate, 7) << "hooks run after the fields are copied";
    EXPECT_EQ(hc->mLabel, h->mLabel);
    EXPECT_EQ(hc->mTarget.get(), kidCopy) << "a reference into the copied tree points into the copy";
    EXPECT_EQ(kidCopy->getComponent<Holder>()->mTarget.get(), outside) << "outside references stay";
    EXPECT_TRUE(hc->isActiveAndEnabled());
}

}  // namespace
