// Curve items: the strip mesh and its buffers, material choice, the values handed to the
// shader, the alpha-mask area, and what is refused.
#include "CurveFixture.h"

#include <functional>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "host/render/curve/CurveAlphaMask.h"
#include "host/render/curve/CurveBend.h"

namespace curvetest {
namespace {

struct CurveItemTest : CurveWorld {
    // Twice as tall as wide, so a mix-up of width and height in the texture coordinates changes
    // the results.
    std::shared_ptr<Texture> tex = solid(128, 256, {255, 255, 255, 255});
    // A 64-pixel-tall stored part inside a 128-pixel-tall full rectangle, 32 pixels up.
    std::shared_ptr<Sprite> tall = sprite(tex, {0, 0, 64, 128}, {0, 32, 64, 64});
};

// Follows one strip from sprite to mesh, then gives the same item a sprite that needs fewer rows.
// The item's buffers do not shrink, so the segment count and not a buffer's length tells how much
// of them is in use.
TEST_F(CurveItemTest, StripOfTheWorkedExampleAndBuffersKeptForASmallerSprite) {
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 20, {10, 10});
    CurveItem* item = addItem("Item", g->sceneObject(), tall, {2, 5});
    world.runFrame();

    EXPECT_EQ(item->m_segmentCount, 3);  // hv = 5 * 64 / 128 = 2.5, rows at most 20 / 20 apart
    // Three segments need four rows of two vertices, and each segment takes two triangles, or six
    // indices.
    ASSERT_EQ(item->verts.size(), 8u);
    ASSERT_EQ(item->uvs.size(), 8u);
    ASSERT_EQ(item->indices.size(), 18u);
    // The stored part starts 32 of 128 pixels up the full rectangle, so the strip starts at -2.5 +
    // 1.25 = -1.25 and, being 2.5 tall, ends at 1.25.
    const float bottom = -2.5f + 5.0f * 32 / 128;
    const float rows[] = {bottom, bottom + 5.0f / 6, bottom + 10.0f / 6, bottom + 2.5f};
    // Even vertices are the left column and odd ones the right, with rows counted from the bottom.
    // The texture's v runs from 32/256 = 0.125 to 0.375 in equal thirds.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(item->verts[size_t(2 * i)].y, rows[i]) << "row " << i;
        EXPECT_EQ(item->verts[size_t(2 * i)].x, -1.0f);
        EXPECT_EQ(item->verts[size_t(2 * i + 1)].x, 1.0f);
        // The strip itself is stored flat; the vertices hold no bend.
        EXPECT_EQ(item->verts[size_t(2 * i)].z, 0.0f);
        EXPECT_FLOAT_EQ(item->uvs[size_t(2 * i)].y, 64.0f * float(i) / 256 / 3 + 32.0f / 256) << "row " << i;
        EXPECT_EQ(item->uvs[size_t(2 * i + 1)].x, 64.0f / 128);
    }
    // Segment i uses 2i, 2i+2, 2i+1 and then 2i+1, 2i+2, 2i+3. Both triangles go round the same
    // way, and neighbouring segments share a row.
    EXPECT_EQ(item->indices, (std::vector<int>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7}));
    EXPECT_EQ(item->mesh->triangles, item->indices);

    // Half the visible height: two segments; the longer buffers keep their lengths.
    const std::vector<int> before = item->indices;
    // Now 32 of 128 pixels are stored, so the visible height is 5 * 32 / 128 = 1.25. With rows at
    // most 1 apart that takes two segments.
    item->m_mainSprite = sprite(tex, {0, 0, 64, 128}, {0, 32, 64, 32});
    item->UpdateMaskGroupClipRect();
    EXPECT_EQ(item->m_segmentCount, 2);
    ASSERT_EQ(item->verts.size(), 8u);
    // Two segments use three rows, vertices 0 to 5. The last two are left over and reset, so no
    // stale position of the taller strip remains.
    EXPECT_EQ(item->verts[6], glm::vec3(0));
    EXPECT_EQ(item->verts[7], glm::vec3(0));
    EXPECT_EQ(item->uvs[7], glm::vec2(0));
    // The index buffer still holds the third segment, which is why the mesh must be given only its
    // first 2 * 6 entries.
    EXPECT_EQ(item->indices, before);
    // The mesh draws only the used segments: a left-over one would join the top row to the
    // zeroed vertices at the item's centre.
    EXPECT_EQ(item->mesh->triangles, std::vector<int>(before.begin(), before.begin() + 12));
    // The mesh takes the whole vertex buffer, left-over vertices included; the triangle list alone
    // limits what is drawn.
    EXPECT_EQ(item->mesh->vertices.size(), 8u);
}

