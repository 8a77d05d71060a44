// The backend's drawing order, its answers to bad input, batching and shader-variant reuse.
#include <filesystem>
#include <memory>

#include "GlesFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/Texture.h"

namespace glestest {
namespace {

const char* kPlainSource = R"(
#ifdef VERTEX
out vec2 vUV;
void main() { vUV = aUV; gl_Position = uMatrix * vec4(aPosition, 1.0); }
#else
in vec2 vUV;
uniform vec4 _Color;
void main() {
#ifdef TINT_BLUE
    fragColor = vec4(0.0, 0.0, 1.0, 1.0);
#else
    fragColor = texture(_MainTex, vUV) * _Color;
#endif
}
#endif
)";

// Builds a shader whose two properties match the uniforms in kPlainSource. With the defaults, a
// material that sets neither draws white: a white texture times a colour of ones. Passing an empty
// texDefault takes the texture fallback away.
std::shared_ptr<Shader> plainShader(const char* name, std::string source = kPlainSource, std::string texDefault = "white") {
    auto s = std::make_shared<Shader>();
    s->setName(name);
    s->source = std::move(source);
    s->properties.push_back({"_MainTex", PropertyKind::Texture, glm::vec4(0.0f), std::move(texDefault)});
    s->properties.push_back({"_Color", PropertyKind::Color, glm::vec4(1.0f), {}});
    return s;
}

struct Backend : GlesScene {
    // The 4 pixel square at 4 pixels per unit covers one world unit, with its pivot at the centre
    // (2, 2).
    std::shared_ptr<Sprite> white =
        std::make_shared<Sprite>(SolidTexture({255, 255, 255, 255}), Rect{0, 0, 4, 4}, glm::vec2(2, 2), 4.0f);

