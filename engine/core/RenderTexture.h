// An RGBA8 image that cameras render into and image effects read and write. Without a GPU
// backend it is a plain pixel buffer.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {

class RenderTexture : public Object {
public:
    RenderTexture() = default;
    RenderTexture(int width, int height) { resize(width, height); }
    const char* typeName() const override { return "RenderTexture"; }

    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int width, int height);
    void fill(const glm::vec4& colour);
    void copyFrom(const RenderTexture& other);
    // The other image drawn into this one at this one's size: a plain copy at equal sizes,
    // otherwise bilinear between pixel centres (edges clamped), as a GPU would sample it.
    void scaleFrom(const RenderTexture& other);
    glm::u8vec4 pixel(int x, int y) const;
    void setPixel(int x, int y, glm::u8vec4 rgba);
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
