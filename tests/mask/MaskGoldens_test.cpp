// Masks drawn: golden images, with probes just inside and just outside every mask and clip edge.
// One world unit is one pixel, so edges fall between pixel centres.
#include "MaskFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/RichText.h"
#include "host/render/mask/CustomerParticleMasked.h"
#include "host/render/mask/CustomerRectMaskGroup.h"
#include "host/render/mask/CustomerRichTextMasked.h"
#include "host/render/mask/CustomerSkeletonMasked.h"
#include "tests/text/DemoFont.h"
#include "host/render/mask/CustomerSpriteMasked.h"
#include "host/render/mask/SpriteGroupAlpha.h"
#include "host/render/mask/SpriteSoftMasked.h"
#include "host/render/mask/SpriteSoftSliceMasked.h"
#include "host/render/mask/ThemeLoadScreenBlur.h"
#include "host/render/mask/UISoftMasked.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace masktest {
namespace {

using glestest::near;
using glestest::str;

// Draws small scenes and checks each frame against a golden image and at chosen points, mostly
// half a unit either side of an edge. MaskScene prepares the shaders and the camera, solid builds
// the stretched sprites that serve as masks or as masked content, and probe compares a point with
// a colour worked out in advance. Where a mask lets through part of a sprite, blend gives the
// expected mix with this background. Masks and their settings have to be in place before the frame
// is drawn.
const glm::u8vec4 kBackground{26, 26, 41, 255};
const glm::u8vec4 kOrange{240, 140, 20, 255};

// 20 x 20, point-sampled: a 5-pixel frame of alpha `frameAlpha` around an opaque middle; with
// `stripes` the middle's left half is opaque and its right half clear.
std::shared_ptr<Texture> maskTexture(uint8_t frameAlpha, bool stripes = false) {
    // Starts as opaque white; the loop changes just the alpha byte, the fourth of each texel.
    // Texel (5, 5) has its alpha at (5 * 20 + 5) * 4 + 3 = 423.
    std::vector<uint8_t> px(20 * 20 * 4, 255);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // The frame takes columns and rows 0..4 and 15..19, leaving a 10 x 10 middle at 5..14.
            // With stripes, columns 5..9 of it are opaque and 10..14 clear.
            const bool frame = x < 5 || y < 5 || x >= 15 || y >= 15;
            px[size_t(y * 20 + x) * 4 + 3] = frame ? frameAlpha : (stripes && x >= 10) ? 0 : 255;
        }
    auto t = std::make_shared<Texture>(20, 20, std::move(px));
    // Keeps neighbouring texels from mixing, so a probe half a unit from an edge meets the full
    // alpha of its own side.
    t->filterMode = FilterMode::Point;
    return t;
}

// Has its world from GlesScene rather than MaskWorld, so it fills the shader registry itself.
struct MaskScene : glestest::GlesScene {
    void SetUp() override {
        GlesScene::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the lines
        // below would still run.
        if (IsSkipped()) return;
        fillShaderRegistry(world);
        camera->orthographicSize = 60;  // 160 x 120 world units on 160 x 120 pixels
    }
    // A solid sprite stretched to `size` around `at`.
    SpriteRenderer* solid(const char* name, glm::vec3 at, glm::vec2 size, glm::u8vec4 c = kOrange,
                          SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent);
        o->transform()->setPosition(at);
        auto* r = o->addComponent<SpriteRenderer>();
        // The texture is one flat colour and the border is zero, so slicing stretches the sprite
        // to the set size without visible seams. The pivot is central: a size of 80 x 60 at (-10,
        // 5) covers x -50..30, y -25..35.
        r->setSprite(maskSprite(4, 4, glm::vec4(0), glestest::SolidTexture(c)));
        r->setDrawMode(SpriteDrawMode::Sliced);
        r->setSize(size);
        return r;
    }
    // The colour expected where c is drawn over the background with opacity a, rounded per
    // channel. Orange at 96 / 255 gives red 240 * 0.376 + 26 * 0.624, about 107, and in full (107,
    // 69, 33).
    glm::u8vec4 blend(glm::u8vec4 c, float a) const {
        glm::u8vec4 out;
        for (int k = 0; k < 3; ++k) out[k] = uint8_t(std::lround(c[k] * a + kBackground[k] * (1 - a)));
        out[3] = 255;
        return out;
    }
    // Takes the point in world units and compares with the tolerance of near, so small rounding
    // differences pass.
    void probe(const golden::Image& i, glm::vec2 p, glm::u8vec4 expected, const char* what) {
        const glm::u8vec4 got = atWorld(i, p);
        EXPECT_TRUE(near(got, expected)) << what << " at (" << p.x << ", " << p.y << "): " << str(got) << " expected "
                                         << str(expected);
    }
};

