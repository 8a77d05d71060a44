// Render assets out of bundles: good declarations load with their references, bad ones are
// refused with the asset and the field named and nothing half-built is handed out.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/TemplateLoader.h"
#include "engine/ui/Image.h"
#include "engine/io/AssetBundle.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "tests/support/ZipWriter.h"

namespace {

using namespace engine;

// Builds asset bundles as zip archives in memory and loads shaders, materials, sprites, atlases,
// meshes and templates out of them. The helpers make the PNG bytes and a base bundle of one
// shader, its source and one texture, and each test adds its own JSON declarations that refer to
// these. Good declarations are checked field by field and by pointer, since two loads of one path
// must give the same object. Bad ones must load as null and log a reason.
std::string png(int w, int h) {
    // Four bytes per pixel. The sizes are widened before the multiplication so that it is not done
    // in int.
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 200);
    auto bytes = Texture::EncodePng(w, h, px);
    return {bytes.begin(), bytes.end()};
}

// Only a PNG's signature and header, claiming the given size, then a token of pixel data: a
// texture refused for its size must be refused from the header, before any pixel is decoded.
std::string pngHeaderClaiming(uint32_t w, uint32_t h) {
    // The CRC-32 that PNG puts after each chunk, worked out bit by bit. 0u - (c & 1u) is all ones
    // when the low bit is set and zero otherwise, so the polynomial is mixed in only for a set
    // bit. Reading the bytes as unsigned char matters: a negative char would spread its sign over
    // the upper bits of c.
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // PNG stores its integers with the high byte first: 60000 is 0xEA60 and becomes 00 00 EA 60.
    auto be = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // The length counts the data alone, while the checksum covers the type and the data.
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be(uint32_t(data.size())) + type + data + be(crc(type + data));
    };
    // Width and height take 8 bytes, then come bit depth 8, colour type 6 (RGBA) and zeros for
    // compression, filter and interlace, 13 bytes in all. The braces build the string from a list
    // of characters, so the zeros are kept.
    const std::string ihdr = be(w) + be(h) + std::string{8, 6, 0, 0, 0};
    // The two IDAT bytes are only a zlib stream header; no compressed pixels and no IEND chunk
    // follow.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", "\x78\x9c");
}

// The material rows below depend on these kinds: _MainTex is a texture, _Color a color and _Glow a
// float. _Extra is deliberately not declared here, which the hasProperty check relies on.
const char* shaderJson = R"({"name": "Customer/Gold", "properties": [
    {"name": "_MainTex", "kind": "texture", "default": "white"},
    {"name": "_Color", "kind": "color", "default": [1, 1, 1, 1]},
    {"name": "_Glow", "kind": "float", "default": 0}], "keywords": ["GLOW_ON"]})";

// Adds the caller's entries to a shader, its source and a 64 x 32 texture, the size that the
// sprite rects in the tests are measured against. Bad declarations among the extras do not stop
// the bundle itself from loading; they fail when they are asked for.
std::shared_ptr<AssetBundle> bundleWith(testsupport::ZipEntries extra) {
    testsupport::ZipEntries entries = {
        {"assets/theme/gold.shader.json", shaderJson},
        {"assets/theme/gold.glsl", "void main() {}"},
        {"assets/theme/symbols.png", png(64, 32)},
    };
    entries.insert(entries.end(), extra.begin(), extra.end());
    std::string error;
    auto b = AssetBundle::loadFromMemory(testsupport::makeZip(entries), "theme", &error);
    EXPECT_TRUE(b) << error;
    return b;
}

