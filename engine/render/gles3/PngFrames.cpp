// Frames to PNG files.
#include <cstdio>
#include <fstream>

#include "engine/render/Texture.h"
#include "engine/render/gles3/FrameRenderer.h"

namespace engine {

// Reads a frame back from the renderer as RGBA bytes, encodes it as PNG and replaces whatever file
// is at path. The file is opened only after a frame was read; on failure error is filled if
// non-null.
bool WriteFramePng(FrameRenderer& renderer, const std::string& path, std::string* error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer.readFrame(rgba, w, h)) {
        if (error) *error = "no frame to write";
        return false;
    }
    const std::vector<uint8_t> png = Texture::EncodePng(w, h, rgba);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()))) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