TEST_F(MaskScene, SlicedMaskFadesASprite) {
    auto* mask = solid("mask", {0, 0, 0}, {100, 60});
    // A border of 5 at one pixel per unit keeps the frame 5 units wide while the middle stretches
    // from 10 x 10 to 90 x 50. The mask covers x -50..50, y -30..30, and its opaque part x
    // -45..45, y -25..25.
    mask->setSprite(std::make_shared<Sprite>(maskTexture(96), Rect{0, 0, 20, 20}, glm::vec2(10, 10), 1.0f, glm::vec4(5)));
    mask->setEnabled(false);  // the mask shapes; it is not drawn
    // Reaches 20 units past the mask on every side, so background at an outside probe comes from
    // the mask and not from the sprite's own end.
    auto* masked = solid("masked", {0, 0, 0}, {140, 100});
    masked->sceneObject()->addComponent<SpriteSoftSliceMasked>()->m_mask.reset(mask);
    world.runFrame();
    const golden::Image img = frame();
    EXPECT_GOLDEN("slice-mask-sliced-fades-sprite", img);
    // The frame's alpha of 96 becomes the sprite's opacity there.
    const glm::u8vec4 edge = blend(kOrange, 96 / 255.0f);
    probe(img, {0, 0}, kOrange, "middle");
    probe(img, {-49.5f, 0}, edge, "inside left edge");
    probe(img, {-50.5f, 0}, kBackground, "outside left edge");
    probe(img, {49.5f, 0}, edge, "inside right edge");
    probe(img, {50.5f, 0}, kBackground, "outside right edge");
    probe(img, {0, 29.5f}, edge, "inside top edge");
    probe(img, {0, 30.5f}, kBackground, "outside top edge");
    probe(img, {0, -29.5f}, edge, "inside bottom edge");
    probe(img, {0, -30.5f}, kBackground, "outside bottom edge");
    probe(img, {-44.5f, 0}, kOrange, "inside the inner left edge");
    probe(img, {-45.5f, 0}, edge, "outside the inner left edge");
    // The corner has the same alpha as the sides; fading once for each axis would make it darker
    // than this.
    probe(img, {49.5f, 29.5f}, edge, "corner");
}

