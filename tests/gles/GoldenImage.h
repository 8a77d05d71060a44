// Golden-image comparison: per-pixel tolerance and a largest share of differing pixels. On a
// mismatch the actual image and a difference image are written under the test output folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace golden {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
};

struct Comparison {
    bool sameSize = false;
    size_t differing = 0;  // pixels with any channel off by more than the tolerance
    double share = 0;      // differing / all pixels
    std::vector<uint8_t> difference;  // red where they differ, a dimmed copy of the actual elsewhere
};

Comparison Compare(const Image& actual, const Image& expected, int tolerance);

// Compares against "<name>.png" among the references. SLOT_UPDATE_GOLDENS=1 (re)writes the
// reference instead. Empty when they match; otherwise what failed and which files to look at.
std::string Check(const std::string& name, const Image& actual, int tolerance = 8, double maxShare = 0.005,
                  const std::string& referenceDir = SLOT_GOLDEN_DIR, const std::string& outputDir = SLOT_GOLDEN_OUT);

}  // namespace golden
