// Frames to PNG files.
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/render/Texture.h"
#include "engine/render/gles3/FrameRenderer.h"

namespace engine {

bool WriteFramePng(FrameRenderer& renderer, const std::string& path, std::string* error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer.readFrame(rgba, w, h)) {
        if (error) *error = "no frame to write";
        return false;
    }
    const std::vector<uint8_t> png = Texture::EncodePng(w, h, rgba);
    // The stream buffers a frame whole, so a full disk shows only when it is closed: checked
    // then, and a file cut short is not left behind as if it were a frame.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const bool opened = out.is_open();
    if (out) out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (opened) out.close();
    if (!out) {
        const int why = errno;
        std::error_code ec;
        if (opened && std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
        if (error) *error = "cannot write " + path + (why ? std::string(": ") + std::strerror(why) : std::string());
        return false;
    }
    return true;
}

}  // namespace engine