TEST_F(MaskScene, TiledMaskRepeatsItsMiddle) {
    auto* mask = solid("mask", {0, 0, 0}, {100, 60});
    // The frame is fully opaque here, so the clear areas come from the stripes alone.
    mask->setSprite(std::make_shared<Sprite>(maskTexture(255, true), Rect{0, 0, 20, 20}, glm::vec2(10, 10), 1.0f,
                                             glm::vec4(5)));
    // The 90 units of the middle hold nine whole tiles of 10, so none is cut and the last ends
    // with its clear half at 40..45. Stretched as in the sliced test, the stripes would be one
    // opaque and one clear half of 45 units each.
    mask->setDrawMode(SpriteDrawMode::Tiled);
    mask->setEnabled(false);
    auto* masked = solid("masked", {0, 0, 0}, {140, 100});
    masked->sceneObject()->addComponent<SpriteSoftSliceMasked>()->m_mask.reset(mask);
    world.runFrame();
    const golden::Image img = frame();
    EXPECT_GOLDEN("slice-mask-tiled-stripes", img);
    // The middle (-45..45) repeats a 10-unit tile: opaque left half, clear right half.
    probe(img, {-44.5f, 0}, kOrange, "first tile, opaque half");
    probe(img, {-39.5f, 0}, kBackground, "first tile, clear half");
    probe(img, {-35.5f, 0}, kBackground, "first tile's last column");
    probe(img, {-34.5f, 0}, kOrange, "second tile starts opaque");
    probe(img, {44.5f, 0}, kBackground, "last tile, clear half");
    // The border is not part of the repeat: opacity returns right after the last tile's clear
    // half.
    probe(img, {45.5f, 0}, kOrange, "right border");
    probe(img, {49.5f, 0}, kOrange, "inside right edge");
    probe(img, {50.5f, 0}, kBackground, "outside right edge");
    probe(img, {-20, 30.5f}, kBackground, "outside top edge");
}

TEST_F(MaskScene, RectMaskGroupClipsItsSprites) {
    auto* maskSpriteRenderer = solid("group", {-10, 5, 0}, {80, 60}, {255, 255, 255, 255});
    // The group takes its clip rectangle from this sprite's placement and size; the sprites to be
    // clipped are its children and carry their own masking component.
    maskSpriteRenderer->sceneObject()->addComponent<CustomerRectMaskGroup>();
    SceneObject* g = maskSpriteRenderer->sceneObject();
    auto* a = solid("a", {0, 0, 0}, {140, 100}, kOrange, g);
    a->sceneObject()->addComponent<CustomerSpriteMasked>();
    const glm::u8vec4 teal{30, 180, 170, 255};
    // Positions are in world units although the parent sits at (-10, 5). This sprite spans x
    // 20..60, y 10..50, of which x 20..30, y 10..35 is left after clipping.
    auto* b = solid("b", {40, 30, 0}, {40, 40}, teal, g);  // crosses the right and top edges
    // Puts it above the first sprite, which covers the same area and would otherwise compete for
    // the teal probes.
    b->sortingOrder = 1;
    b->sceneObject()->addComponent<CustomerSpriteMasked>();
    world.runFrame();
    const golden::Image img = frame();
    EXPECT_GOLDEN("rect-mask-group-clips-sprites", img);
    // The group's rectangle: x -50..30, y -25..35.
    probe(img, {-49.5f, 0}, kOrange, "inside left edge");
    probe(img, {-50.5f, 0}, kBackground, "outside left edge");
    probe(img, {0, -24.5f}, kOrange, "inside bottom edge");
    probe(img, {0, -25.5f}, kBackground, "outside bottom edge");
    probe(img, {29.5f, 20}, teal, "second sprite inside right edge");
    probe(img, {30.5f, 20}, kBackground, "second sprite outside right edge");
    probe(img, {25, 34.5f}, teal, "second sprite inside top edge");
    probe(img, {25, 35.5f}, kBackground, "second sprite outside top edge");
    probe(img, {-30, 34.5f}, kOrange, "first sprite inside top edge");
}

