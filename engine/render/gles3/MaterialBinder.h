// Sets a program's uniforms and the GL render state from a material, a renderer's property
// block over it, and the shader's declared defaults (docs/rendering.md has the tables).
#pragma once
#include <GLES3/gl3.h>

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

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

private:
    void applyState(const Material& m, const PropertySheet* block);
    void warnKind(const Material& m, const std::string& name);

    TextureCache* textures_;
    std::unordered_set<const Material*> missingTexture_;
    struct PairHash {
        size_t operator()(const std::pair<const Material*, std::string>& p) const {
            return std::hash<const void*>()(p.first) ^ std::hash<std::string>()(p.second);
        }
    };
    std::unordered_set<std::pair<const Material*, std::string>, PairHash> kindWarned_;
};

}  // namespace engine::gles3
