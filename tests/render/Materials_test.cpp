// Shader declarations, materials, property blocks and renderer material instancing.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/core/SceneObject.h"

namespace {

using namespace engine;

// Parses a new shader on each call, so materials from separate calls share nothing. The tests rely
// on its defaults: 2.5 for "_AreaWidth", 5 for "_SrcBlend", queue 3000 and no list of passes.
std::shared_ptr<Shader> curveShader() {
    std::string error;
    auto s = Shader::Parse(R"({"name": "Customer/CurveItem", "queue": 3000, "keywords": ["CLIP_ON"],
        "properties": [{"name": "_MainTex", "kind": "texture", "default": "white"},
                       {"name": "_Color", "kind": "color", "default": [1, 0.5, 0.25]},
                       {"name": "_AreaWidth", "kind": "float", "default": 2.5},
                       {"name": "_SrcBlend", "kind": "int", "default": 5}]})",
                           "curve.shader.json", &error);
    EXPECT_TRUE(s) << error;
    return s;
}

TEST(Shader, HasPropertyAnswersFromTheDeclarationOnly) {
    auto shader = curveShader();
    Material m(shader);
    m.setFloat("_NotDeclared", 3.0f);
    EXPECT_TRUE(m.hasProperty("_AreaWidth"));
    EXPECT_TRUE(m.hasProperty("_MainTex"));
    // Set but undeclared: kept and readable, still reported absent.
    EXPECT_FALSE(m.hasProperty("_NotDeclared"));
    EXPECT_FLOAT_EQ(m.getFloat("_NotDeclared"), 3.0f);
    // Property names are matched with their case.
    EXPECT_FALSE(m.hasProperty("_areawidth"));
    // The material sets no queue of its own, so the shader's declared one is returned.
    EXPECT_EQ(m.renderQueue(), 3000);
}

TEST(Shader, PassesAreNumberedInDeclarationOrderAndOnePassIsTheDefault) {
    std::string error;
    auto blur = Shader::Parse(R"({"name": "Effects/Blur", "passes": [{"name": "DownSample"}, {"name": "Copy"},
                                  {"name": "BlurHorizontal"}, {"name": "BlurVertical"}]})",
                              "blur.shader.json", &error);
    ASSERT_TRUE(blur) << error;
    const Material m(blur);
    EXPECT_EQ(m.passCount(), 4);
    // Passes count from 0, so the third one is 2. An unknown name gives -1, as does one in the
    // wrong case.
    EXPECT_EQ(m.findPass("BlurHorizontal"), 2);
    EXPECT_EQ(m.findPass("blurhorizontal"), -1);
    // A shader that lists no passes still has one, but it does not answer to another shader's pass
    // name.
    EXPECT_EQ(Material(curveShader()).passCount(), 1);
    EXPECT_EQ(Material(curveShader()).findPass("DownSample"), -1);
    EXPECT_EQ(Material().passCount(), 1);  // no shader: the error pass
}

TEST(Material, ReadsFallBackToDeclaredDefaults) {
    Material m(curveShader());
    EXPECT_FLOAT_EQ(m.getFloat("_AreaWidth"), 2.5f);
    EXPECT_EQ(m.getInt("_SrcBlend"), 5);
    EXPECT_EQ(m.getColor("_Color"), glm::vec4(1, 0.5f, 0.25f, 1));  // three numbers: opaque
    // The declared default "white" leads to the one shared white texture, so comparing pointers is
    // enough.
    EXPECT_EQ(m.mainTexture(), Texture::white().get());
    // A value set on the material hides the declared default of 5.
    m.setInt("_SrcBlend", 1);
    EXPECT_EQ(m.getInt("_SrcBlend"), 1);
}