// One group, three kinds: a particle burst (one large particle), a skeleton scaled to 80 x 80 and
// a rich-text label, each crossing an edge of the group's rectangle x -50..30, y -25..35.
TEST_F(MaskScene, RectMaskGroupClipsParticlesSkeletonAndLabel) {
    auto* window = solid("group", {-10, 5, 0}, {80, 60}, {255, 255, 255, 255});
    SceneObject* g = window->sceneObject();
    g->addComponent<CustomerRectMaskGroup>();

    SceneObject* p = world.createObject("burst", g);
    // Inactive while it is set up, so the system does not start before its seed and its burst are
    // in place.
    p->setActive(false);
    p->transform()->setPosition({-40, -10, 0});
    auto* ps = p->addComponent<ParticleSystem>();
    ps->useAutoRandomSeed = false;
    ps->randomSeed = 3;
    // With no steady rate, the single burst entry below gives one particle at time 0. Speed 0
    // holds it at (-40, -10), size 40 makes it span x -60..-20, y -30..10, across the left and
    // bottom edges, and a lifetime of 10 seconds outlasts the frames drawn here.
    ps->rateOverTime = 0;
    ps->bursts.push_back({0.0f, 1});
    ps->startSpeed = 0;
    ps->startSize = 40;
    ps->startLifetime = 10;
    ps->startColor = {240 / 255.0f, 140 / 255.0f, 20 / 255.0f, 1};
    p->addComponent<ParticleSystemRenderer>();
    p->addComponent<CustomerParticleMasked>();
    p->setActive(true);

    const glm::u8vec4 teal{30, 180, 170, 255};
    SceneObject* s = world.createObject("skeleton", g);
    s->transform()->setPosition({25, 30, 0});
    // Ten times the 8 x 8 attachment gives 80 x 80, enough to cross the right and top edges from
    // (25, 30).
    s->transform()->setLocalScale({10, 10, 1});
    s->addComponent<MeshFilter>();
    s->addComponent<MeshRenderer>();
    s->addComponent<SkeletonAnimation>()->skeletonDataAsset = skeletonData(1, teal);
    s->addComponent<CustomerSkeletonMasked>();

    SceneObject* l = world.createObject("label", g);
    // Centred on the group's bottom edge, so the clip runs through the text.
    l->transform()->setPosition({0, -25, 0});
    auto* label = l->addComponent<RichText>();
    label->font = texttest::demoFont(32);
    // The label clips with its own copy of the font material, so the shader is set on the shared
    // one before the masking component is added.
    label->fontSharedMaterial()->setShader(glestest::contentShader("text"));
    label->text = "777";
    label->fontSize = 200;
    label->rectSize = {400, 300};
    label->alignment = Center;
    l->addComponent<CustomerRichTextMasked>();

    golden::Image img;
    // Each pass overwrites img, so the golden image and the probes see the third frame.
    for (int f = 0; f < 3; ++f) img = frame();
    EXPECT_GOLDEN("rect-mask-group-particles-skeleton-label", img);
    probe(img, {-49.5f, -10}, kOrange, "particle inside left edge");
    probe(img, {-50.5f, -10}, kBackground, "particle outside left edge");
    probe(img, {29.5f, 30}, teal, "skeleton inside right edge");
    probe(img, {30.5f, 30}, kBackground, "skeleton outside right edge");
    probe(img, {25, 34.5f}, teal, "skeleton inside top edge");
    probe(img, {25, 35.5f}, kBackground, "skeleton outside top edge");
    // Below the bottom edge the label's lower half is cut away.
    for (int x = -40; x <= 30; x += 2) probe(img, {float(x), -25.5f}, kBackground, "label outside bottom edge");
}

