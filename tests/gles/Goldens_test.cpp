// Drawn frames against reference images: sprite modes, sorting, UI, particles, blend modes
// and a camera image chain.
#include "GlesFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace glestest {
namespace {

TEST_F(GlesScene, SimpleSlicedAndTiledSprites) {
    // The three sprites are spaced so that none overlaps: x runs from -1.9 to -0.9, from -0.7 to
    // 0.9 and from 0.95 to 1.85.
    addSprite("simple", {-1.4f, 0, 0});
    addSprite("sliced", {0.1f, 0, 0}, SpriteDrawMode::Sliced, {1.6f, 1.0f});
    addSprite("tiled", {1.4f, 0, 0}, SpriteDrawMode::Tiled, {0.9f, 2.2f});
    // The white mark is 4 of 32 texels, so 0.125 units at 32 pixels per unit. The probe sits 0.05
    // units in from the simple sprite's top-left corner at (-1.9, 0.5), well inside it.
    const golden::Image i = frame();
    // The texture's top-left mark is drawn at the top left: rows are not upside down.
    EXPECT_TRUE(near(atWorld(i, {-1.4f - 0.45f, 0.45f}), {255, 255, 255, 255})) << str(atWorld(i, {-1.85f, 0.45f}));
    EXPECT_GOLDEN("sprites-simple-sliced-tiled", i);
}

TEST_F(GlesScene, OverlappingSpritesInSortingOrder) {
    // Both sprites lie at z = 0 and share x from -0.2 to 0.2. The one made first gets the higher
    // order, so drawing in creation order would put the wrong sprite on top.
    SpriteRenderer* front = addSprite("front", {-0.3f, 0, 0});
    SpriteRenderer* back = addSprite("back", {0.3f, 0.2f, 0});
    front->sortingOrder = 2;
    back->sortingOrder = 1;
    front->setColor({1, 0.4f, 0.4f, 1});
    back->setColor({0.4f, 0.4f, 1, 1});
    EXPECT_GOLDEN("sprites-sorting-order", frame());
}

TEST_F(GlesScene, CanvasWithSlicedImageAndRawImage) {
    SceneObject* c = world.createObject("Canvas");
    c->addComponent<RectTransform>();
    c->addComponent<Canvas>();
    // The panel spans x 10 to 100 and the picture 110 to 150, so neither hides the other.
    auto* image = placeRect(world, "panel", c, {10, 20}, {90, 70})->addComponent<Image>();
    image->sprite = std::make_shared<Sprite>(texture, Rect{0, 0, 32, 32}, glm::vec2(16, 16), 100.0f, glm::vec4(8, 8, 8, 8));
    image->type = ImageType::Sliced;
    auto* raw = placeRect(world, "picture", c, {110, 40}, {40, 60})->addComponent<RawImage>();
    raw->texture = SolidTexture({200, 60, 200, 255});
    // At 0.8 alpha the reference also depends on what lies behind the picture, so a change of the
    // camera's background alters it.
    raw->color = {1, 1, 1, 0.8f};
    EXPECT_GOLDEN("ui-sliced-image-raw-image", frame());
}

TEST_F(GlesScene, ParticleBurstAtAFixedTime) {
    SceneObject* o = world.createObject("sparks");
    // Kept inactive until every setting is in place, so the system does not start on its defaults.
    o->setActive(false);
    auto* ps = o->addComponent<ParticleSystem>();
    // A fixed seed makes the particles repeat from run to run, which a reference image needs.
    ps->useAutoRandomSeed = false;
    ps->randomSeed = 7;
    // With no steady emission, the 24 particles of the burst are the only ones.
    ps->rateOverTime = 0;
    ps->bursts.push_back({0.0f, 24});
    ps->startSpeed = 2.0f;
    ps->startSize = 0.15f;
    ps->shapeAngle = 60.0f;
    ps->startColor = {1.0f, 0.85f, 0.3f, 1.0f};
    o->addComponent<ParticleSystemRenderer>();
    o->transform()->setPosition({0, -1.2f, 0});
    o->setActive(true);
    golden::Image i;
    for (int f = 0; f < 15; ++f) i = frame();  // half a second of the fixed-step clock
    // Guards against a reference image recorded from a frame whose particles had all gone.
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_GOLDEN("particles-burst-half-second", i);
}

TEST_F(GlesScene, BlendModeRowNormalAdditiveLighten) {
    SpriteRenderer* ground = addSprite("ground", {0, 0, 0}, SpriteDrawMode::Sliced, {4.0f, 1.2f});
    // Plain white replaces the framed texture, so the renderer's colour alone decides what is
    // drawn.
    ground->setSprite(std::make_shared<Sprite>(SolidTexture({255, 255, 255, 255}), Rect{0, 0, 4, 4}, glm::vec2(2, 2), 4.0f));
    ground->setSize({4.0f, 1.2f});
    ground->setColor({0.6f, 0.25f, 0.25f, 1});
    struct Mode {
        const char* name;
        int src, dst, op;
        float x;
    };
    const Mode modes[] = {{"normal", 5, 10, 0, -1.2f}, {"additive", 5, 1, 0, 0}, {"lighten", 1, 1, 4, 1.2f}};
    auto quad = std::make_shared<Sprite>(SolidTexture({255, 255, 255, 255}), Rect{0, 0, 4, 4}, glm::vec2(2, 2), 4.0f);
    for (const Mode& m : modes) {
        // Each quad gets its own copy, because setting the blend values on the shared default
        // material would change other sprites too.
        auto material = Material::Copy(*Material::defaultSprite());
        material->setName(m.name);
        material->setInt("_SrcBlend", m.src);
        material->setInt("_DstBlend", m.dst);
        material->setInt("_BlendOp", m.op);
        SpriteRenderer* r = addSprite(m.name, {m.x, 0, 0});
        r->setSprite(quad);
        r->setSharedMaterial(material);
        r->setColor({0.2f, 0.7f, 0.3f, 0.5f});
        // Puts the quad over the ground, whose colour must already be in the frame to be blended
        // with.
        r->sortingOrder = 1;
    }
    const golden::Image i = frame();
    // Background (153, 64, 64) under green (51, 178, 76) at half alpha.
    struct Probe {
        const char* name;
        float x;
        glm::u8vec4 expected;
    };
    // Red, worked through: normal gives 51 * 0.5 + 153 * 0.5 = 102, additive 51 * 0.5 + 153 = 178,
    // and lighten keeps the larger of 51 and 153, ignoring alpha.
    const Probe probes[] = {{"normal", -1.2f, {102, 121, 70, 255}},
                            {"additive", 0.0f, {178, 153, 102, 255}},
                            {"lighten", 1.2f, {153, 178, 76, 255}}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        const glm::u8vec4 got = atWorld(i, {p.x, 0});
        EXPECT_TRUE(near(got, p.expected, 8)) << str(got);
    }
    EXPECT_GOLDEN("blend-normal-additive-lighten", i);
}

// Inverts the camera's image through a material pass on a temporary render texture.
struct Inverter : Component {
    SLOT_CLASS(Inverter)
public:
    std::shared_ptr<Material> material;
    void onCameraImage(RenderTexture& source, RenderTexture& destination) override {
        RenderSystem& rs = RenderSystem::of(*world());
        // Same size as the source, so neither blit rescales the image.
        RenderTexture* temp = rs.getTemporary(source.width(), source.height());
        rs.blit(source, *temp, material.get());
        rs.blit(*temp, destination);
        // Released only after the second blit has read it; the pointer must not be used
        // afterwards.
        rs.releaseTemporary(temp);
    }
};

const ClassInfo& Inverter::staticClass() {
    // The local static runs the builder once, on the first call; later calls return the same class
    // info.
    static const ClassInfo& c = ClassBuilder<Inverter>("TestInverter").base<Component>().done();
    return c;
}

TEST_F(GlesScene, CameraImageChainInvertsColours) {
    addSprite("simple", {-0.6f, 0, 0});
    addSprite("sliced", {0.7f, 0, 0}, SpriteDrawMode::Sliced, {1.2f, 1.6f});
    auto shader = std::make_shared<Shader>();
    shader->setName("Test/Invert");
    // One source holds both stages, split by VERTEX. It uses aUV, aPosition, uMatrix, _MainTex and
    // fragColor without declaring them, so it depends on the engine to supply them.
    shader->source = R"(
#ifdef VERTEX
out vec2 vUV;
void main() { vUV = aUV; gl_Position = uMatrix * vec4(aPosition, 1.0); }
#else
in vec2 vUV;
void main() { vec4 c = texture(_MainTex, vUV); fragColor = vec4(1.0 - c.rgb, 1.0); }
#endif
)";
    shader->properties.push_back({"_MainTex", PropertyKind::Texture, glm::vec4(0.0f), "white"});
    auto* inverter = camera->sceneObject()->addComponent<Inverter>();
    inverter->material = std::make_shared<Material>(shader);
    // Pixel (2, 2) is clear of both sprites, so it shows bare background: 0.16 * 255 is about 41,
    // and 255 - 41 = 214 in blue.
    const golden::Image i = frame();
    // The background (26, 26, 41) comes out inverted.
    EXPECT_TRUE(near(at(i, 2, 2), {229, 229, 214, 255})) << str(at(i, 2, 2));
    EXPECT_GOLDEN("camera-chain-invert", i);
}

}  // namespace
}  // namespace glestest