    // Creates an object with a one-unit quad centred on its origin and returns the renderer, so
    // the caller can place it through transform(). The mesh is named after the object because the
    // log check looks for that name.
    MeshRenderer* addQuadMesh(const char* name, std::shared_ptr<Material> material, std::vector<int> triangles = {0, 1, 2, 2, 3, 0}) {
        SceneObject* o = world.createObject(name);
        auto* filter = o->addComponent<MeshFilter>();
        auto mesh = std::make_shared<Mesh>();
        mesh->setName(name);
        mesh->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        mesh->triangles = {0, 1, 2, 2, 3, 0};
        // apply() runs on the valid triangle list; the caller's list replaces it afterwards
        // without another apply(), so bad indices get past this point and reach the renderer.
        EXPECT_TRUE(mesh->apply());
        mesh->recalculateBounds();
        mesh->triangles = std::move(triangles);  // written after the check, as a script could
        filter->sharedMesh = mesh;
        auto* r = o->addComponent<MeshRenderer>();
        r->setSharedMaterial(std::move(material));
        return r;
    }
};

// Two overlapping quads, red (A) and blue (B, registered second): which is on top.
TEST_F(Backend, DrawOrderQueueThenLayerThenOrderThenFarthestFirst) {
    struct Row {
        const char* name;
        int queueA, layerA, orderA;
        float zA;
        int queueB, layerB, orderB;
        float zB;
        bool redOnTop;
    };
    // In each row the deciding key favours one quad while the keys after it are tied or favour the
    // other. In the queue row A has 3000 against 2999 and wins although B has layer 5 and order 9.
    // In the last row the camera at z = -10 is 9 units from A and 11 from B, so A is drawn later
    // and covers B.
    const Row rows[] = {
        {"full tie: registration order", 3000, 0, 0, 0, 3000, 0, 0, 0, false},
        {"higher sorting order on top", 3000, 0, 1, 0, 3000, 0, 0, 0, true},
        {"sorting layer before order", 3000, 1, 0, 0, 3000, 0, 9, 0, true},
        {"render queue before layer", 3000, 0, 0, 0, 2999, 5, 9, 0, true},
        {"nearer drawn after farther", 3000, 0, 0, -1, 3000, 0, 0, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto make = [&](const char* n, int queue, int layer, int order, float z, glm::vec4 colour) {
            auto m = std::make_shared<Material>(plainShader("Test/Plain"));
            m->setRenderQueue(queue);
            SpriteRenderer* r = addSprite(n, {0, 0, z});
            r->setSprite(white);
            r->setSharedMaterial(m);
            r->setColor(colour);
            r->sortingLayerID = layer;
            r->sortingOrder = order;
            // The plain shader takes only position and UV per vertex, so the tint has to reach it
            // through the _Color uniform.
            m->setColor(colour);
            return r;
        };
        // A must be created before B: the full-tie row expects the later registration, blue, on
        // top.
        SpriteRenderer* a = make("A", row.queueA, row.layerA, row.orderA, row.zA, {1, 0, 0, 1});
        SpriteRenderer* b = make("B", row.queueB, row.layerB, row.orderB, row.zB, {0, 0, 1, 1});
        const glm::u8vec4 got = atWorld(frame(), {0, 0});
        EXPECT_TRUE(near(got, row.redOnTop ? glm::u8vec4(255, 0, 0, 255) : glm::u8vec4(0, 0, 255, 255))) << str(got);
        world.queueDestroy(a->sceneObject());
        world.queueDestroy(b->sceneObject());
        // Runs a frame after queueing the removals so that this row's quads are gone before the
        // next row draws at the same spot.
        world.runFrame();
    }
}

TEST_F(Backend, BadInputIsLoggedAndDrawsTheSafeThing) {
    // Capturing starts before any object exists, so messages from setup and from both frames are
    // counted.
    LogCapture log;
    // The fixture's camera background in bytes: 0.10 * 255 = 25.5 gives 26 and 0.16 * 255 = 40.8
    // gives 41.
    const glm::u8vec4 background(26, 26, 41, 255);
    // A shader that does not compile: named with its variant and the compiler's line; nothing drawn.
    auto broken = std::make_shared<Material>(plainShader("Test/Broken", std::string(kPlainSource) + "\n#error broken here\n"));
    // With the keyword on, the failing variant has a name that the log line must carry.
    broken->enableKeyword("TINT_BLUE");
    addQuadMesh("broken", broken)->transform()->setPosition({-1.2f, 0.6f, 0});
    // No shader at all: magenta.
    addQuadMesh("no shader", std::make_shared<Material>())->transform()->setPosition({0, 0.6f, 0});
    // A texture property with no texture and no default: white, logged once per material.
    auto untextured = std::make_shared<Material>(plainShader("Test/NoTex", kPlainSource, ""));
    untextured->setName("untextured");
    addQuadMesh("no texture", untextured)->transform()->setPosition({1.2f, 0.6f, 0});
    // Triangles naming a vertex that does not exist: refused before GL.
    addQuadMesh("bad indices", std::make_shared<Material>(plainShader("Test/Plain")), {0, 1, 7})
        ->transform()->setPosition({-1.2f, -0.6f, 0});
    // A colour given as a texture: the uniform keeps its default, one line names both.
    auto wrongKind = std::make_shared<Material>(plainShader("Test/Plain"));
    wrongKind->setName("wrong kind");
    wrongKind->setTexture("_Color", Texture::white().get());
    addQuadMesh("wrong kind", wrongKind)->transform()->setPosition({0, -0.6f, 0});

    golden::Image i = frame();
    i = frame();  // a second frame logs nothing new
    struct Probe {
        const char* name;
        glm::vec2 at;
        glm::u8vec4 expected;
    };
    // The quads are one unit wide with centres 1.2 apart, which leaves gaps of 0.2 both ways, so a
    // probe at a centre cannot pick up a neighbour.
    const Probe probes[] = {{"broken", {-1.2f, 0.6f}, background},
                            {"no shader", {0, 0.6f}, {255, 0, 255, 255}},
                            {"no texture", {1.2f, 0.6f}, {255, 255, 255, 255}},
                            {"bad indices", {-1.2f, -0.6f}, background},
                            {"wrong kind", {0, -0.6f}, {255, 255, 255, 255}}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(near(atWorld(i, p.at), p.expected)) << str(atWorld(i, p.at));
    }
    // A copy of the log so far; countOf searches this copy, not the live log.
    const auto texts = log.texts();
    auto countOf = [&](std::string_view part) {
        return std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
    };
    // Each count must be exactly one although two frames were drawn, which shows that a lasting
    // fault is not logged again every frame.
    EXPECT_EQ(countOf("shader 'Test/Broken' variant 'TINT_BLUE'"), 1);
    EXPECT_EQ(countOf("broken here"), 1) << "the compiler's own line is quoted";
    EXPECT_EQ(countOf("has no shader; drawn with the error shader"), 1);
    EXPECT_EQ(countOf("material 'untextured' has no texture for '_MainTex'"), 1);
    EXPECT_EQ(countOf("mesh 'bad indices' refused: triangle index 7"), 1);
    EXPECT_EQ(countOf("material 'wrong kind' property '_Color' has the wrong kind"), 1);
    EXPECT_EQ(countOf("GL error"), 0);

    // A zero width and an oversized width must both be refused, each with one log line.
    gpu->resize(0, 10);
    gpu->resize(100000, 10);
    // The single match is the mesh message for 'bad indices'.
    EXPECT_EQ(countOf("refused"), 1);  // the texts above were taken before these two
    EXPECT_EQ(log.texts().size() - texts.size(), 2u);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(gpu->readFrame(px, w, h));
    EXPECT_EQ(w, 160) << "a refused size leaves the frame as it was";
}

TEST_F(Backend, NeighboursSharingMaterialAndValuesAreOneDrawCall) {
    std::vector<SpriteRenderer*> sprites;
    for (int k = 0; k < 100; ++k) {
        sprites.push_back(addSprite("s", {-1.8f + 0.036f * k, 0, 0}));
        sprites.back()->setSprite(white);
    }
    frame();
    EXPECT_EQ(gpu->stats().drawCalls, 1);

    // Equal property blocks keep the batch; a differing value breaks it.
    PropertyBlock block;
    block.setColor("_Color", {1, 1, 0, 1});
    for (auto* s : sprites) s->setPropertyBlock(block);
    frame();
    EXPECT_EQ(gpu->stats().drawCalls, 1);
    block.setColor("_Color", {0, 1, 1, 1});
    sprites[50]->setPropertyBlock(block);
    frame();
    EXPECT_EQ(gpu->stats().drawCalls, 3);

    // Ten copies of one material, each over a run of neighbours: alike, they draw as one;
    // each with its own value, ten draw calls.
    for (auto* s : sprites) s->clearPropertyBlock();
    std::vector<std::shared_ptr<Material>> materials;
    for (int m = 0; m < 10; ++m) materials.push_back(Material::Copy(*Material::defaultSprite()));
    for (int k = 0; k < 100; ++k) sprites[size_t(k)]->setSharedMaterial(materials[size_t(k / 10)]);
    frame();
    EXPECT_EQ(gpu->stats().drawCalls, 1);
    for (int m = 0; m < 10; ++m) materials[size_t(m)]->setColor({1, 1, 1, 0.5f + 0.05f * float(m)});
    frame();
    EXPECT_EQ(gpu->stats().drawCalls, 10);
}

TEST_F(Backend, VariantsCompileOncePerKeywordSet) {
    auto material = std::make_shared<Material>(plainShader("Test/Plain"));
    addQuadMesh("quad", material);
    frame();
    // Taken after the first frame, so the programs that frame needed are part of the baseline and
    // only later growth is measured.
    const int first = gpu->stats().programsCompiled;
    frame();
    EXPECT_EQ(gpu->stats().programsCompiled, first);
    material->enableKeyword("TINT_BLUE");
    // The blue pixel proves that the new variant was really drawn, not merely compiled.
    EXPECT_TRUE(near(atWorld(frame(), {0, 0}), {0, 0, 255, 255}));
    EXPECT_EQ(gpu->stats().programsCompiled, first + 1);
    material->disableKeyword("TINT_BLUE");
    EXPECT_TRUE(near(atWorld(frame(), {0, 0}), {255, 255, 255, 255}));
    material->enableKeyword("TINT_BLUE");
    frame();
    EXPECT_EQ(gpu->stats().programsCompiled, first + 1) << "both variants come from the cache";
}

// A theme's shader, material and texture loaded again on each visit: the GL programs and
// textures of the last visit's ones go once they are gone, so their count stays put.
TEST_F(Backend, ProgramsAndTexturesOfGoneAssetsAreDeleted) {
    frame();
    const int programs = gpu->stats().programs, textures = gpu->stats().textures;
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        auto material = std::make_shared<Material>(plainShader("Test/Plain"));
        auto texture = SolidTexture({0, 0, 255, 255});
        material->setTexture("_MainTex", texture.get());
        MeshRenderer* quad = addQuadMesh("theme quad", material);
        frame();
        EXPECT_EQ(gpu->stats().programs, programs + 1);
        EXPECT_EQ(gpu->stats().textures, textures + 1);
        Object::destroyImmediate(quad->sceneObject());
        material.reset();
        texture.reset();
        frame();
        EXPECT_EQ(gpu->stats().programs, programs);
        EXPECT_EQ(gpu->stats().textures, textures);
    }
}

TEST_F(Backend, ClearModesAndPerspective) {
    SpriteRenderer* s = addSprite("s", {0, 0, 0});
    s->setSprite(white);
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {0, 1, 0, 1};
    // Pixel (1, 1) lies in the corner, clear of the sprite in the middle, so it shows the
    // background alone.
    EXPECT_TRUE(near(at(frame(), 1, 1), {0, 255, 0, 255}));
    // Nothing: the last frame stays under this one.
    camera->clearFlags = CameraClear::Nothing;
    // Red must not appear while nothing is cleared; it becomes the background once SolidColor is
    // set again below.
    camera->backgroundColor = {1, 0, 0, 1};
    EXPECT_TRUE(near(at(frame(), 1, 1), {0, 255, 0, 255}));
    // Perspective: the quad 10 units ahead fills about 1 / (2 tan 30deg * 10) of the height.
    camera->clearFlags = CameraClear::SolidColor;
    camera->orthographic = false;
    const golden::Image i = frame();
    EXPECT_TRUE(near(at(i, 80, 60), {255, 255, 255, 255}));
    int rows = 0;
    // Counts the white pixels down the middle column, which gives the quad's height in rows; the
    // red background does not match.
    for (int y = 0; y < i.height; ++y) rows += near(at(i, 80, y), {255, 255, 255, 255});
    // 120 / (2 * 0.577 * 10) is about 10.4, so 9 to 12 rows pass.
    EXPECT_NEAR(rows, 120.0 / (2.0 * std::tan(glm::radians(30.0)) * 10.0), 2.0);
    // Behind the camera: culled.
    s->transform()->setPosition({0, 0, -20});
    // The camera stands at z = -10 looking along +z, so a sprite at z = -20 is 10 units behind it
    // and the centre pixel falls back to the red background.
    EXPECT_TRUE(near(at(frame(), 80, 60), {255, 0, 0, 255}));
}

// A written frame is a PNG of the frame; a frame that could not be written all the way (a full
// disk: /dev/full fails every write) is an error, not a file cut short reported as written.
TEST_F(Backend, FramePngIsWrittenWholeOrReportedAsAnError) {
    addSprite("sprite", {0, 0, 0});
    const golden::Image drawn = frame();
    const auto dir = std::filesystem::temp_directory_path() / ("slot-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "frame.png").string();
    std::string error;
    ASSERT_TRUE(WriteFramePng(*gpu, file, &error)) << error;
    const std::string bytes = readFile(file);
    auto decoded = Texture::FromPng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width(), drawn.width);
    EXPECT_EQ(decoded->height(), drawn.height);

    struct Row { const char* what; std::string path; };
    const Row rows[] = {{"full disk", "/dev/full"}, {"no such folder", (dir / "missing" / "frame.png").string()}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        error.clear();
        EXPECT_FALSE(WriteFramePng(*gpu, r.path, &error));
        EXPECT_NE(error.find("cannot write " + r.path), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));  // a device written to is never removed
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace glestest
