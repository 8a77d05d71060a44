// Pixel buffer operations.
#include "engine/core/RenderTexture.h"

#include <algorithm>

namespace engine {

void RenderTexture::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

void RenderTexture::fill(const glm::vec4& colour) {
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
