// The slot-host command line and the text of its progress bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/AppOptions.h"
#include "app/TerminalProgress.h"

// Checks the command line parser field by field, then the text that the progress display makes
// from update counters. Parsing gives either a filled options value or an empty one with a message
// in the error string, and the tests match only a telling part of that message. The display is
// tested twice: as a pure function from counters to text, and as a stream of lines that depends on
// what earlier updates already printed.
TEST(AppOptions, ParsesEveryOptionAndRefusesBadOnes) {
    std::string error;
    auto o = ParseAppOptions({"--data", "/d", "--set", "a=1", "--set", "b=2", "--frames", "90", "--until-idle",
                              "--max-fps", "0", "--progress", "lines"},
                             error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->dataFolder, "/d");
    // A repeated --set adds to the list in command line order and does not replace the earlier
    // value.
    EXPECT_EQ(o->overrides, (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_EQ(o->frames, 90);
    EXPECT_TRUE(o->untilIdle);
    EXPECT_EQ(o->maxFps, 0);
    EXPECT_EQ(o->progress, AppOptions::Progress::Lines);
    EXPECT_FALSE(o->draw);
    o = ParseAppOptions({"--size", "720x1280", "--capture", "/c", "--every", "5", "--screenshot", "/s.png", "--draw"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->draw);
    EXPECT_EQ(o->width, 720);
    EXPECT_EQ(o->height, 1280);
    EXPECT_EQ(o->captureFolder, "/c");
    EXPECT_EQ(o->captureEvery, 5);
    EXPECT_EQ(o->screenshotFile, "/s.png");
    o = ParseAppOptions({"--frame-stats", "/f.txt", "--sprite-load", "1000"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->frameStatsFile, "/f.txt");
    EXPECT_EQ(o->spriteLoad, 1000);
    EXPECT_FALSE(o->fixedStep);
    // --seed is accepted only together with --fixed-step; the table below has it refused on its
    // own.
    o = ParseAppOptions({"--fixed-step", "--seed", "7"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->fixedStep);
    EXPECT_EQ(o->seed, 7);

    struct Case {
        std::vector<std::string> args;
        const char* errorPart;
    };
    // Numbers must be valid to their last character, so "12x" is refused rather than read as 12.
    // "0x10" is taken as a size with width 0, not as a hexadecimal number.
    const Case bad[] = {{{"--frames"}, "needs a value"},      {{"--frames", "-1"}, "needs a count"},
                        {{"--frames", "12x"}, "needs a count"}, {{"--max-fps", "5000"}, "0..1000"},
                        {{"--progress", "fancy"}, "auto, bar"}, {{"--bogus"}, "unknown option"},
                        {{"--size", "720"}, "WxH"},             {{"--size", "0x10"}, "WxH"},
                        {{"--size", "9000x10"}, "WxH"},         {{"--every", "0"}, "at least 1"},
                        {{"--sprite-load", "-3"}, "0..100000"}, {{"--frame-stats"}, "needs a value"},
                        {{"--seed", "3"}, "goes with --fixed-step"}, {{"--fixed-step", "--seed", "-1"}, "0..4294967295"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_FALSE(ParseAppOptions(c.args, error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST(TerminalProgressText, ShowsBarBytesAndBundleCounts) {
    struct Case {
        UpdateCounters c;
        const char* text;
    };
    // With 20 cells, 0.4375 gives 8.75, shown as 9 marks, and 43.75 percent is shown as 43.8.
    // Sizes step by 1024, so 1536 bytes read 1.5Kb. A total of 0 prints as a question mark.
    const Case cases[] = {
        {{0.4375f, 1536, 4096, 1, 4}, "update [#########-----------]  43.8%  1.5Kb / 4.0Kb  1/4 bundles"},
        {{1.0f, 2097152, 2097152, 2, 2}, "update [####################] 100.0%  2.0Mb / 2.0Mb  2/2 bundles"},
        {{0.1f, 0, 0, 0, 3}, "update [##------------------]  10.0%  0.0B / ?  0/3 bundles"},  // size not known yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TerminalProgress::render(c.c, 20), c.text);
    }
}

// Plain lines: one per finished bundle even when several finish between two frames, one per
// tenth of the bar, and none for a frame that changed neither.
TEST(TerminalProgressLines, OneLinePerFinishedBundleAndTenth) {
    char* text = nullptr;
    size_t size = 0;
    // The memory stream sets text and size reliably only once it is flushed or closed, so they are
    // read after fclose. The buffer belongs to the caller and has to be freed.
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_TRUE(out);
    {
        // The inner scope ends the progress object before the stream it writes to is closed.
        TerminalProgress progress(TerminalProgress::Mode::Lines, out);
        progress.update({0.1f, 0, 4096, 0, 4});
        progress.update({0.12f, 100, 4096, 0, 4});   // same tenth, nothing finished
        // The count jumps from 0 to 3, giving three lines that differ only in the bundle number;
        // bar and bytes show the newest state in each.
        progress.update({0.8f, 3072, 4096, 3, 4});   // three finished in one frame
        // This update finishes a bundle and also reaches a new tenth, yet prints one line, not
        // two. finish() adds nothing after it.
        progress.update({1.0f, 4096, 4096, 4, 4});
        progress.finish();
    }
    std::fclose(out);
    const std::string lines(text, size);
    std::free(text);
    EXPECT_EQ(lines,
              "update [###---------------------------]  10.0%  0.0B / 4.0Kb  0/4 bundles\n"
              "update [########################------]  80.0%  3.0Kb / 4.0Kb  1/4 bundles\n"
              "update [########################------]  80.0%  3.0Kb / 4.0Kb  2/4 bundles\n"
              "update [########################------]  80.0%  3.0Kb / 4.0Kb  3/4 bundles\n"
              "update [##############################] 100.0%  4.0Kb / 4.0Kb  4/4 bundles\n");
}
