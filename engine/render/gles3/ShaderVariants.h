// Compiled shader variants: a shader's GLSL ES 3.00 source with the pass and the material's
// keywords as #defines after the shared prelude, compiled once per pass and keyword set. A
// material whose shader and keywords did not change finds its programs again without
// building a string.
#pragma once
#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace engine::gles3 {

struct Uniform {
    std::string name;
    GLint location = -1;
    GLenum type = 0;
    GLint size = 1;
};

struct Program {
    GLuint id = 0;
    GLint matrix = -1;         // "uMatrix": world to clip space
    GLint worldToCanvas = -1;  // "uWorldToCanvas": world to the batch's canvas space (identity outside canvases)
    std::vector<Uniform> uniforms;
};

// The stages of one source: the version line, "#define VERTEX" or "#define FRAGMENT",
// "#define PASS <pass>", one "#define" per keyword, the prelude (ShaderPrelude.glsl), then
// "#line 1" and the source. The source's own "#version" line is replaced.
std::string StageSource(std::string_view source, bool vertex, int pass, const std::vector<std::string>& keywords);

// The prelude every stage is compiled with.
std::string_view ShaderPrelude();

// The source drawn for the built-in shaders that carry none ("Sprites/Default", "UI/Default",
// "Particles/Default"): texture times colour times vertex colour.
std::string_view DefaultSpriteSource();

class ShaderVariants {
public:
    ShaderVariants() = default;
    ShaderVariants(const ShaderVariants&) = delete;
    ShaderVariants& operator=(const ShaderVariants&) = delete;
    ~ShaderVariants();

    // The program to draw the material's pass with: its variant, the magenta error program
    // when it has no shader, or none when the variant does not compile (logged once) or the
    // shader has no such pass.
    const Program* programFor(const Material& material, int pass = 0);
    int compiledCount() const { return compiled_; }
    // Deletes the programs of shaders that are gone and forgets materials that are gone: a
    // bundle's shaders and materials loaded again each visit must not pile up on the GPU.
    void releaseDead();
    int programCount() const { return int(programs_.size()); }

private:
    struct MaterialEntry {
        int64_t materialId = 0;  // a freed material's address may come back
        Ref<Material> material;
        const Shader* shader = nullptr;
        std::vector<std::string> keywords;
        std::vector<const Program*> programs;  // by pass; none until that pass is asked for
        std::vector<bool> built;
        bool noShaderLogged = false;
    };
    struct Variant {
        std::unique_ptr<Program> program;  // none: it did not compile (logged once)
        Ref<Shader> shader;
    };
    const Program* variant(const Shader& shader, int pass, const std::vector<std::string>& keywords);
    const Program* errorProgram();
    std::unique_ptr<Program> build(std::string_view name, std::string_view variantName, std::string_view source,
                                   int pass, const std::vector<std::string>& keywords);

    std::unordered_map<const Material*, MaterialEntry> materials_;
    std::unordered_map<std::string, Variant> programs_;  // shader id + pass + keywords
    std::unique_ptr<Program> error_;
    bool errorTried_ = false;
    int compiled_ = 0;
};

}  // namespace engine::gles3