TEST(RenderAssets, DeclarationsLoadWithTheirReferences) {
    // References are written in two ways, as a bare file name next to the declaring asset
    // ("symbols.png") and as a full bundle path ("assets/theme/symbols.png"), and both must
    // resolve.
    auto b = bundleWith({
        {"assets/theme/gold.mat.json",
         R"({"name": "GoldMat", "shader": "gold.shader.json", "queue": 3100, "keywords": ["GLOW_ON"],
             "properties": {"_Color": [1, 0.8, 0, 1], "_Glow": 2, "_MainTex": "assets/theme/symbols.png",
                            "_Extra": {"vectorArray": [[1, 2], [3, 4, 5, 6]]}}})"},
        {"assets/theme/seven.sprite.json",
         R"({"name": "seven", "texture": "symbols.png", "rect": [32, 0, 32, 32], "pivot": [16, 0],
             "border": [4, 4, 4, 4], "pixelsPerUnit": 32})"},
        {"assets/theme/symbols.atlas.json",
         R"({"name": "Symbols", "texture": "symbols.png",
             "sprites": [{"name": "cherry", "rect": [0, 0, 32, 32]}, {"name": "bar", "rect": [32, 0, 32, 32]}]})"},
        {"assets/theme/seven.mesh.json",
         R"({"vertices": [[-1, -1, 0], [1, -1, 0], [-1, 1, 0.5]], "uv": [[0, 0], [1, 0], [0, 1]],
             "colors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 0.5]], "triangles": [0, 2, 1]})"},
    });
    auto shader = b->loadAsset<Shader>("assets/theme/gold.shader.json");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->name(), "Customer/Gold");
    // The declaration names no source file; the text comes from gold.glsl, which shares its base
    // name.
    EXPECT_EQ(shader->source, "void main() {}");

    // The path differs from the entry in letter case, and the lookup must still find it.
    auto mat = b->loadAsset<Material>("Assets/Theme/Gold.mat.json");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->name(), "GoldMat");
    // Compared by address: the material must hold the very shader that the bundle handed out
    // above, not a second copy.
    EXPECT_EQ(mat->shader(), shader.get());
    EXPECT_EQ(mat->renderQueue(), 3100);
    EXPECT_TRUE(mat->isKeywordEnabled("GLOW_ON"));
    EXPECT_FLOAT_EQ(mat->getFloat("_Glow"), 2);
    EXPECT_EQ(mat->mainTexture(), b->loadAsset<Texture>("assets/theme/symbols.png").get());
    // The shorter [1, 2] next to it shows that vectors in one array may differ in length.
    EXPECT_EQ(mat->getVectorArray("_Extra")[1], glm::vec4(3, 4, 5, 6));
    // A value can be stored and read under a name the shader does not declare, but hasProperty
    // answers for declared names only.
    EXPECT_FALSE(mat->hasProperty("_Extra"));

    auto seven = b->loadAsset<Sprite>("assets/theme/seven.sprite.json");
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->rect(), (Rect{32, 0, 32, 32}));
    EXPECT_EQ(seven->border(), glm::vec4(4));
    // The rect is 32 px wide at 32 px per unit, so 1 unit. The pivot is 16 px from the left and 0
    // from the bottom, which puts the lower left corner at (-0.5, 0).
    EXPECT_EQ(seven->bounds().min(), glm::vec3(-0.5f, 0, 0));

    auto atlas = b->loadAsset<SpriteAtlas>("assets/theme/symbols.atlas.json");
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->getSprite("bar"));
    EXPECT_EQ(atlas->getSprite("bar")->rect().x, 32);
    // Unlike bundle paths, sprite names in an atlas must match in letter case.
    EXPECT_EQ(atlas->getSprite("Bar"), nullptr);
    // No pivot was given, so it falls to the centre of the 32 x 32 rect.
    EXPECT_EQ(atlas->getSprite("cherry")->pivot(), glm::vec2(16, 16));

    auto mesh = b->loadAsset<Mesh>("assets/theme/seven.mesh.json");
    ASSERT_TRUE(mesh);
    // The declaration has no name, so the mesh takes the file name without its .mesh.json ending.
    EXPECT_EQ(mesh->name(), "seven");
    EXPECT_EQ(mesh->vertices[2], glm::vec3(-1, 1, 0.5f));
    EXPECT_EQ(mesh->uv[1], glm::vec2(1, 0));
    EXPECT_EQ(mesh->colors[2], glm::vec4(0, 0, 1, 0.5f));
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(mesh->bounds().max(), glm::vec3(1, 1, 0.5f));
    // Normals that are not declared stay empty; the loader does not work them out from the
    // triangles.
    EXPECT_TRUE(mesh->normals.empty());
}

