// GL copies of the engine's textures: uploaded on first use and again when the pixels were
// replaced, the changed blocks only when they were edited in place, deleted once the texture
// is gone.
#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine::gles3 {

// Filter and wrap of the texture bound to GL_TEXTURE_2D.
void SetSampling(FilterMode filter, TextureWrapMode wrap);

class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // Binds the texture's GL copy to GL_TEXTURE_2D of the active unit.
    void bind(const Texture& t);
    // A replaced font atlas or a freed sprite sheet must not keep its GPU memory for the run.
    void releaseDead();
    int count() const { return int(textures_.size()); }

    // 4x4 transparent black, for texture properties that default to "black".
    static const std::shared_ptr<Texture>& black();

private:
    struct Uploaded {
        GLuint id = 0;
        int width = 0, height = 0;
        const void* pixels = nullptr;
        uint64_t editVersion = 0;  // the texture's edits up to this one are on the GPU
        Ref<Texture> texture;  // reads as none once the texture is gone: its GL copy goes too
    };
    std::unordered_map<int64_t, Uploaded> textures_;
    std::vector<uint8_t> scratch_;
};

}  // namespace engine::gles3