// No frame runs here, so both results have to come straight from the transform and m_size.
TEST_F(CurveItemTest, WorldRectAndCornersFollowPositionAndScale) {
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 20, {10, 10});
    CurveItem* item = addItem("Item", g->sceneObject(), tall, {3, 4}, {1, 2, 7});
    item->transform()->setLocalScale({2, 2, 1});
    // Size (3, 4) at scale 2 is (6, 8) in the world; centred on (1, 2) it starts at (-2, -2).
    EXPECT_EQ(item->worldRect(), (Rect{-2, -2, 6, 8}));
    std::vector<glm::vec3> c = item->worldCorners();
    ASSERT_EQ(c.size(), 2u);
    // Two opposite corners, lower first, both at the item's own z of 7.
    EXPECT_EQ(c[0], glm::vec3(-2, -2, 7));
    EXPECT_EQ(c[1], glm::vec3(4, 6, 7));
    // The array is moved into the pool, so c must not be read after this line. The pool files it
    // under its length, 2.
    item->mVector3Pool->recycle(std::move(c));
    EXPECT_EQ(item->mVector3Pool->mPoolDic[2].size(), 1u);
}

// Without an alpha mask, items of one blend option share a single material, so a change made to it
// for one item would show on the others. The unnamed option 2 falls back to the normal default.
TEST_F(CurveItemTest, DefaultMaterialsByBlendOption) {
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 20, {10, 10});
    // Holds the address of the static pointer and not a copy. The table is filled before Build
    // runs, and a copy would keep whatever the static held at that moment.
    struct Case { BlendOption option; int src, dst; std::shared_ptr<Material>* shared; };
    const Case cases[] = {{BlendOption::Normal, 1, 10, &CurveItem::m_defaultNormalMaterial},
                          {BlendOption::Addictive, 1, 1, &CurveItem::m_defaultAddictiveMaterial},
                          {BlendOption::Lighten, 2, 1, &CurveItem::m_defaultLightenMaterial},
                          {BlendOption(2), 1, 10, &CurveItem::m_defaultNormalMaterial}};
    for (const Case& c : cases) {
        // Two items per option, because sharing can only be seen by comparing the materials of
        // two.
        CurveItem* a = addItem("A", g->sceneObject(), tall);
        CurveItem* b = addItem("B", g->sceneObject(), tall);
        a->blendOption = b->blendOption = c.option;
        a->Build();
        b->Build();
        SCOPED_TRACE(int(c.option));
        ASSERT_TRUE(a->sharedMaterial());
        EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());  // items share their default
        EXPECT_EQ(a->sharedMaterial(), c.shared->get());
        EXPECT_EQ(a->sharedMaterial()->shader()->name(), "Customer/CurveItem");
        EXPECT_EQ(a->sharedMaterial()->renderQueue(), 3000);
        EXPECT_FALSE(a->sharedMaterial()->isKeywordEnabled("HAS_ALPHAMASK"));
        EXPECT_EQ(a->sharedMaterial()->getInt("_SrcBlend"), c.src);
        EXPECT_EQ(a->sharedMaterial()->getInt("_DstBlend"), c.dst);
    }
    // An authored material replaces the default as it is.
    auto authored = std::make_shared<Material>(contentShader("sprite-unlit"));
    CurveItem* d = addItem("D", g->sceneObject(), tall);
    d->m_material = authored;
    d->Build();
    // Compared by address: outside a mask the item uses the authored material itself and not a
    // copy.
    EXPECT_EQ(d->sharedMaterial(), authored.get());
}