TEST(RenderAssets, TemplatesSetRendererAndImageFieldsFromAssetPaths) {
    World world;
    world.makeCurrent();
    auto b = bundleWith({
        {"assets/theme/gold.mat.json", R"({"shader": "gold.shader.json"})"},
        {"assets/theme/seven.sprite.json", R"({"texture": "symbols.png", "rect": [0, 0, 32, 32], "border": [8, 8, 8, 8]})"},
        {"assets/theme/quad.mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})"},
        {"assets/theme/reel.template.json",
         R"({"name": "Reel", "components": [{"type": "MeshFilter", "fields": {"sharedMesh": "assets/theme/quad.mesh.json"}},
               {"type": "SpriteRenderer", "fields": {"sprite": "Assets/Theme/Seven.sprite.json",
                  "sharedMaterial": "assets/theme/gold.mat.json", "color": "#FF800080", "drawMode": 1,
                  "size": [2, 1], "sortingOrder": 4}}],
             "children": [{"name": "Icon", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [64, 32]}},
               {"type": "Image", "fields": {"sprite": "assets/theme/seven.sprite.json", "type": 1}}]}]})"},
        {"assets/theme/bad.template.json",
         R"({"name": "Bad", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "assets/theme/gold.mat.json"}}]})"},
    });
    auto tpl = b->loadAsset<Template>("assets/theme/reel.template.json");
    ASSERT_TRUE(tpl);
    // The asset paths in the template's fields become references to the bundle's own objects,
    // which is why the checks below compare pointers with fresh loads of the same paths.
    SceneObject* reel = tpl->Instantiate(world);
    auto* r = reel->getComponent<SpriteRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(reel->getComponent<MeshFilter>()->sharedMesh, b->loadAsset<Mesh>("assets/theme/quad.mesh.json"));
    EXPECT_EQ(r->sprite(), b->loadAsset<Sprite>("assets/theme/seven.sprite.json").get());
    EXPECT_EQ(r->sharedMaterial(), b->loadAsset<Material>("assets/theme/gold.mat.json").get());
    // The template gives the enum as a number, here 1.
    EXPECT_EQ(r->drawMode(), SpriteDrawMode::Sliced);
    // The second byte of #FF800080 is 0x80, so green is 128 / 255, about 0.502.
    EXPECT_NEAR(r->color().g, 128.0f / 255.0f, 1e-3f);
    EXPECT_EQ(r->sortingOrder, 4);
    // A border on all four sides cuts the sliced sprite into a 3 x 3 grid: four corners, four
    // edges and the centre.
    EXPECT_EQ(r->geometry().quadCount(), 9u);
    auto* image = reel->transform()->child(0)->sceneObject()->getComponent<Image>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->type, ImageType::Sliced);
    // The two templates' fields spell this path with different letter case and still share one
    // sprite.
    EXPECT_EQ(image->sprite.get(), r->sprite());
    // A copy shares the assets.
    SceneObject* copy = world.instantiate(*reel);
    EXPECT_EQ(copy->getComponent<SpriteRenderer>()->sprite(), r->sprite());

    LogCapture log;
    // The field names a material where a sprite is needed. The whole template is refused at load,
    // before anything is instantiated.
    EXPECT_EQ(b->loadAsset<Template>("assets/theme/bad.template.json"), nullptr);
    EXPECT_TRUE(log.containsSubstring("SpriteRenderer.sprite"));
}

