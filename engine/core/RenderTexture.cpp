// Pixel buffer operations.
#include "engine/core/RenderTexture.h"

#include <algorithm>

namespace engine {

// Holds an RGBA8 image as rows of four-byte pixels without padding, so pixel (x, y) starts at byte
// (y * width + x) * 4. Code that changes the vector through pixels() has to keep its length at
// width * height * 4, because the bounds checks in pixel and setPixel compare against the stored
// size and not the vector. Resizing discards the old picture and leaves zeroed bytes, even at an
// unchanged size. copyFrom takes over the other image's size, while scaleFrom keeps this one's, so
// a scaling target is sized first.
void RenderTexture::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

void RenderTexture::fill(const glm::vec4& colour) {
    // Clamping keeps the scaled value within a byte, and the added 0.5 turns truncation into
    // rounding: 0.5 becomes 128.0 and is stored as 128, 1.0 becomes 255.5 and is stored as 255.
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
    // An empty source has no pixel to sample and would make the clamp limits below negative, so
    // the target is zeroed instead.
    if (other.width_ <= 0 || other.height_ <= 0) {
        std::fill(pixels_.begin(), pixels_.end(), uint8_t(0));
        return;
    }
    // Source coordinates of each pixel centre in 16.16 fixed point, weights in 1/256ths.
    const int64_t stepX = (int64_t(other.width_) << 16) / width_, stepY = (int64_t(other.height_) << 16) / height_;
    const int64_t maxX = int64_t(other.width_ - 1) << 16, maxY = int64_t(other.height_ - 1) << 16;
    const size_t stride = size_t(other.width_) * 4;
    uint8_t* out = pixels_.data();
    for (int y = 0; y < height_; ++y) {
        // Maps the row's centre into the source, then subtracts half a pixel (32768) so that whole
        // numbers fall on source centres. Going from 4 rows to 2, stepY is 131072 and row 0 gives
        // 32768, halfway between source rows 0 and 1. Enlarging can land outside the first or last
        // centre, hence the clamp.
        const int64_t fy = std::clamp(stepY / 2 + stepY * y - 32768, int64_t(0), maxY);
        const int y0 = int(fy >> 16), y1 = std::min(y0 + 1, other.height_ - 1);
        const uint32_t wy = uint32_t(fy >> 8) & 255;
        const uint8_t* top = other.pixels_.data() + size_t(y0) * stride;
        const uint8_t* bottom = other.pixels_.data() + size_t(y1) * stride;
        for (int x = 0; x < width_; ++x, out += 4) {
            const int64_t fx = std::clamp(stepX / 2 + stepX * x - 32768, int64_t(0), maxX);
            const int x0 = int(fx >> 16), x1 = std::min(x0 + 1, other.width_ - 1);
            const uint32_t wx = uint32_t(fx >> 8) & 255;
            const uint8_t *a = top + size_t(x0) * 4, *b = top + size_t(x1) * 4;
            const uint8_t *c = bottom + size_t(x0) * 4, *d = bottom + size_t(x1) * 4;
            for (int k = 0; k < 4; ++k) {
                const uint32_t upper = a[k] * (256 - wx) + b[k] * wx, lower = c[k] * (256 - wx) + d[k] * wx;
                // The two blends each scale by 256, so the sum is shifted by 16 after adding half
                // for rounding. The largest sum, 255 * 65536 + 32768, fits in 32 bits.
                out[k] = uint8_t((upper * (256 - wy) + lower * wy + 32768) >> 16);
            }
        }
    }
}

glm::u8vec4 RenderTexture::pixel(int x, int y) const {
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
