// A CPU-side RGBA8 image: downloaded pictures and bundle textures. Rows run top to bottom.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };

// Always owned by shared pointers (bundles, materials' declarations, sprites); one reached
// through a raw pointer (a material's or a sprite's) can still be shared from itself.
class Texture : public Object, public std::enable_shared_from_this<Texture> {
    SLOT_CLASS(Texture)
public:
    // The largest side accepted from a PNG.
    static constexpr int maxSide = 8192;

    Texture() = default;
    Texture(int width, int height, std::vector<uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // width*height*4 bytes

    // Pixels changed in place: the first byte of the w x h block at (x, y) (clamped to the
    // image), rows width * 4 bytes apart, for the caller to write now. Drawing backends send
    // only the changed blocks to the GPU again (changedSince).
    uint8_t* editRegion(int x, int y, int w, int h);
    // Counts edits; 0 for pixels never edited.
    uint64_t editVersion() const { return editVersion_; }
    // The bounding box (x, y, w, h) of the edits after `version`; the whole image when those
    // edits are no longer all remembered. Empty (w 0) when there were none.
    std::array<int, 4> changedSince(uint64_t version) const;

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    // A 4x4 opaque white texture, made on first use and kept for the whole run.
    static const std::shared_ptr<Texture>& white();

    // Decodes a PNG file's bytes; none and `error` set when they are not a valid PNG.
    static std::shared_ptr<Texture> FromPng(std::span<const uint8_t> bytes, std::string* error = nullptr);
    // Encodes RGBA8 pixels as PNG (content build, tests).
    static std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    struct Edit {
        uint64_t version = 0;
        int x = 0, y = 0, w = 0, h = 0;
    };
    static constexpr size_t kEditsKept = 16;
    std::array<Edit, kEditsKept> edits_{};  // the last edits, by version % kEditsKept
    uint64_t editVersion_ = 0;
};

}  // namespace engine