// Below an alpha mask an item cannot use the shared default, since its material needs the mask
// keyword. This covers the item's own material, the registration that goes with it, the authored
// copy that does not register, and the item on the mask's object.
TEST_F(CurveItemTest, UnderAnAlphaMaskItemsGetTheirOwnMaterialAndRegisterOnce) {
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 20, {10, 10});
    SceneObject* maskObject = world.createObject("Mask", g->sceneObject());
    maskObject->addComponent<MeshFilter>();
    maskObject->addComponent<MeshRenderer>();
    auto* mask = maskObject->addComponent<CurveAlphaMask>();
    // This item sits on the same object as the mask, so it is the mask's own image and not one of
    // its children.
    auto* self = maskObject->addComponent<CurveItem>();
    self->m_mainSprite = tall;

    CurveItem* unnamed = addItem("Blend2", maskObject, tall);
    unnamed->blendOption = BlendOption(2);
    unnamed->Build();
    // Built twice on purpose: the second Build must not put the item into the mask's list again.
    unnamed->Build();
    Material* own = unnamed->sharedMaterial();
    ASSERT_TRUE(own);
    EXPECT_NE(own, CurveItem::m_defaultNormalMaterial.get());
    EXPECT_TRUE(own->isKeywordEnabled("HAS_ALPHAMASK"));
    EXPECT_EQ(own->renderQueue(), 3000);
    // Outside a mask option 2 gets the factors of Normal. Here it gets none, so the keys must be
    // missing, not merely hold some default.
    EXPECT_FALSE(own->values().has("_SrcBlend"));  // the shader's own blend settings
    EXPECT_FALSE(own->values().has("_DstBlend"));
    ASSERT_EQ(mask->m_curveItemChildrenList.size(), 1u);
    EXPECT_EQ(mask->m_curveItemChildrenList[0].get(), unnamed);

    CurveItem* lighten = addItem("Lighten", maskObject, tall);
    lighten->blendOption = BlendOption::Lighten;
    lighten->Build();
    // A named option does write its factors, the same 2 and 1 as the shared Lighten material.
    EXPECT_EQ(lighten->sharedMaterial()->getInt("_SrcBlend"), 2);
    EXPECT_EQ(lighten->sharedMaterial()->getInt("_DstBlend"), 1);
    EXPECT_EQ(mask->m_curveItemChildrenList.size(), 2u);

    // An authored material is copied at queue 3000; that item does not register.
    auto authored = std::make_shared<Material>(contentShader("curve-item"));
    // Any queue other than 3000 would do; it lets the check below tell a queue set on the copy
    // from one that was merely copied.
    authored->setRenderQueue(2000);
    CurveItem* copied = addItem("Copied", maskObject, tall);
    copied->m_material = authored;
    copied->Build();
    ASSERT_TRUE(copied->sharedMaterial());
    EXPECT_NE(copied->sharedMaterial(), authored.get());
    EXPECT_EQ(copied->sharedMaterial()->renderQueue(), 3000);
    // The copy does not get the mask keyword, which goes with its item not being in the mask's
    // list.
    EXPECT_FALSE(copied->sharedMaterial()->isKeywordEnabled("HAS_ALPHAMASK"));
    EXPECT_EQ(mask->m_curveItemChildrenList.size(), 2u);

    // The mask's own item draws exactly when showMask is set.
    self->Build();
    EXPECT_FALSE(maskObject->getComponent<MeshRenderer>()->enabled());
    mask->showMask = true;
    self->Build();
    EXPECT_TRUE(maskObject->getComponent<MeshRenderer>()->enabled());
}