// Three labels in a group (x -50..30, y -25..35), each with its own clipping copy of the font
// material: the two inside it clip alike and draw as one call, the one crossing the right edge
// clips on its own and is cut there.
TEST_F(MaskScene, LabelsClippingAlikeInAGroupDrawAsOne) {
    auto* window = solid("group", {-10, 5, 0}, {80, 60}, {255, 255, 255, 255});
    SceneObject* g = window->sceneObject();
    g->addComponent<CustomerRectMaskGroup>();
    std::vector<RichText*> labels;
    // Labels on different atlases could not share a draw call, whatever their clipping.
    const auto font = texttest::demoFont(32);  // one atlas for all
    // The first two centres lie 26 units apart, a distance the pixel comparison below relies on;
    // the third is 2 units short of the right edge at 30.
    for (float x : {-38.0f, -12.0f, 28.0f}) {
        SceneObject* l = world.createObject("label", g);
        l->transform()->setPosition({x, 10, 0});
        auto* label = l->addComponent<RichText>();
        label->font = font;
        label->fontSharedMaterial()->setShader(glestest::contentShader("text"));
        label->text = "77";
        label->fontSize = 120;
        label->rectSize = {220, 200};
        label->alignment = Center;
        l->addComponent<CustomerRichTextMasked>();
        labels.push_back(label);
    }

    golden::Image img;
    for (int f = 0; f < 3; ++f) img = frame();
    EXPECT_GOLDEN("rect-mask-group-labels-alike", img);
    // If the labels shared one material, the draw count below would say nothing about joining
    // separate copies that clip alike.
    ASSERT_NE(labels[0]->fontMaterial(), labels[1]->fontMaterial()) << "each label its own copy";
    EXPECT_EQ(gpu->stats().drawCalls, 2) << "the two alike as one call, the cut one on its own";
    // Ink in a column of the labels' height.
    auto inked = [&](float x) {
        for (float y = -2; y <= 22; y += 1)
            if (!near(atWorld(img, {x, y}), kBackground)) return true;
        return false;
    };
    for (float c : {-38.0f, -12.0f}) {
        int columns = 0;
        // Looks at 17 pixel columns around the centre, -45.5 to -29.5 for the first label, and
        // counts those with ink. The half unit puts each sample on a pixel centre.
        for (float x = c - 8; x <= c + 8; x += 1) columns += inked(x + 0.5f);
        EXPECT_GE(columns, 6) << "the label inside the group at x " << c;
    }
    // Drawn with the first one's copy, the second label looks exactly as the first, 26 units on.
    int differing = 0;
    // Compares 22 rows of 24 pixels, x -49.5..-26.5, with the same block around the second label,
    // x -23.5..-0.5. The match is exact, without the tolerance of near; that can hold because 26
    // units are a whole number of pixels, so both labels fall on the pixel grid alike.
    for (float y = -0.5f; y <= 20.5f; y += 1)
        for (float x = -49.5f; x <= -26.5f; x += 1) differing += atWorld(img, {x, y}) != atWorld(img, {x + 26, y});
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(inked(29.5f)) << "the crossing label inside the right edge";
    EXPECT_FALSE(inked(30.5f)) << "the crossing label outside the right edge";
}

TEST_F(MaskScene, SpriteSoftMaskWindow) {
    // Not made with solid, which would stretch it: the mask keeps its native 20 x 20 and covers x
    // 0..20, y -10..10.
    SpriteRenderer* mask = world.createObject("mask")->addComponent<SpriteRenderer>();
    mask->transform()->setPosition({10, 0, 0});
    mask->setSprite(std::make_shared<Sprite>(maskTexture(96), Rect{0, 0, 20, 20}, glm::vec2(10, 10), 1.0f));
    mask->setEnabled(false);
    auto* masked = solid("masked", {0, 0, 0}, {140, 100});
    masked->sceneObject()->addComponent<SpriteSoftMasked>()->m_mask.reset(mask);
    world.runFrame();
    const golden::Image img = frame();
    EXPECT_GOLDEN("soft-mask-sprite-window", img);
    // The frame is 5 units wide at this size, so the probes half a unit inside an edge fall on
    // alpha 96.
    const glm::u8vec4 edge = blend(kOrange, 96 / 255.0f);
    probe(img, {10, 0}, kOrange, "middle");
    probe(img, {0.5f, 0}, edge, "inside left edge");
    probe(img, {-0.5f, 0}, kBackground, "outside left edge");
    probe(img, {19.5f, 0}, edge, "inside right edge");
    probe(img, {20.5f, 0}, kBackground, "outside right edge");
    probe(img, {10, 9.5f}, edge, "inside top edge");
    probe(img, {10, 10.5f}, kBackground, "outside top edge");
    probe(img, {10, -10.5f}, kBackground, "outside bottom edge");
}

