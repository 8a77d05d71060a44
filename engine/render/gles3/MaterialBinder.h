// Sets a program's uniforms and the GL render state from a material, a renderer's property
// block over it, and the shader's declared defaults (docs/rendering.md has the tables).
#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/gles3/ShaderVariants.h"
#include "engine/render/gles3/TextureCache.h"

namespace engine {
class Material;
class PropertySheet;
struct PropertyValue;
}  // namespace engine

namespace engine::gles3 {

// A texture that lives on the GPU only (a blit's source), bound as "_MainTex".
struct RawTexture {
    GLuint id = 0;
    int width = 0, height = 0;
};

class MaterialBinder {
public:
    explicit MaterialBinder(TextureCache& textures) : textures_(&textures) {}

    // `mainTexture` (a sprite's or graphic's own) or `raw` replaces the material's "_MainTex".
    void bind(const Program& p, const Material& m, const PropertySheet* block, const Texture* mainTexture,
              RawTexture raw = {});

    // Forgets the warnings of materials that are gone (called at the end of each frame).
    void releaseDead();
    // Materials with a warning on record.
    int warnedCount() const { return int(warned_.size()); }

private:
    void applyState(const Material& m, const PropertySheet* block);
    void warnKind(const Material& m, const std::string& name);
    // The record of a material's warnings, made at its first one.
    struct Warned {
        Ref<Material> material;
        bool missingTexture = false;
        std::vector<std::string> wrongKind;  // property names
    };
    Warned& warnedOf(const Material& m);

    TextureCache* textures_;
    // By instance id: a freed material's address may come back for a new one, which must be
    // warned about in its own right.
    std::unordered_map<int64_t, Warned> warned_;
};

}  // namespace engine::gles3
