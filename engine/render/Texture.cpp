// PNG decoding and encoding through libpng's simplified image API.
#include "engine/render/Texture.h"

#include <algorithm>

#include <png.h>

#include <cstring>
#include <span>

#include "engine/io/AssetTypes.h"
#include "engine/io/WebRequest.h"

namespace engine {

// Converts between PNG bytes and RGBA8 pixels, and remembers which blocks of an image were edited
// in place. Asset loading and web requests share the one decoder, FromPng. Each editRegion call
// takes the next version number and files its block in a small ring; a reader that kept an earlier
// version asks changedSince for the box to copy again.
const ClassInfo& Texture::staticClass() {
    static const ClassInfo& c = ClassBuilder<Texture>("Texture").done();
    return c;
}
SLOT_REGISTER(Texture);

static const AssetTypeRegistration textureAssets(Texture::staticClass(), {".png"},
                                                 [](AssetSource& s, std::string* error) -> std::shared_ptr<Object> {
    auto tex = Texture::FromPng(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.bytes.data()), s.bytes.size()), error);
    // A failed decode passes on as null, with the error FromPng wrote.
    if (tex) tex->setName(s.name);
    return tex;
});
// Web requests answered as a texture decode their body here.
[[maybe_unused]] static const bool webTextures = (WebRequest::setTextureDecoder(&Texture::FromPng), true);

// Takes over `rgba`, which must hold width * height * 4 bytes, since editRegion works out its
// offsets from the width and height.
Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {}

uint8_t* Texture::editRegion(int x, int y, int w, int h) {
    const int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
    // The far corner is clamped from x0 and y0 up, so the stored size is never negative. In an
    // image 100 wide, x = -10 with w = 30 is stored as x 0, width 20.
    const int x1 = std::clamp(x + std::max(w, 0), x0, width_), y1 = std::clamp(y + std::max(h, 0), y0, height_);
    ++editVersion_;
    // The newest edit overwrites the one 16 versions older: version 17 lands in slot 1, where
    // version 1 was.
    edits_[editVersion_ % kEditsKept] = {editVersion_, x0, y0, x1 - x0, y1 - y0};
    return pixels_.data() + (size_t(y0) * size_t(width_) + size_t(x0)) * 4;
}

std::array<int, 4> Texture::changedSince(uint64_t version) const {
    if (version >= editVersion_) return {0, 0, 0, 0};
    // At version 20 a reader at 4 needs edits 5 to 20, all 16 still held. A reader at 3 also needs
    // edit 4, whose slot edit 20 has taken, so it gets the whole image.
    if (editVersion_ - version > kEditsKept) return {0, 0, width_, height_};
    // The box starts inside out, so the first edit that isn't empty sets all four sides.
    int x0 = width_, y0 = height_, x1 = 0, y1 = 0;
    for (uint64_t v = version + 1; v <= editVersion_; ++v) {
        const Edit& e = edits_[v % kEditsKept];
        // An empty edit uses up a version but must not stretch the box to its position.
        if (e.w <= 0 || e.h <= 0) continue;
        x0 = std::min(x0, e.x), y0 = std::min(y0, e.y);
        x1 = std::max(x1, e.x + e.w), y1 = std::max(y1, e.y + e.h);
    }
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> t = [] {
        auto w = std::make_shared<Texture>(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
        w->setName("white");
        return w;
    }();
    return t;
}

std::shared_ptr<Texture> Texture::FromPng(std::span<const uint8_t> bytes, std::string* error) {
    png_image image;
    // libpng expects the structure zeroed, with the version set, before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        if (error) *error = std::string("texture: not a PNG image (") + image.message + ")";
        png_image_free(&image);
        return nullptr;
    }
    // Set after the header is read, this makes libpng convert whatever the file holds to four
    // 8-bit channels.
    image.format = PNG_FORMAT_RGBA;
    // Guards the size computation against absurd headers.
    if (image.width == 0 || image.height == 0) {
        if (error) *error = "texture: PNG of no pixels";
        png_image_free(&image);
        return nullptr;
    }
    // Checked before the pixels are allocated; the largest image let through takes 8192 * 8192 * 4
    // bytes, 256 MiB.
    if (image.width > unsigned(maxSide) || image.height > unsigned(maxSide)) {
        if (error)
            *error = "texture: PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " px is larger than " + std::to_string(maxSide) + " px a side";
        png_image_free(&image);
        return nullptr;
    }
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        if (error) *error = std::string("texture: damaged PNG image (") + image.message + ")";
        png_image_free(&image);
        return nullptr;
    }
    return std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height),
                                     std::move(pixels));
}

std::vector<uint8_t> Texture::EncodePng(int width, int height, std::span<const uint8_t> rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // libpng gets only a pointer and would read past a short buffer, so too few pixels give an
    // empty result.
    if (rgba.size() < size_t(width) * size_t(height) * 4) return {};
    png_alloc_size_t size = 0;
    // With no buffer this call only works out the size needed; the second one writes the file into
    // it.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace engine