// Two images under an overlay canvas, each with a 40 x 40 mask: normal on the left, inverse on
// the right. The canvas is in screen pixels; probes count rows from the top.
TEST_F(MaskScene, UiSoftMaskNormalAndInverse) {
    SceneObject* c = world.createObject("Canvas");
    c->addComponent<RectTransform>();
    c->addComponent<Canvas>();
    for (int k = 0; k < 2; ++k) {
        // The masks cover x 20..60 and x 100..140, both at y 40..80 counted from the bottom.
        auto* m = glestest::placeRect(world, "mask", c, {float(20 + 80 * k), 40}, {40, 40})->addComponent<Image>();
        m->sprite = std::make_shared<Sprite>(maskTexture(96), Rect{0, 0, 20, 20}, glm::vec2(10, 10), 1.0f);
        // Zero alpha here does not weaken the mask: the middle is still expected in full orange.
        m->color = {1, 1, 1, 0};  // the mask image itself shows nothing
        // Each image reaches past its mask, 10 pixels at the sides and 20 above and below: x
        // 10..70 and x 90..150, y 20..100. The area between the two edges shows what happens
        // outside a mask.
        SceneObject* o = glestest::placeRect(world, "masked", c, {float(10 + 80 * k), 20}, {60, 80});
        auto* image = o->addComponent<Image>();
        image->color = {240 / 255.0f, 140 / 255.0f, 20 / 255.0f, 1};
        auto* soft = o->addComponent<UISoftMasked>();
        soft->m_maskGraphic.reset(m);
        // The second pair is inverted: its image is hidden in the middle of the mask and whole
        // outside it.
        soft->inverse = k == 1;
    }
    world.runFrame();
    const golden::Image img = frame();
    EXPECT_GOLDEN("soft-mask-ui-normal-inverse", img);
    // Turns a height counted from the bottom into an image row counted from the top: in a
    // 120-pixel image y 79 is row 40.
    auto px = [&](int x, int yFromBottom) { return at(img, x, img.height - 1 - yFromBottom); };
    // Inversion swaps the shares, so the frame lets through 159 / 255 of the orange instead of 96
    // / 255.
    const glm::u8vec4 edge = blend(kOrange, 96 / 255.0f), inverseEdge = blend(kOrange, 1 - 96 / 255.0f);
    // These are pixel indices, not edges: a mask over 20..60 has 20 as its first column inside and
    // 59 as its last.
    struct Probe {
        int x, y;
        glm::u8vec4 expected;
        const char* what;
    } probes[] = {
        {40, 60, kOrange, "normal: middle"},
        {20, 60, edge, "normal: inside left edge"},
        {19, 60, kBackground, "normal: outside left edge"},
        {59, 60, edge, "normal: inside right edge"},
        {60, 60, kBackground, "normal: outside right edge"},
        {40, 79, edge, "normal: inside top edge"},
        {40, 80, kBackground, "normal: outside top edge"},
        {120, 60, kBackground, "inverse: middle"},
        {100, 60, inverseEdge, "inverse: inside left edge"},
        {99, 60, kOrange, "inverse: outside left edge"},
        {120, 40, inverseEdge, "inverse: inside bottom edge"},
        {120, 39, kOrange, "inverse: outside bottom edge"},
        {89, 60, kBackground, "inverse: outside the image"},
    };
    for (const Probe& p : probes) {
        const glm::u8vec4 got = px(p.x, p.y);
        EXPECT_TRUE(near(got, p.expected)) << p.what << ": " << str(got) << " expected " << str(p.expected);
    }
}

