// The binder's warnings about a material's values: once per material, told again for a new
// material even where it reuses a gone one's memory, and not kept past the material.
#include <algorithm>
#include <new>

#include "GlesFixture.h"
#include "engine/core/Log.h"

namespace glestest {
namespace {

// A tint uniform and a second sampler the shader declares no default for.
const char* kTwoSamplerSource = R"(
#ifdef VERTEX
out vec2 vUV;
void main() { vUV = aUV; gl_Position = uMatrix * vec4(aPosition, 1.0); }
#else
in vec2 vUV;
uniform vec4 _Tint;
uniform sampler2D _Extra;
void main() { fragColor = texture(_MainTex, vUV) * texture(_Extra, vUV) * _Tint; }
#endif
)";

struct MaterialWarnings : GlesScene {
    std::shared_ptr<Shader> shader = [] {
        auto s = std::make_shared<Shader>();
        s->setName("Test/TwoSamplers");
        s->source = kTwoSamplerSource;
        return s;
    }();
    LogCapture log;

    // A colour given as a texture, and no texture for "_Extra": two warnings.
    void spoil(Material& m, const char* name) {
        m.setName(name);
        m.setTexture("_Tint", Texture::white().get());
    }
    long countOf(std::string_view part) const {
        const auto texts = log.texts();
        return std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }
};

// Two materials one after the other in the same memory: each is warned about.
TEST_F(MaterialWarnings, NewMaterialAtAGoneOnesAddressIsWarnedAbout) {
    SpriteRenderer* r = addSprite("s", {0, 0, 0});
    alignas(Material) unsigned char storage[sizeof(Material)];
    const char* names[] = {"first", "second"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto* m = new (storage) Material(shader);
        spoil(*m, name);
        r->setSharedMaterial(std::shared_ptr<Material>(std::shared_ptr<void>(), m));  // not owning: the storage is
        frame();
        frame();  // once per material
        const std::string n = std::string("material '") + name + "'";
        EXPECT_EQ(countOf(n + " property '_Tint' has the wrong kind"), 1);
        EXPECT_EQ(countOf(n + " has no texture for '_Extra'"), 1);
        r->setSharedMaterial(Material::defaultSprite());
        m->~Material();
        frame();
    }
}

// A theme's materials loaded again on each visit: their warnings are forgotten with them.
TEST_F(MaterialWarnings, WarningsOfGoneMaterialsAreForgotten) {
    frame();
    EXPECT_EQ(gpu->stats().warnedMaterials, 0);
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        std::vector<SpriteRenderer*> sprites;
        for (int k = 0; k < 4; ++k) {
            sprites.push_back(addSprite("s", {-1.0f + 0.6f * float(k), 0, 0}));
            auto m = std::make_shared<Material>(shader);
            spoil(*m, "visit");
            m->setFloat("_Seed", float(k));  // alike materials would draw as one
            sprites.back()->setSharedMaterial(m);
        }
        frame();
        EXPECT_EQ(gpu->stats().warnedMaterials, 4);
        EXPECT_EQ(countOf("material 'visit' property '_Tint'"), 4 * visit);
        for (SpriteRenderer* s : sprites) Object::destroyImmediate(s->sceneObject());
        frame();
        EXPECT_EQ(gpu->stats().warnedMaterials, 0);
    }
}

}  // namespace
}  // namespace glestest
