// Texture uploads, rows flipped to GL's bottom-up order.
#include "engine/render/gles3/TextureCache.h"

#include <cstring>

namespace engine::gles3 {

// Keeps one GL texture per engine texture, keyed by instance id, and brings it up to date when it
// is bound: a new size or pixel buffer uploads the whole image, a newer edit version only the
// changed rectangle. Both paths write the rows in reverse through one shared scratch buffer, then
// set the sampling state of the bound texture. Destruction and releaseDead() also call GL, so they
// need the context current as bind() does.
void SetSampling(FilterMode filter, TextureWrapMode wrap) {
    const GLint f = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint w = wrap == TextureWrapMode::Repeat ? GL_REPEAT : wrap == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

TextureCache::~TextureCache() {
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
}

void TextureCache::bind(const Texture& t) {
    Uploaded& u = textures_[t.instanceId()];
    if (!u.id) {
        glGenTextures(1, &u.id);
        u.texture.reset(&t);
    }
    // Comes before the uploads, because they and the sampling calls act on the bound texture.
    glBindTexture(GL_TEXTURE_2D, u.id);
    if (u.width != t.width() || u.height != t.height() || u.pixels != t.pixels().data()) {
        u.width = t.width();
        u.height = t.height();
        u.pixels = t.pixels().data();
        u.editVersion = t.editVersion();
        const size_t row = size_t(t.width()) * 4;
        scratch_.resize(t.pixels().size());
        // The top row lands last: with height 4, row 0 goes to row 3.
        for (int y = 0; y < t.height(); ++y)
            std::memcpy(scratch_.data() + size_t(t.height() - 1 - y) * row, t.pixels().data() + size_t(y) * row, row);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    } else if (u.editVersion != t.editVersion()) {
        // Edited in place (a font atlas taking new glyphs): the changed block only.
        const auto [x, y, w, h] = t.changedSince(u.editVersion);
        u.editVersion = t.editVersion();
        if (w > 0 && h > 0) {
            const size_t row = size_t(w) * 4, stride = size_t(t.width()) * 4;
            scratch_.resize(row * size_t(h));
            const uint8_t* top = t.pixels().data() + size_t(y) * stride + size_t(x) * 4;
            for (int r = 0; r < h; ++r) std::memcpy(scratch_.data() + size_t(h - 1 - r) * row, top + size_t(r) * stride, row);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // GL counts the block's lower edge from the bottom: height 64, y 10 and h 8 give row
            // 46.
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, t.height() - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
        }
    }
    // Set on each bind, so a changed filter or wrap needs no new upload.
    SetSampling(t.filterMode, t.wrapMode);
}

void TextureCache::releaseDead() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture.alive()) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
    }
}

const std::shared_ptr<Texture>& TextureCache::black() {
    // 4 x 4 pixels of 4 bytes make the 64 zero bytes.
    static const std::shared_ptr<Texture> t = std::make_shared<Texture>(4, 4, std::vector<uint8_t>(64, 0));
    return t;
}

}  // namespace engine::gles3
