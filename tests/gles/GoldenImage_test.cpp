// The golden-image comparator: tolerance per channel, the share of differing pixels, sizes,
// and the files it leaves for a failing comparison.
#include <gtest/gtest.h>

#include <filesystem>

#include "GoldenImage.h"

namespace {

golden::Image flat(int w, int h, uint8_t v) {
    return {w, h, std::vector<uint8_t>(size_t(w * h * 4), v)};
}

TEST(GoldenImage, ToleranceAndShareOfDifferingPixels) {
    const golden::Image ref = flat(10, 10, 100);
    struct Row {
        const char* name;
        int changed;    // pixels whose red channel moves
        int by;
        int tolerance;
        size_t differing;
    };
    const Row rows[] = {{"identical", 0, 0, 0, 0},
                        {"inside the tolerance", 100, 8, 8, 0},
                        {"one past it", 3, 9, 8, 3},
                        {"all off", 100, 50, 8, 100}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        golden::Image a = ref;
        for (int p = 0; p < r.changed; ++p) a.rgba[size_t(p) * 4] = uint8_t(100 + r.by);
        const golden::Comparison c = golden::Compare(a, ref, r.tolerance);
        EXPECT_TRUE(c.sameSize);
        EXPECT_EQ(c.differing, r.differing);
        EXPECT_DOUBLE_EQ(c.share, double(r.differing) / 100.0);
    }
    EXPECT_FALSE(golden::Compare(flat(10, 10, 0), flat(10, 11, 0), 0).sameSize);
}

TEST(GoldenImage, AFailingCheckWritesActualAndDifferenceAndNamesThem) {
    const std::string dir = std::string(SLOT_GOLDEN_OUT) + "/self-check";
    std::filesystem::remove_all(dir);
    const std::string refs = dir + "/refs", outs = dir + "/out";
    // No reference by that name: the failure says so and keeps the actual image.
    std::string why = golden::Check("picture", flat(4, 4, 10), 8, 0.005, refs, outs);
    EXPECT_NE(why.find("no reference image"), std::string::npos) << why;
    EXPECT_TRUE(std::filesystem::exists(outs + "/picture.actual.png"));
    std::filesystem::create_directories(refs);
    std::filesystem::rename(outs + "/picture.actual.png", refs + "/picture.png");
    EXPECT_EQ(golden::Check("picture", flat(4, 4, 14), 8, 0.005, refs, outs), "");

    // Against another picture: actual and difference written, both named.
    why = golden::Check("picture", flat(4, 4, 200), 8, 0.005, refs, outs);
    EXPECT_NE(why.find("16 pixels differ"), std::string::npos) << why;
    EXPECT_NE(why.find(outs + "/picture.actual.png"), std::string::npos) << why;
    EXPECT_NE(why.find(outs + "/picture.diff.png"), std::string::npos) << why;
    EXPECT_TRUE(std::filesystem::exists(outs + "/picture.diff.png"));
}

}  // namespace
