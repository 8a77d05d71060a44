// Compiled shader variants: a shader's GLSL ES 3.00 source with the material's keywords as
// #defines, compiled once per keyword set. A material whose shader and keywords did not
// change finds its program again without building a string.
#pragma once
#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Material;
class Shader;
}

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

// The stages of one source: "#define VERTEX" or "#define FRAGMENT" after the version line,
// then one "#define" per keyword. The source's own "#version" line is replaced.
std::string StageSource(std::string_view source, bool vertex, const std::vector<std::string>& keywords);

// The source drawn for the built-in shaders that carry none ("Sprites/Default", "UI/Default",
// "Particles/Default"): texture times colour times vertex colour.
std::string_view DefaultSpriteSource();

class ShaderVariants {
public:
    ShaderVariants() = default;
    ShaderVariants(const ShaderVariants&) = delete;
    ShaderVariants& operator=(const ShaderVariants&) = delete;
    ~ShaderVariants();

    // The program to draw the material with: its variant, the magenta error program when it
    // has no shader, or none when the variant does not compile (logged once).
    const Program* programFor(const Material& material);
    int compiledCount() const { return compiled_; }

private:
    struct MaterialEntry {
        int64_t materialId = 0;  // a freed material's address may come back
        const Shader* shader = nullptr;
        std::vector<std::string> keywords;
        const Program* program = nullptr;
    };
    const Program* variant(const Shader& shader, const std::vector<std::string>& keywords);
    const Program* errorProgram();
    std::unique_ptr<Program> build(std::string_view name, std::string_view variantName, std::string_view source,
                                   const std::vector<std::string>& keywords);

    std::unordered_map<const Material*, MaterialEntry> materials_;
    std::unordered_map<std::string, std::unique_ptr<Program>> programs_;  // shader id + keywords
    std::unique_ptr<Program> error_;
    bool errorTried_ = false;
    std::unordered_map<const Material*, bool> noShaderLogged_;
    int compiled_ = 0;
};

}  // namespace engine::gles3
