// The version rule, the bar arithmetic and the size text, case by case.
#include <gtest/gtest.h>

#include "host/boot/HotUpdateRules.h"

using namespace HotUpdateRules;

TEST(VersionRule, DecidesWhetherTheAppMustUpdate) {
    struct Case {
        const char* app;
        std::vector<std::string> list;
        bool needUpdate;
        size_t notes;
    };
    const Case cases[] = {
        {"11", {"10", "11"}, false, 0},
        {"12", {"10", "11"}, false, 0},  // newer than a listed version
        {"9", {"10", "11"}, true, 0},
        {"12", {}, true, 0},              // an empty list always asks for an update
        {"10", {"11", "10"}, false, 0},   // order does not matter for an exact match
        {"10", {"11", "12"}, true, 0},
        {"12", {"x", "12a", "11"}, false, 2},  // bad entries skipped, the good one decides
        {"12", {"abc"}, true, 1},
        {"beta", {"beta"}, false, 0},    // an unparsable app version still runs when listed
        {"beta", {"10"}, true, 1},
        {" 12", {"12"}, false, 0},       // blanks allowed around the integer
        {"-1", {"0"}, true, 0},
        {"2147483647", {"2147483648", "5"}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("app ") + c.app);
        auto d = CheckVersionNeedUpdate(c.app, c.list);
        EXPECT_EQ(d.needUpdate, c.needUpdate);
        EXPECT_EQ(d.notes.size(), c.notes);
    }
}

TEST(VersionRule, ParsesOnlyDecimal32BitIntegers) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"12", 12}, {"+7", 7}, {"-3", -3}, {" 5 ", 5}, {"", std::nullopt}, {"  ", std::nullopt},
        {"1.2", std::nullopt}, {"0x10", std::nullopt}, {"-", std::nullopt}, {"2147483647", 2147483647},
        {"2147483648", std::nullopt}, {"-2147483648", INT32_MIN}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(ParseVersion(c.text), c.value);
    }
}

TEST(BundleProgressRule, SplitsTheBarBetweenCheckAndDownloads) {
    struct Case {
        float p;
        int32_t done, sum;
        float expected;
    };
    const Case cases[] = {
        {0.5f, 1, 4, 0.4375f},  // four to download, the second half done
        {0.0f, 0, 4, 0.1f},
        {1.0f, 3, 4, 1.0f},
        {1.0f, 4, 4, 1.0f},     // clamped after the last one is counted
        {2.0f, 0, 1, 1.0f},     // request progress clamped
        {-1.0f, 0, 2, 0.1f},
        {0.5f, 0, 0, 0.55f},    // nothing counted: the request alone fills the bundle share
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " " << c.done << "/" << c.sum);
        EXPECT_FLOAT_EQ(BundleProgress(c.p, c.done, c.sum), c.expected);
    }
}

TEST(DownLoadSizeStrRule, FormatsEachRange) {
    struct Case {
        int64_t n;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.0B"},
        {1023, "1,023.0B"},
        {1024, "1.0Kb"},
        {1536, "1.5Kb"},
        {1048575, "1,024.0Kb"},  // just below 2^20 stays in Kb
        {1048576, "1.0Mb"},
        {2097152 + 104858, "2.1Mb"},
        {1073741823, "1,024.0Mb"},
        {1073741824, "1.0Gb"},
        {int64_t(1) << 40, "1,024.0Gb"},
        {-5, "-5.0B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(DownLoadSizeStr(c.n), c.text);
    }
}