TEST(Material, CopyKeepsShaderValuesKeywordsAndQueueAndIsIndependent) {
    // Two by two pixels of four bytes make the 16 bytes.
    auto tex = std::make_shared<Texture>(2, 2, std::vector<uint8_t>(16, 7));
    Material m(curveShader());
    m.setTexture("_MainTex", tex.get());
    // Only the offset is set. The scale read from the copy further down must therefore be the
    // neutral (1, 1).
    m.setTextureOffset("_MainTex", {0.25f, 0.5f});
    m.setVectorArray("_Corners", {{1, 2, 3, 4}, {5, 6, 7, 8}});
    m.setFloatArray("_Weights", {0.5f, 0.25f});
    m.enableKeyword("CLIP_ON");
    // The shader does not declare this keyword, only CLIP_ON. It is kept and copied all the same.
    m.enableKeyword("SOFT");
    // Overrides the shader's 3000, and the copy has to take over the override.
    m.setRenderQueue(3100);

    auto c = Material::Copy(m);
    EXPECT_EQ(c->shader(), m.shader());
    EXPECT_EQ(c->getTexture("_MainTex"), tex.get());
    EXPECT_EQ(c->textureOffset("_MainTex"), glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(c->textureScale("_MainTex"), glm::vec2(1, 1));
    EXPECT_EQ(c->getVectorArray("_Corners").size(), 2u);
    EXPECT_EQ(c->getFloatArray("_Weights"), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_TRUE(c->isKeywordEnabled("CLIP_ON"));
    EXPECT_TRUE(c->isKeywordEnabled("SOFT"));
    EXPECT_EQ(c->renderQueue(), 3100);

    // Changes only the copy. The source must keep its keyword and still read the default width of
    // 2.5, which would fail if the two shared their storage.
    c->disableKeyword("SOFT");
    c->setFloat("_AreaWidth", 9);
    EXPECT_TRUE(m.isKeywordEnabled("SOFT"));
    EXPECT_FLOAT_EQ(m.getFloat("_AreaWidth"), 2.5f);
    EXPECT_FALSE(c->isKeywordEnabled("SOFT"));
}

TEST(PropertyBlock, RoundTripsThroughARendererAndClears) {
    World world;
    world.makeCurrent();
    auto* r = world.createObject("s")->addComponent<SpriteRenderer>();
    EXPECT_FALSE(r->hasPropertyBlock());

    PropertyBlock block;
    // Reading from a renderer without a block is allowed and leaves the target empty.
    r->getPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());
    block.setFloat("_Alpha", 0.5f);
    block.setVector("_Center", {1, 2, 3, 0});
    block.setInt("_SrcBlend", 5);
    const float w[3] = {1, 2, 3};
    // Takes a pointer and a count, so the count must not exceed the array. The size read back
    // below confirms that all three values were stored.
    block.setFloatArray("_W", w, 3);
    r->setPropertyBlock(block);

    block.setFloat("_Alpha", 1.0f);  // the renderer holds its own copy
    PropertyBlock back;
    r->getPropertyBlock(back);
    EXPECT_FLOAT_EQ(back.getFloat("_Alpha"), 0.5f);
    EXPECT_EQ(back.getVector("_Center"), glm::vec4(1, 2, 3, 0));
    EXPECT_EQ(back.getInt("_SrcBlend"), 5);
    // The array comes back as a pointer, so its presence is checked before the size is read
    // through it.
    ASSERT_TRUE(back.getFloatArray("_W"));
    EXPECT_EQ(back.getFloatArray("_W")->size(), 3u);
    // Wrong kinds read as zero rather than reinterpreting.
    EXPECT_EQ(back.getTexture("_Alpha"), nullptr);

    // Setting an empty block removes the renderer's block, so hasPropertyBlock turns false again.
    r->setPropertyBlock(PropertyBlock{});
    EXPECT_FALSE(r->hasPropertyBlock());
}

TEST(Renderer, MaterialIsCopiedOnFirstWriteOnlyAndSharedStaysUntouched) {
    World world;
    world.makeCurrent();
    auto shared = std::make_shared<Material>(curveShader());
    auto* a = world.createObject("a")->addComponent<SpriteRenderer>();
    auto* b = world.createObject("b")->addComponent<SpriteRenderer>();
    a->setSharedMaterial(shared);
    b->setSharedMaterial(shared);
    // The first call to material() gives this renderer its own copy, even before anything is
    // written. Later calls return that same copy, so changes made through it add up.
    Material* own = a->material();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a->material(), own);
    own->setFloat("_AreaWidth", 7);
    // The write of 7 went to the copy. The shared material still reads the default, and so does
    // the other renderer, which keeps pointing at it.
    EXPECT_FLOAT_EQ(shared->getFloat("_AreaWidth"), 2.5f);
    EXPECT_EQ(b->sharedMaterial(), shared.get());
    // The default sprite material is one shared object, so changing it directly would affect each
    // renderer that uses it.
    EXPECT_EQ(Material::defaultSprite(), Material::defaultSprite());
}

}  // namespace