// The setters may be called before the item is ready. Colour and sorting order are kept until
// then, while a centre or mask area given too early has no lasting effect.
TEST_F(CurveItemTest, BlockValuesAndWhatWaitsForInit) {
    CurveGroup* g = addGroup("Group", {5, 2, 1}, 10, {4, 6});
    CurveItem* item = addItem("Item", g->sceneObject(), tall);
    // Before Init only the colour is stored; nothing reaches the renderer.
    item->setAlpha(0.5f);
    item->setCenter({9, 9, 9});
    item->setSortingOrder(7);
    item->SetMaskArea({0, 0, 0}, {1, 1, 0}, tall.get());
    item->UpdateMaskGroupClipRect();
    // Starts empty and must still be empty after the item has been asked to fill it.
    PropertyBlock probe;
    item->GetPropertyBlock(probe);
    EXPECT_TRUE(probe.isEmpty());
    EXPECT_EQ(item->m_color, glm::vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(item->sharedMaterial(), nullptr);
    auto* renderer = item->sceneObject()->getComponent<MeshRenderer>();
    EXPECT_FALSE(renderer->hasPropertyBlock());
    // The order 7 is held back by the item, not lost: the renderer has it after the first frame.
    EXPECT_EQ(renderer->sortingOrder, 0);

    world.runFrame();
    EXPECT_EQ(renderer->sortingOrder, 7);
    item->GetPropertyBlock(probe);
    // The group's centre with z 1 + 10 = 11, and not the (9, 9, 9) passed before Init.
    EXPECT_EQ(probe.getVector("_Center"), glm::vec4(5, 2, 11, 1));
    EXPECT_FLOAT_EQ(probe.getFloat("_AreaWidth"), 4);
    EXPECT_FLOAT_EQ(probe.getFloat("_AreaHeight"), 6);
    EXPECT_EQ(probe.getColor("_Color"), glm::vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(probe.getTexture("_MainTex"), tex.get());

    item->setCenter({1, 2, 3});
    item->setColor({1, 0, 0, 1});
    item->GetPropertyBlock(probe);
    EXPECT_EQ(probe.getVector("_Center"), glm::vec4(1, 2, 3, 1));
    EXPECT_EQ(probe.getColor("_Color"), glm::vec4(1, 0, 0, 1));
    // A value another component put in the block survives the item's next write.
    probe.setFloat("_Hue", 0.25f);
    // The item has to read the renderer's block, change its own values and write it back. Starting
    // from an empty block on each write would drop _Hue.
    item->SetPropertyBlock(probe);
    item->setAlpha(1);
    item->GetPropertyBlock(probe);
    EXPECT_FLOAT_EQ(probe.getFloat("_Hue"), 0.25f);
}

// The mask texture point of a local position, from the block's scale and offset.
glm::vec2 maskPoint(const PropertyBlock& b, glm::vec2 p) {
    // The first two components scale and the last two shift, so a test can check where points land
    // without fixing the four numbers.
    const glm::vec4 st = b.getVector("_AlphaMask_ST");
    return p * glm::vec2(st) + glm::vec2(st.z, st.w);
}

// The corners come in world space but the shader value works on local positions, so the item's
// place and scale have to be undone first. The item is moved and scaled here so that leaving out
// either step gives wrong points.
TEST_F(CurveItemTest, MaskAreaMapsTheMaskRectangleOntoItsSpriteEvenReversed) {
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 20, {10, 10});
    CurveItem* item = addItem("Item", g->sceneObject(), tall, {1, 1}, {1, 1, 0});
    item->transform()->setLocalScale({2, 2, 1});
    world.runFrame();
    // Mask sprite stored at (16, 32)..(80, 96) of a 128 x 256 texture.
    auto maskSprite = sprite(tex, {0, 0, 96, 128}, {16, 32, 64, 64});
    item->SetMaskArea({-1, -1, 0}, {3, 5, 0}, maskSprite.get());  // local (-1, -1)..(1, 2)
    PropertyBlock b;
    // World (-1, -1) less the position (1, 1), over the scale 2, is local (-1, -1). Two local
    // units in x then cover 0.125 to 0.625 of the texture, a scale of 0.25 with an offset of
    // 0.375.
    item->GetPropertyBlock(b);
    EXPECT_EQ(b.getVector("_AlphaArea"), glm::vec4(16.f / 128, 32.f / 256, 80.f / 128, 96.f / 256));
    EXPECT_EQ(b.getTexture("_AlphaMask"), tex.get());
    const glm::vec2 lo = maskPoint(b, {-1, -1}), hi = maskPoint(b, {1, 2});
    EXPECT_NEAR(lo.x, 16.f / 128, 1e-6);
    EXPECT_NEAR(lo.y, 32.f / 256, 1e-6);
    EXPECT_NEAR(hi.x, 80.f / 128, 1e-6);
    EXPECT_NEAR(hi.y, 96.f / 256, 1e-6);

    // A mirrored mask hands its corners reversed in x: the mapping mirrors with it.
    item->SetMaskArea({3, -1, 0}, {-1, 5, 0}, maskSprite.get());
    item->GetPropertyBlock(b);
    // The corner passed first still lands on the sprite's left edge: world x 3 is local 1 and maps
    // to 0.125, so the x scale is now -0.25.
    EXPECT_NEAR(maskPoint(b, {1, -1}).x, 16.f / 128, 1e-6);
    EXPECT_NEAR(maskPoint(b, {-1, -1}).x, 80.f / 128, 1e-6);

    // A mask of no size hides everything instead of dividing by zero.
    item->SetMaskArea({1, 1, 0}, {1, 5, 0}, maskSprite.get());
    item->GetPropertyBlock(b);
    // Both corners have x 1, so the width is 0. An ordinary point of the item must then land left
    // of or below the mask's area, where nothing shows.
    const glm::vec2 p = maskPoint(b, {0.3f, 0.7f});
    const glm::vec4 area = b.getVector("_AlphaArea");
    EXPECT_TRUE(p.x < area.x || p.y < area.y);
    // A division by the zero width would leave infinity or NaN here, and comparisons with NaN
    // would not say why the item vanished.
    EXPECT_TRUE(std::isfinite(b.getVector("_AlphaMask_ST").x));
}

// Covers the two inputs that allow no strip, a radius not above zero and no visible height. The
// item must end up with an empty triangle list and one log line, however often it is refreshed in
// that state.
TEST_F(CurveItemTest, RefusedGeometryDrawsNothingAndSaysWhyOnce) {
    LogCapture log;
    // The radius also sets the spacing of the rows, so 0 would leave no spacing to divide the
    // height by.
    CurveGroup* g = addGroup("FlatGroup", {0, 0, 0}, 0, {10, 10});
    CurveItem* item = addItem("Item", g->sceneObject(), tall, {2, 5});
    world.runFrame();
    world.runFrame();
    // A third refresh after two frames; the count of 1 below shows that the report is not
    // repeated.
    item->UpdateMaskGroupClipRect();
    EXPECT_EQ(log.count("CurveGroup 'FlatGroup': m_curveRadius is 0.000000; a curve needs a radius above zero, so its members draw nothing"), 1u);
    EXPECT_TRUE(item->mesh->triangles.empty());

    // Fixed: it draws; a later bad radius is reported again.
    g->m_curveRadius = 20;
    world.runFrame();
    // Radius 20 gives the three segments of the worked example again, at six indices each.
    EXPECT_EQ(item->mesh->triangles.size(), 18u);
    g->m_curveRadius = -1;
    world.runFrame();
    EXPECT_TRUE(item->mesh->triangles.empty());
    // The good radius in between ended the first report's silence, so the same group may speak up
    // again with the new value.
    EXPECT_TRUE(log.containsSubstring("CurveGroup 'FlatGroup': m_curveRadius is -1.000000"));

    // No visible height: no segment to divide by.
    g->m_curveRadius = 20;
    item->m_size = {2, 0};
    world.runFrame();
    // The item's height has now been refused in the frame and again in this call, and the reports
    // are still expected to number one.
    item->UpdateMaskGroupClipRect();
    EXPECT_TRUE(item->mesh->triangles.empty());
    EXPECT_EQ(item->m_segmentCount, 0);
    size_t reports = 0;
    // The comparison adds 1 for a matching line and 0 otherwise, so this counts lines and not just
    // whether one exists.
    for (const auto& t : log.texts()) reports += t.find("has no visible height") != std::string::npos;
    EXPECT_EQ(reports, 1u);
}

// The vertices are flat and the bend comes later, so bounds taken from the vertices alone would
// miss the part that turns away and the strip could be culled while still in view. The item is at
// the origin, so its local space and the world agree here.
TEST_F(CurveItemTest, BoundsHoldTheBentStrip) {
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 2, {10, 10});
    CurveItem* item = addItem("Item", g->sceneObject(), tall, {2, 5});
    world.runFrame();
    const RenderBounds b = item->mesh->bounds();
    const glm::vec3 axis = g->axisPoint();
    for (const glm::vec3& v : item->verts) {
        const glm::vec3 bent = CurveBend::Bend(v, axis);
        EXPECT_TRUE(b.contains(bent)) << bent.y << " " << bent.z;
        // The flat vertices have to lie in the box too, not only their bent places.
        EXPECT_TRUE(b.contains(v));
    }
    // Half the visible height is 1.25, which on radius 2 is an angle of 0.625. The ends therefore
    // lie 2 - 2 * cos(0.625), about 0.378, behind the front.
    EXPECT_NEAR(b.max().z, 2 - 2 * std::cos(1.25f / 2), 1e-4);  // the ends turn away, behind the flat plane
}

