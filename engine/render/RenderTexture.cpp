// Pixel buffer operations.
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

// Keeps an image as rows of four-byte RGBA pixels in one array and fills, copies, rescales and
// edits it on the CPU. Width, height and the array's length change together, so pixel (x, y)
// starts at byte (y * width + x) * 4. Copying takes over the source's size, while scaling keeps
// this texture's size and resamples the source into it.
void RenderTexture::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Widening to size_t before multiplying keeps large sizes from overflowing int. The old pixels
    // are zeroed even when the size stays the same.
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

void RenderTexture::fill(const glm::vec4& colour) {
    // Adding 0.5 makes the truncating conversion round to nearest: 0.5 becomes 127.5, then 128.
    glm::u8vec4 c(glm::clamp(colour, 0.0f, 1.0f) * 255.0f + 0.5f);
    for (size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        pixels_[i] = c.r; pixels_[i + 1] = c.g; pixels_[i + 2] = c.b; pixels_[i + 3] = c.a;
    }
}

void RenderTexture::copyFrom(const RenderTexture& other) {
    if (&other == this) return;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
}

void RenderTexture::scaleFrom(const RenderTexture& other) {
    if (&other == this) return;
    if (other.width_ == width_ && other.height_ == height_) {
        pixels_ = other.pixels_;
        return;
    }
    // An empty source has no pixel to sample, and its clamp range below would end at -1, so the
    // result is zeros.
    if (other.width_ <= 0 || other.height_ <= 0) {
        std::fill(pixels_.begin(), pixels_.end(), uint8_t(0));
        return;
    }
    const float sx = float(other.width_) / float(width_), sy = float(other.height_) / float(height_);
    for (int y = 0; y < height_; ++y) {
        // Maps pixel centres to pixel centres. Going from 4 rows to 2, sy is 2 and row 0 samples
        // at 0.5, midway between source rows 0 and 1.
        const float fy = std::clamp((float(y) + 0.5f) * sy - 0.5f, 0.0f, float(other.height_ - 1));
        const int y0 = int(fy), y1 = std::min(y0 + 1, other.height_ - 1);
        const float ty = fy - float(y0);
        for (int x = 0; x < width_; ++x) {
            const float fx = std::clamp((float(x) + 0.5f) * sx - 0.5f, 0.0f, float(other.width_ - 1));
            const int x0 = int(fx), x1 = std::min(x0 + 1, other.width_ - 1);
            const float tx = fx - float(x0);
            const uint8_t* a = &other.pixels_[(size_t(y0) * size_t(other.width_) + size_t(x0)) * 4];
            const uint8_t* b = &other.pixels_[(size_t(y0) * size_t(other.width_) + size_t(x1)) * 4];
            const uint8_t* c = &other.pixels_[(size_t(y1) * size_t(other.width_) + size_t(x0)) * 4];
            const uint8_t* d = &other.pixels_[(size_t(y1) * size_t(other.width_) + size_t(x1)) * 4];
            uint8_t* out = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
            for (int k = 0; k < 4; ++k) {
                const float top = float(a[k]) + (float(b[k]) - float(a[k])) * tx;
                const float bottom = float(c[k]) + (float(d[k]) - float(c[k])) * tx;
                out[k] = uint8_t(top + (bottom - top) * ty + 0.5f);
            }
        }
    }
}

glm::u8vec4 RenderTexture::pixel(int x, int y) const {
    // Coordinates outside the image read as all zeros; setPixel ignores them.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void RenderTexture::setPixel(int x, int y, glm::u8vec4 rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    pixels_[i] = rgba.r; pixels_[i + 1] = rgba.g; pixels_[i + 2] = rgba.b; pixels_[i + 3] = rgba.a;
}

}  // namespace engine
