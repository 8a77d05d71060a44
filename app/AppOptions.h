// The slot-host command line: the data folder, settings overrides and how long to run.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    std::string dataFolder;                // --data DIR (default: "data" beside the executable)
    std::vector<std::string> overrides;    // --set key=value, in order
    int64_t frames = -1;                   // --frames N: stop after N frames (-1: no limit)
    bool untilIdle = false;                // --until-idle: stop once no routine runs any more
    int maxFps = 30;                       // --max-fps N (0: as fast as possible)
    bool fixedStep = false;                // --fixed-step: a frame-by-frame reproducible run
    int64_t seed = 1;                      // --seed N: the random sources' seed with --fixed-step
    enum class Progress { Auto, Bar, Lines, Off } progress = Progress::Auto;  // --progress MODE
    std::string captureFolder;             // --capture DIR: every K-th frame as a PNG there
    int64_t captureEvery = 1;              // --every K
    std::string screenshotFile;            // --screenshot FILE: the last frame as a PNG
    bool draw = false;                     // --draw: draw frames even when none is written
    int width = 0, height = 0;             // --size WxH (0: the settings' screen size)
    std::string frameStatsFile;            // --frame-stats FILE: each drawn frame's times, one line each
    int spriteLoad = 0;                    // --sprite-load N: N sprites of one material in the start scene
    std::string luaApiDir;                 // --lua-api DIR: write the scripts' API reference there and stop
    std::string watchFolder;               // --watch DIR: restart the game when a script under DIR/Lua is saved
    bool help = false;
};

// Parses argv; none with `error` set on a bad option.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);
const char* AppUsage();