// The bent strip's box in the item's space, from many points along each column bent one by
// one: what the item's own bounds must hold, and come close to.
RenderBounds sampledBentBox(CurveItem& item, glm::vec3 axis) {
    // The bend turns about an axis in the world. Each point goes out through this matrix, is bent
    // there and comes back through the inverse, which matters as soon as the item is moved, scaled
    // or turned.
    const glm::mat4& toWorld = item.transform()->localToWorldMatrix();
    const glm::mat4 toLocal = glm::inverse(toWorld);
    // Counted from the segments and not from verts.size(), because the buffer can be longer than
    // the strip and end in zeroed vertices.
    const size_t rows = size_t(item.m_segmentCount) + 1;
    const glm::vec3 b0 = item.verts[0], b1 = item.verts[1], t0 = item.verts[2 * rows - 2], t1 = item.verts[2 * rows - 1];
    glm::vec3 lo = b0, hi = b0;
    // Sampled finely because an extreme can lie between two rows: a strip across the front is
    // nearest in its middle, not at an end.
    for (int i = 0; i <= 400; ++i)
        for (const auto& [from, to] : {std::pair{b0, t0}, std::pair{b1, t1}}) {
            const glm::vec3 p = glm::mix(from, to, float(i) / 400);
            const glm::vec3 bent = glm::vec3(toLocal * glm::vec4(CurveBend::Bend(glm::vec3(toWorld * glm::vec4(p, 1)), axis), 1));
            // The flat point is taken in as well, so the expected box covers both the flat and the
            // bent strip.
            lo = glm::min(lo, glm::min(p, bent)), hi = glm::max(hi, glm::max(p, bent));
        }
    return RenderBounds::fromMinMax(lo, hi);
}