TEST_F(MaskScene, GroupAlphaHalvesASpriteALabelAndASkeleton) {
    SceneObject* g = world.createObject("group");
    auto* group = g->addComponent<SpriteGroupAlpha>();
    auto* a = solid("a", {-45, 20, 0}, {40, 40}, kOrange, g);
    // An alpha of its own shows whether the group multiplies or replaces: multiplying gives 0.4,
    // replacing would give 0.5.
    a->setColor({1, 1, 1, 0.8f});
    const glm::u8vec4 teal{30, 180, 170, 255};
    SceneObject* s = world.createObject("skeleton", g);
    s->transform()->setPosition({45, 20, 0});
    // Five times the 8 x 8 attachment, the same 40 x 40 as the sprite.
    s->transform()->setLocalScale({5, 5, 1});
    s->addComponent<MeshFilter>();
    s->addComponent<MeshRenderer>();
    s->addComponent<SkeletonAnimation>()->skeletonDataAsset = skeletonData(1, teal);
    SceneObject* l = world.createObject("label", g);
    l->transform()->setPosition({0, -25, 0});
    auto* label = l->addComponent<RichText>();
    label->font = texttest::demoFont(32);
    label->fontSharedMaterial()->setShader(glestest::contentShader("text"));
    label->text = "WIN";
    label->fontSize = 200;
    label->rectSize = {600, 300};
    label->alignment = Center;
    label->color = {1, 1, 1, 1};
    world.runFrame();
    world.runFrame();
    // Changed after two frames have run, so the group has to pass on a new value to children it
    // already handles.
    group->m_fAlpha = 0.5f;
    world.runFrame();
    const golden::Image img = frame();
    EXPECT_GOLDEN("group-alpha-half", img);
    probe(img, {-45, 20}, blend(kOrange, 0.4f), "sprite: own alpha 0.8 times 0.5");
    probe(img, {45, 20}, blend(teal, 0.5f), "skeleton: 1 times 0.5");
    probe(img, {-65.5f, 20}, kBackground, "outside the sprite");
    // The label is checked through its colour, which the group writes to; its pixels are left to
    // the golden image.
    EXPECT_FLOAT_EQ(label->color.a, 0.5f);
}

// The loading blur on the main camera: at full size and at a quarter of it. A hard edge of the
// sprite spreads across a few pixels at full size and across more at a quarter; far from it
// the image is untouched.
TEST_F(MaskScene, LoadingBlurAtFullAndQuarterSize) {
    // Covers x -30..30, so the right edge probed below is at x 30.
    solid("block", {0, 0, 0}, {60, 60});
    // Puts the blur on the main camera, from which the next line fetches it to change its
    // settings.
    ThemeLoadScreenBlur::Active(std::make_shared<Material>(glestest::contentShader("blur")));
    auto* blur = camera->sceneObject()->getComponent<ThemeLoadScreenBlur>();
    ASSERT_TRUE(blur);
    // Down-sampling by n halves the size n times, so 2 means a quarter. The coarser image spreads
    // the edge further, hence the probe at x 34.5 instead of 31.5.
    struct Row {
        int down;
        const char* golden;
        float spreadProbe;  // this far outside the edge still shows the blur
    } rows[] = {{0, "blur-down-sample-0", 1.5f}, {2, "blur-down-sample-2", 4.5f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.golden);
        // Both rows use the same blur component, so the second also shows that the setting can
        // change between frames.
        blur->DownSampleNum = r.down;
        const golden::Image img = frame();
        EXPECT_GOLDEN(r.golden, img);
        probe(img, {0, 0}, kOrange, "middle of the block");
        probe(img, {-70, 0}, kBackground, "far from the block");
        const glm::u8vec4 spread = atWorld(img, {30 + r.spreadProbe, 0});
        // A one-sided bound: red must exceed 36, where the plain background has 26. The exact
        // falloff is left to the golden image.
        EXPECT_GT(int(spread.r), int(kBackground.r) + 10) << "blurred past the right edge: " << str(spread);
        const glm::u8vec4 inside = atWorld(img, {29.5f, 0});
        // The block loses colour on its own side of the edge as well: red must be below 230, where
        // the unblurred sprite has 240.
        EXPECT_LT(int(inside.r), int(kOrange.r) - 10) << "softened inside the right edge: " << str(inside);
    }
}

}  // namespace
}  // namespace masktest