TEST(RenderAssets, BadDeclarationsNameTheAssetAndTheField) {
    // Each row is one faulty asset. The expected text is matched as a part of the log message, so
    // a row can check the asset name, the field or both.
    struct Row {
        const char* path;
        std::string text;
        const char* expected;  // part of the logged reason
    };
    // Each row should break one rule, so that the reason logged can only be the one meant. Some
    // limits with their numbers: the rect at x 40 with width 32 ends at 72, past the 64 px
    // texture; borders of 20 + 20 do not fit a 32 px rect; index 3 is out of range for 3 vertices,
    // which allow 0 to 2. The sprites n, o and p are sound themselves and fail through their
    // texture, whose reason must reach the log.
    const Row rows[] = {
        {"assets/theme/a.shader.json", "{\"name\": ", "shader 'assets/theme/a.shader.json': text: not valid JSON"},
        {"assets/theme/b.shader.json", R"({"name": "X", "properties": [{"name": "_A", "kind": "colour", "default": "red"}]})",
         "properties[0].default: does not fit a color"},
        {"assets/theme/c.shader.json", R"({"name": "X", "properties": [{"name": "_A", "kind": "cubemap"}]})",
         "properties[0].kind: unknown kind 'cubemap'"},
        {"assets/theme/c2.shader.json", R"({"name": "X", "properties": [{"name": "_M", "kind": "matrix", "default": [1, 0]}]})",
         "properties[0].default: does not fit a matrix"},
        {"assets/theme/d.shader.json", R"({"properties": []})", "shader 'assets/theme/d.shader.json': name: missing"},
        {"assets/theme/d1.shader.json", R"({"name": "X", "passes": []})", "passes: must be a non-empty array"},
        {"assets/theme/d2.shader.json", R"({"name": "X", "passes": ["Down"]})", "passes[0]: must be an object"},
        {"assets/theme/d3.shader.json", R"({"name": "X", "passes": [{"name": "Down"}, {}]})", "passes[1].name: missing"},
        {"assets/theme/d4.shader.json", R"({"name": "X", "passes": [{"name": ""}]})", "passes[0].name: must be a non-empty string"},
        {"assets/theme/d5.shader.json", R"({"name": "X", "passes": [{"name": "Down"}, {"name": "Down"}]})",
         "passes[1].name: 'Down' declared twice"},
        {"assets/theme/e.mat.json", R"({"shader": "missing.shader.json"})",
         "material 'assets/theme/e.mat.json': shader: no shader asset 'missing.shader.json'"},
        {"assets/theme/f.mat.json", R"({"shader": "gold.shader.json", "properties": {"_Glow": [1, 2]}})",
         "properties._Glow: does not fit a float"},
        {"assets/theme/g.mat.json", R"({"shader": "gold.shader.json", "properties": {"_Color": {"float": 1}}})",
         "properties._Color: the shader declares a color"},
        {"assets/theme/h.mat.json", R"({"shader": "gold.shader.json", "properties": {"_MainTex": "nope.png"}})",
         "properties._MainTex: no texture asset 'nope.png'"},
        {"assets/theme/i.sprite.json", R"({"texture": "symbols.png", "rect": [40, 0, 32, 32]})",
         "sprite 'assets/theme/i.sprite.json': rect: lies outside the texture of 64 x 32 px"},
        {"assets/theme/j.sprite.json", R"({"texture": "symbols.png", "border": [20, 0, 20, 0], "rect": [0, 0, 32, 32]})",
         "border: must be non-negative and fit inside the rect"},
        {"assets/theme/k.sprite.json", R"({"texture": "gone.png"})", "texture: no texture asset 'gone.png'"},
        {"assets/theme/l.sprite.json", R"({"texture": "symbols.png", "pixelsPerUnit": 0})", "pixelsPerUnit: must be above 0"},
        {"assets/theme/m.atlas.json", R"({"texture": "symbols.png", "sprites": [{"rect": [0, 0, 8, 8]}]})",
         "sprite atlas 'assets/theme/m.atlas.json': sprites[0].name: missing"},
        {"assets/theme/n.sprite.json", R"({"texture": "broken.png"})", "does not load as Texture: texture: not a PNG image"},
        {"assets/theme/o.sprite.json", R"({"texture": "huge.png"})", "larger than 8192 px a side"},
        {"assets/theme/p.sprite.json", R"({"texture": "claims.png"})",
         "PNG of 60000 x 40000 px is larger than 8192 px a side"},
        {"assets/theme/q.mesh.json", R"({"triangles": []})", "mesh 'assets/theme/q.mesh.json': vertices: missing"},
        {"assets/theme/r.mesh.json", R"({"vertices": [[0, 0, 0], [1, 0]], "triangles": []})", "vertices[1]: must be 3 numbers"},
        {"assets/theme/s.mesh.json", R"({"vertices": [[0, 0, 0]], "uv": [[0, 0], [1, 1]], "triangles": []})",
         "mesh 'assets/theme/s.mesh.json': uv has 2 entries for 1 vertices"},
        {"assets/theme/t.mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 3]})",
         "triangle index 3 out of range"},
        {"assets/theme/u.mesh.json", R"({"vertices": [[0, 0, 0]], "triangles": [0, 0.5, 0]})",
         "triangles: must be an array of vertex indices"},
    };
    testsupport::ZipEntries extra;
    for (const auto& r : rows) extra.emplace_back(r.path, r.text);
    // Begins like a PNG but leaves the signature at the fifth byte.
    extra.emplace_back("assets/theme/broken.png", "\x89PNG not really");
    // A complete, decodable image whose width alone is over the 8192 px limit.
    extra.emplace_back("assets/theme/huge.png", png(9000, 1));
    // At 4 bytes a pixel this size would need 9.6 billion bytes, so the check has to come before
    // the buffer is allocated.
    extra.emplace_back("assets/theme/claims.png", pngHeaderClaiming(60000, 40000));
    auto b = bundleWith(extra);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        // A fresh capture for each row, so a message from an earlier row cannot satisfy this one.
        LogCapture log;
        // No type is given here, so it has to follow from the path. Row a shows this: its text is
        // not valid JSON, yet the message still calls it a shader.
        EXPECT_EQ(b->loadAsset(r.path), nullptr);
        EXPECT_TRUE(log.containsSubstring(r.expected)) << (log.texts().empty() ? "" : log.texts().back());
        // A second try fails the same way: nothing half-built was kept.
        EXPECT_EQ(b->loadAsset(r.path), nullptr);
    }
}

}  // namespace