// Moving, turning or scaling an item changes where it lies on the drum but not its flat strip. The
// vertices must stay as they are while the bounds are worked out again for each new place.
TEST_F(CurveItemTest, AMoveKeepsTheStripAndItsBoundsFollowTheBend) {
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 2, {10, 10});
    // A parent to carry the turn and scale, so the item's own position is turned and scaled along
    // with it.
    SceneObject* column = world.createObject("Column", g->sceneObject());
    CurveItem* item = addItem("Item", column, tall, {2, 5});
    world.runFrame();
    const std::vector<glm::vec3> verts = item->mesh->vertices;
    const std::vector<glm::vec2> uvs = item->mesh->uv;
    auto* renderer = item->sceneObject()->getComponent<MeshRenderer>();
    struct Case {
        const char* what;
        glm::vec3 at;
        // No turn; the quaternion's w comes first. Cases that leave out turn and scale differ in
        // position only.
        glm::quat turn = glm::quat(1, 0, 0, 0);
        glm::vec3 scale{1};
    };
    const float pi = 3.14159265f;
    // On radius 2 a quarter turn is an arc of 2 * pi / 2, about 3.14, and half a turn is about
    // 6.28, so y 9 lies past the back. At z 0.8 the distance to the axis shrinks to 1.2.
    const Case cases[] = {
        {"across the front", {0, 0.3f, 0}},
        {"across the top", {1, 2 * pi / 2, 0}},
        {"across the bottom", {0, -2 * pi / 2 + 0.5f, 0}},
        {"past the back, held there", {0, 9, 0}},
        {"nearer the axis", {0, 1, 0.8f}},
        {"scaled", {0, 1.2f, 0}, glm::quat(1, 0, 0, 0), {1.5f, 0.5f, 2}},
        {"turned about z", {0.5f, 1, 0}, glm::angleAxis(0.4f, glm::vec3(0, 0, 1))},
        {"tilted about x", {0, -1, 0}, glm::angleAxis(0.3f, glm::vec3(1, 0, 0))},
    };
    // Each case sets rotation, scale and position, so nothing carries over from the one before.
    for (const Case& c : cases) {
        column->transform()->setLocalRotation(c.turn);
        column->transform()->setLocalScale(c.scale);
        item->transform()->setLocalPosition(c.at);
        item->UpdateMaskGroupClipRect();
        EXPECT_EQ(item->mesh->vertices, verts) << c.what;
        EXPECT_EQ(item->mesh->uv, uvs) << c.what;
        const RenderBounds want = sampledBentBox(*item, g->axisPoint()), got = item->mesh->bounds();
        for (int k = 0; k < 3; ++k) {
            // Two demands on each side: the box may cut off no more than 1e-4, and it may be at
            // most 2e-3 away from the sampled one. The second keeps a needlessly large box from
            // passing.
            EXPECT_LE(got.min()[k], want.min()[k] + 1e-4f) << c.what << " axis " << k;
            EXPECT_GE(got.max()[k], want.max()[k] - 1e-4f) << c.what << " axis " << k;
            EXPECT_NEAR(got.min()[k], want.min()[k], 2e-3f) << c.what << " axis " << k;
            EXPECT_NEAR(got.max()[k], want.max()[k], 2e-3f) << c.what << " axis " << k;
        }
        // The renderer's world box is the same box carried through the item's transform.
        const RenderBounds world = got.transformed(item->transform()->localToWorldMatrix());
        EXPECT_EQ(renderer->bounds().center, world.center) << c.what;
    }
}

// An item that is refreshed again and again must end up like one built once from the same values.
// Each case changes one input that the strip depends on and compares the old item with a new one.
TEST_F(CurveItemTest, ARebuildRefreshesWhatChangedAsAFreshItemWouldHaveIt) {
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 20, {10, 10});
    CurveItem* item = addItem("Item", g->sceneObject(), tall, {2, 5});
    // Same place, radius and area as the first group, so an item under it should come out the same
    // without sharing the group.
    CurveGroup* other = addGroup("Other", {0, 0, 0}, 20, {10, 10});
    world.runFrame();
    auto* renderer = item->sceneObject()->getComponent<MeshRenderer>();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes add up from case to case. The next symbol alters only the u range, 0.5 to 1,
    // while the positions stay. The smaller drum brings the row spacing from 1 down to 0.2, so
    // more rows are needed than before.
    const Case cases[] = {
        {"the next symbol of the atlas", [&] { item->m_mainSprite = sprite(tex, {64, 0, 64, 128}, {64, 32, 64, 64}); }},
        {"a smaller size", [&] { item->m_size = {1, 2}; }},
        {"a smaller drum", [&] { g->m_curveRadius = other->m_curveRadius = 4; }},
        {"the mesh cleared by someone else", [&] {
             item->mesh->clear();
             item->mesh->apply();
         }},
    };
    for (const Case& c : cases) {
        c.change();
        item->UpdateMaskGroupClipRect();
        CurveItem* fresh = addItem("Fresh", other->sceneObject(), item->m_mainSprite, item->m_size);
        // The new item builds on its first frame; the old one was already refreshed by the direct
        // call.
        world.runFrame();
        EXPECT_EQ(item->m_segmentCount, fresh->m_segmentCount) << c.what;
        // Two vertices per row and one row more than segments. Only these are compared, because
        // the old item may still carry longer buffers from a taller strip.
        const size_t used = size_t(2 * fresh->m_segmentCount + 2);
        ASSERT_GE(item->mesh->vertices.size(), used) << c.what;
        for (size_t i = 0; i < used; ++i) {
            EXPECT_EQ(item->mesh->vertices[i], fresh->mesh->vertices[i]) << c.what << " vertex " << i;
            EXPECT_EQ(item->mesh->uv[i], fresh->mesh->uv[i]) << c.what << " uv " << i;
        }
        EXPECT_EQ(item->mesh->triangles, fresh->mesh->triangles) << c.what;
        EXPECT_EQ(item->mesh->bounds(), fresh->mesh->bounds()) << c.what;
        // Without moving, the renderer still learns the new box.
        EXPECT_EQ(renderer->bounds(), item->mesh->bounds().transformed(item->transform()->localToWorldMatrix())) << c.what;
        // Removed before the next case, so only one new item exists at a time.
        Object::destroyImmediate(fresh->sceneObject());
    }
}

