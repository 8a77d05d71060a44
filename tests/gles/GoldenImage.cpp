// Golden-image files and comparison.
#include "GoldenImage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/Texture.h"

namespace golden {

namespace {
// Compares a rendered image with a stored PNG and leaves files behind for looking into a mismatch.
// Check loads the reference, lets Compare count the differing pixels and returns an empty string
// for a match or a message for a failure. On failure it writes the actual image, plus a difference
// picture when the sizes agree, creating the folder if needed. With SLOT_UPDATE_GOLDENS=1 it
// writes the reference instead.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return bool(out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())));
}

// Returns false both when the file cannot be opened and when it does not decode, so Check reports
// either as a missing reference. out is changed only on success.
bool readPng(const std::string& path, Image& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto t = engine::Texture::FromPng(bytes);
    if (!t) return false;
    out.width = t->width();
    out.height = t->height();
    out.rgba = t->pixels();
    return true;
}
}  // namespace

Comparison Compare(const Image& actual, const Image& expected, int tolerance) {
    Comparison c;
    c.sameSize = actual.width == expected.width && actual.height == expected.height &&
                 actual.rgba.size() == expected.rgba.size();
    // Pixels of different sizes cannot be paired, so the difference image stays empty.
    if (!c.sameSize) return c;
    c.difference.resize(actual.rgba.size());
    const size_t pixels = actual.rgba.size() / 4;
    for (size_t p = 0; p < pixels; ++p) {
        bool off = false;
        // One channel beyond the tolerance is enough, and the pixel still counts once.
        for (int k = 0; k < 4; ++k)
            off |= std::abs(int(actual.rgba[p * 4 + k]) - int(expected.rgba[p * 4 + k])) > tolerance;
        uint8_t* d = &c.difference[p * 4];
        if (off) {
            ++c.differing;
            d[0] = 255, d[1] = 0, d[2] = 0;
        } else {
            // Matching pixels are dimmed to a quarter, 200 becoming 50, so the red ones stand out.
            for (int k = 0; k < 3; ++k) d[k] = uint8_t(actual.rgba[p * 4 + k] / 4);
        }
        d[3] = 255;
    }
    // An empty image has a share of 0 instead of dividing by zero.
    c.share = pixels ? double(c.differing) / double(pixels) : 0.0;
    return c;
}

std::string Check(const std::string& name, const Image& actual, int tolerance, double maxShare,
                  const std::string& referenceDir, const std::string& outputDir) {
    const std::string reference = referenceDir + "/" + name + ".png";
    const char* update = std::getenv("SLOT_UPDATE_GOLDENS");
    // Returns before anything is compared, so a run in this mode reports a match for every image.
    if (update && std::string(update) == "1") {
        writeFile(reference, engine::Texture::EncodePng(actual.width, actual.height, actual.rgba));
        return {};
    }
    const std::string out = outputDir + "/" + name;
    Image expected;
    if (!readPng(reference, expected)) {
        writeFile(out + ".actual.png", engine::Texture::EncodePng(actual.width, actual.height, actual.rgba));
        return "no reference image " + reference + " (actual written to " + out +
               ".actual.png; SLOT_UPDATE_GOLDENS=1 writes references)";
    }
    const Comparison c = Compare(actual, expected, tolerance);
    // The limit is inclusive: with 19200 pixels and a maxShare of 0.01, 192 differing pixels pass
    // and 193 fail.
    if (c.sameSize && c.share <= maxShare) return {};
    writeFile(out + ".actual.png", engine::Texture::EncodePng(actual.width, actual.height, actual.rgba));
    if (!c.sameSize)
        return name + ": size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + " against " +
               std::to_string(expected.width) + "x" + std::to_string(expected.height) + " in " + reference +
               "; actual: " + out + ".actual.png";
    writeFile(out + ".diff.png", engine::Texture::EncodePng(actual.width, actual.height, c.difference));
    return name + ": " + std::to_string(c.differing) + " pixels differ (" + std::to_string(c.share * 100.0) +
           "% > " + std::to_string(maxShare * 100.0) + "%); actual: " + out + ".actual.png, difference: " + out +
           ".diff.png, reference: " + reference;
}

}  // namespace golden
