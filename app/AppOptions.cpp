// Command-line parsing of slot-host.
#include "app/AppOptions.h"

#include <charconv>

namespace {

// Succeeds only when the whole text is one decimal number that fits in int64_t: "12" gives 12,
// while "", "+5", " 5" and "12x" fail. A minus sign is accepted, so each caller checks its own
// range.
bool parseInt(const std::string& text, int64_t& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops at the first character it can't use and still reports success, so the end
    // pointer must be compared too. For "12x" it has already stored 12 in out by then; callers
    // must not use out after a false return.
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

// Adjacent literals join into one static string, so the pointer stays valid for the whole run and
// nobody frees it. run() prints it to stdout for --help and to stderr after a parse error.
const char* AppUsage() {
    return "usage: slot-host [--data DIR] [--set key=value]... [--frames N] [--until-idle]\n"
           "                 [--max-fps N] [--progress auto|bar|lines|off] [--lua-api DIR]\n"
           "                 [--watch CONTENT_DIR]\n"
           "                 [--size WxH] [--capture DIR [--every K]] [--screenshot FILE] [--draw]\n"
           "                 [--fixed-step [--seed N]]\n"
           "  --data DIR       the app's data folder (settings.json, Resources/, StreamingAssets/)\n"
           "  --set key=value  overrides one setting of settings.json (repeatable)\n"
           "  --frames N       stops after N frames\n"
           "  --until-idle     stops once nothing waits across frames any more\n"
           "  --max-fps N      frame pacing, 0 for as fast as possible (default 30)\n"
           "  --fixed-step     a reproducible run: each frame advances the clock by 1/max-fps\n"
           "                   (1/30 with 0), every transfer started in a frame finishes before the\n"
           "                   next one, the ads library runs on frame time and the random\n"
           "                   sources are seeded; frames run as fast as they can\n"
           "  --seed N         with --fixed-step: the random seed (default 1)\n"
           "  --progress MODE  update progress on the terminal (default: a bar on a terminal)\n"
           "  --size WxH       the screen size in pixels (default: the settings' or 1080x1920)\n"
           "  --capture DIR    writes every K-th drawn frame there as frame-NNNNNN.png\n"
           "  --every K        with --capture: every K-th frame (default 1)\n"
           "  --screenshot F   writes the last drawn frame to the PNG file F\n"
           "  --draw           draws every frame even when no frame is written (headless, frames\n"
           "                   are drawn only for --capture, --screenshot or --draw)\n"
           "  --frame-stats F  with drawing: writes each frame's times to F (frame, update and\n"
           "                   draw microseconds, GPU wait, draw calls, the whole loop's time and\n"
           "                   CPU time but the GPU wait, CPU time in the transfer time, vertices)\n"
           "  --sprite-load N  adds N sprites of one atlas and material to the start scene (a\n"
           "                   drawing load for measurements)\n"
           "  --lua-api DIR    writes the scripts' API reference (Host.lua, .luacheckrc, lua-api.md)\n"
           "                   into DIR and stops\n"
           "  --watch DIR      development: DIR is the content folder; saving a script under DIR/Lua\n"
           "                   restarts the game with it (a script that does not compile, or a game\n"
           "                   that fails in Main:Init, leaves the last good game running)\n";
}

// Walks the arguments once, left to right, filling a struct that starts with the defaults. The
// first bad argument sets error and drops everything parsed so far. A repeated option overwrites
// its earlier value, except --set, which accumulates. args must not include the program name;
// run() passes argv + 1.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    // o.seed defaults to 1, so its value alone can't tell whether --seed was given.
    bool seedGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option and moves i onto it, so the loop's own ++i
        // then skips it: with "--frames 10 --draw", i goes 0, 1, 2. The next argument is taken as
        // it stands, even if it starts with "--".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Parsing goes on after --help, so a bad option later in the line still yields an error
        // instead of the help text.
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--data") { if (!value(o.dataFolder)) return std::nullopt; }
        else if (a == "--lua-api") { if (!value(o.luaApiDir)) return std::nullopt; }
        else if (a == "--watch") { if (!value(o.watchFolder)) return std::nullopt; }
        else if (a == "--set") {
            if (!value(v)) return std::nullopt;
            // Order matters: run() applies the overrides from first to last.
            o.overrides.push_back(v);
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // Negative counts are refused because -1 is the internal mark for "no limit". 0 is
            // valid and runs no frame.
            if (!parseInt(v, o.frames) || o.frames < 0) {
                error = "--frames needs a count, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--until-idle") o.untilIdle = true;
        else if (a == "--fixed-step") o.fixedStep = true;
        else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            seedGiven = true;
            // The upper bound is the largest 32-bit value, so run()'s cast to uint32_t loses
            // nothing.
            if (!parseInt(v, o.seed) || o.seed < 0 || o.seed > 0xFFFFFFFFll) {
                error = "--seed needs 0..4294967295, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--max-fps") {
            int64_t n = 0;
            if (!value(v)) return std::nullopt;
            // Checked as 64-bit before the cast to int below, so a huge number is refused rather
            // than cut down. 0 stays valid and turns pacing off.
            if (!parseInt(v, n) || n < 0 || n > 1000) {
                error = "--max-fps needs 0..1000, got \"" + v + "\"";
                return std::nullopt;
            }
            o.maxFps = static_cast<int>(n);
        } else if (a == "--progress") {
            if (!value(v)) return std::nullopt;
            if (v == "auto") o.progress = AppOptions::Progress::Auto;
            else if (v == "bar") o.progress = AppOptions::Progress::Bar;
            else if (v == "lines") o.progress = AppOptions::Progress::Lines;
            else if (v == "off") o.progress = AppOptions::Progress::Off;
            else {
                error = "--progress takes auto, bar, lines or off, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--capture") {
            if (!value(o.captureFolder)) return std::nullopt;
        } else if (a == "--every") {
            if (!value(v)) return std::nullopt;
            // run() takes the frame number modulo this value, so 0 would divide by zero. With 3,
            // frames 0, 3 and 6 are written.
            if (!parseInt(v, o.captureEvery) || o.captureEvery < 1) {
                error = "--every needs a count of at least 1, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return std::nullopt;
        } else if (a == "--draw") {
            o.draw = true;
        } else if (a == "--frame-stats") {
            if (!value(o.frameStatsFile)) return std::nullopt;
        } else if (a == "--sprite-load") {
            int64_t n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, n) || n < 0 || n > 100000) {
                error = "--sprite-load needs 0..100000, got \"" + v + "\"";
                return std::nullopt;
            }
            o.spriteLoad = static_cast<int>(n);
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            const auto x = v.find('x');
            int64_t w = 0, h = 0;
            // The npos test must come first, as the substr calls rely on a found 'x'. "1080x1920"
            // splits at index 4 into 1080 and 1920; "x1920" fails on its empty left half and
            // "10x20x30" on "20x30". Sides start at 1 because a width of 0 means the settings'
            // size.
            if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) || w < 1 ||
                h < 1 || w > 8192 || h > 8192) {
                error = "--size needs WxH with sides of 1..8192, got \"" + v + "\"";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Checked after the loop so that --seed and --fixed-step may come in either order.
    if (seedGiven && !o.fixedStep) {
        error = "--seed goes with --fixed-step";
        return std::nullopt;
    }
    return o;
}