// The renderer's block can be changed or replaced without the item knowing. A refresh must
// therefore not skip a value just because the item has written the same one before.
TEST_F(CurveItemTest, BlockValuesComeBackWhateverHappenedToTheBlock) {
    CurveGroup* g = addGroup("Group", {5, 2, 1}, 10, {4, 6});
    CurveItem* item = addItem("Item", g->sceneObject(), tall);
    world.runFrame();
    auto* renderer = item->sceneObject()->getComponent<MeshRenderer>();
    PropertyBlock probe;
    // Emptied from outside: the next refresh writes every value again.
    item->GetPropertyBlock(probe);
    probe.Clear();
    item->SetPropertyBlock(probe);
    item->UpdateMaskGroupClipRect();
    // Group position (5, 2, 1) with the radius 10 added to z.
    EXPECT_EQ(renderer->propertyBlock().getVector("_Center"), glm::vec4(5, 2, 11, 1));
    EXPECT_EQ(renderer->propertyBlock().getTexture("_MainTex"), tex.get());
    // A centre set by hand lasts until the group's next refresh, which puts the group's back.
    item->setCenter({1, 2, 3});
    EXPECT_EQ(renderer->propertyBlock().getVector("_Center"), glm::vec4(1, 2, 3, 1));
    item->UpdateMaskGroupClipRect();
    EXPECT_EQ(renderer->propertyBlock().getVector("_Center"), glm::vec4(5, 2, 11, 1));
    // The same alpha again after the renderer's block was replaced behind the item's back.
    PropertyBlock bare;
    renderer->setPropertyBlock(bare);
    // The alpha is already 1, so comparing it with the stored colour would find nothing to do; the
    // block lost it and it has to be written all the same.
    item->setAlpha(1);
    EXPECT_EQ(renderer->propertyBlock().getColor("_Color"), glm::vec4(1));
    item->UpdateMaskGroupClipRect();
    // setAlpha need only restore the colour; the zone's values come back with this refresh.
    EXPECT_EQ(renderer->propertyBlock().getFloat("_AreaHeight"), 6);
    // The group moved: the refresh carries the new centre.
    g->transform()->setPosition({0, 0, 0});
    item->UpdateMaskGroupClipRect();
    // No frame ran after the move, so the refresh has to read the group's current place and not
    // one kept from an earlier frame.
    EXPECT_EQ(renderer->propertyBlock().getVector("_Center"), glm::vec4(0, 0, 10, 1));
}

// The collider is flat, as the item is, but the image is drawn rolled around the drum. A ray has
// to be tested against the bent place and against the zone, first through Physics and then through
// the pointer.
TEST_F(CurveItemTest, ThePointerHitsAnItemWhereItIsDrawnOnTheDrum) {
    world.screen().width = 1000;
    // Width and height are equal and the view is 10 units tall, so one unit is 100 pixels both
    // ways.
    world.screen().height = 1000;
    SceneObject* cam = world.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform()->setPosition({0, 0, -10});
    cam->addComponent<Camera>()->orthographicSize = 5;
    // Radius 1, the zone's top at y 1.15. The item's flat strip spans y 1.0 to 1.4 (x -0.2 to
    // 0.2); bent, it is drawn from sin(1.0) = 0.8415 up to where the zone cuts it, sin(1.15) =
    // 0.9128, and nowhere near its flat place.
    CurveGroup* g = addGroup("Group", {0, 0, 0}, 1, {4, 2.3f});
    // The whole rectangle is stored, so the visible height is the full 0.4 and the strip really
    // spans y 1.0 to 1.4.
    auto square = sprite(tex, {0, 0, 64, 64}, {0, 0, 64, 64});
    CurveItem* item = addItem("Item", g->sceneObject(), square, {0.4f, 0.4f}, {0, 1.2f, 0});
    auto* box = item->sceneObject()->addComponent<BoxCollider>();
    // The size of the flat strip with no depth, at the item's flat place; nothing in the test
    // bends it by hand.
    box->size = {0.4f, 0.4f, 0};
    world.runFrame();
    struct Case {
        const char* what;
        glm::vec2 at;
        bool hit;
    };
    // Pairs of points on either side of an edge. The bend leaves x alone, so the right edge stays
    // at 0.2. At y 0.92 the strip goes on, up to sin(1.4) = 0.985, and only the zone's end at
    // 0.9128 makes it a miss.
    const Case cases[] = {
        {"on the bent image", {0, 0.88f}, true},
        {"its flat place", {0, 1.2f}, false},
        {"just inside its bottom edge", {0, 0.845f}, true},
        {"just below it", {0, 0.835f}, false},
        {"just inside the zone's top", {0, 0.905f}, true},
        {"just past the zone's top, on the strip", {0, 0.92f}, false},
        {"just inside its right edge", {0.19f, 0.88f}, true},
        {"just right of it", {0.21f, 0.88f}, false},
    };
    for (const Case& c : cases) {
        const auto found = Physics::of(world).raycast({{c.at.x, c.at.y, -10}, {0, 0, 1}}, 100);
        EXPECT_EQ(found.has_value(), c.hit) << c.what;
        // The hit is read only when there is one and one was expected, so a wrong result is
        // reported by the line above and does not fail again here.
        if (found && c.hit) {
            EXPECT_EQ(found->collider, box) << c.what;
            // Where it met the drum: its front, one radius from the axis.
            EXPECT_NEAR(glm::length(glm::vec2(found->point.y, found->point.z - 1)), 1, 1e-4) << c.what;
        }
    }
    // The pointer's own raycast goes the same way.
    PointerInput& pointer = PointerInput::of(world);
    // One hit and one miss are enough, since the loop above has tried the edges.
    for (const Case& c : {cases[0], cases[1]}) {
        const glm::vec3 screen = Camera::main()->worldToScreenPoint({c.at, 0});
        pointer.setPosition({screen.x, screen.y});
        // The pointer looks for what is under it during the frame, so hovered() is read only
        // afterwards.
        world.runFrame();
        EXPECT_EQ(pointer.hovered(), c.hit ? box : nullptr) << c.what;
    }
}

// Checks the formula alone, without a world or an item. The height above the axis is taken as arc
// length, divided by the distance to the axis to get an angle, and that angle gives the new y and
// z.
TEST(CurveBendFormula, RollsByArcLengthAndUnrolls) {
    // Set off from y 0, so a formula that forgets to measure heights from the axis fails.
    const glm::vec3 axis{0, 1, 10};
    struct Case { glm::vec3 flat, bent; };
    const float pi = 3.14159265f;
    // For the second case the arc 10 * pi / 2 over radius 10 is pi / 2, so y is 1 + 10 * sin = 11
    // and z is 10 - 10 * cos = 10. In the fourth, 100 / 10 is more than pi and is held there,
    // giving z 20. In the last, the radius is 10 - 5 = 5.
    const Case cases[] = {{{3, 1, 0}, {3, 1, 0}},                        // on the centre line: the front
                          {{0, 1 + 10 * pi / 2, 0}, {0, 11, 10}},        // a quarter turn up: above the axis
                          {{0, 1 - 10 * pi / 2, 0}, {0, -9, 10}},        // and down
                          {{0, 1 + 100, 0}, {0, 1, 20}},                 // past half a turn: held at the back
                          {{0, 1 + 5 * pi / 2, 5}, {0, 6, 10}}};         // nearer the axis, a smaller drum
    for (const Case& c : cases) {
        const glm::vec3 b = CurveBend::Bend(c.flat, axis);
        EXPECT_NEAR(b.x, c.bent.x, 1e-4);
        EXPECT_NEAR(b.y, c.bent.y, 1e-4);
        EXPECT_NEAR(b.z, c.bent.z, 1e-4);
    }
    const glm::vec3 p{2, 4, 0};
    // An arc of 3 on radius 10 is an angle of 0.3, bent to about (2, 3.955, 0.447) and back. The
    // way back needs a point less than half a turn round, since everything beyond is held at the
    // same place.
    const glm::vec3 back = CurveBend::Unbend(CurveBend::Bend(p, axis), axis);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    EXPECT_NEAR(back.z, p.z, 1e-4);
}

}  // namespace
}  // namespace curvetest
