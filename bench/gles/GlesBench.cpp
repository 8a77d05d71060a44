// Drawing benchmarks on the headless GLES context: a frame of 1,000 sprites of one atlas and
// material through the backend against a hand-written loop that uploads the same quads into
// one vertex buffer and draws them in one call; draw calls and heap allocations per steady
// frame (counted at malloc on the frame thread, ours apart from the driver's); 1,000 sprites
// over 10 materials; a steady frame of 100 UI texts and 20 rich-text labels.
#include <GLES3/gl3.h>
#include <unistd.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <new>
#include <vector>

#include "bench/common/QuadLoop.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gles3/FrameRenderer.h"
#include "engine/render/gles3/ShaderVariants.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "engine/text/FontLookup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "bench/common/MallocCounter.h"


namespace {

using namespace engine;

// Compares the sprite backend with a minimal draw loop in three ways: as registered benchmarks, as
// frame pairs alternating in one process, and as a separate host process against the loop. Each
// case builds a scene first, because creating its renderer also provides the GL context the
// hand-written loop draws in; a null renderer means the case is skipped. Allocation counts come
// from extra frames run after the timed ones. The main function runs one comparison alone when
// asked by option, and otherwise the interleaved one followed by the registered benchmarks.
constexpr int kSprites = 1000;
constexpr int kWidth = 540, kHeight = 960;

// Built on the first call and shared from then on, so all sprites refer to one texture. The 32 x
// 32 rectangle covers a quarter of the 64 x 64 texture's area.
std::shared_ptr<Sprite> atlasSprite() {
    static auto s = std::make_shared<Sprite>(std::make_shared<Texture>(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)),
                                             Rect{0, 0, 32, 32}, glm::vec2(16, 16), 100.0f);
    return s;
}

// A grid of 32 columns filled row by row: k = 33 is column 1, row 1, at (-2.43, -4.31), and k =
// 999 is column 7, row 31. The scene and the hand-written loop both take their positions from
// here, which keeps the two layouts equal.
glm::vec3 spritePosition(int k) { return {-2.6f + 0.17f * float(k % 32), -4.6f + 0.29f * float(k / 32), 0}; }

// Callers must check gpu after construction: when it is null the constructor stopped early, and
// the world has neither camera nor sprites.
struct Scene {
    World world{std::make_unique<FixedStepClock>(1.0 / 60.0)};
    std::unique_ptr<FrameRenderer> gpu;
    explicit Scene(int materials, int sprites = kSprites) {
        world.makeCurrent();
        world.screen() = {kWidth, kHeight, 160};
        std::string why;
        gpu = MakeGlesRenderer(kWidth, kHeight, &why);
        if (!gpu) return;
        gpu->attach(world);
        SceneObject* c = world.createObject("Main Camera");
        auto* cam = c->addComponent<Camera>();
        c->transform()->setPosition({0, 0, -10});
        cam->orthographicSize = 5;
        std::vector<std::shared_ptr<Material>> ms;
        for (int m = 0; m < materials; ++m) {
            ms.push_back(Material::Copy(*Material::defaultSprite()));
            ms.back()->setFloat("_Variant", float(m));  // copies alike would share one draw call
        }
        for (int k = 0; k < sprites; ++k) {
            SceneObject* o = world.createObject("s");
            o->transform()->setPosition(spritePosition(k));
            auto* r = o->addComponent<SpriteRenderer>();
            r->setSprite(atlasSprite());
            // Integer division hands out the materials in consecutive blocks: with 10 materials, k
            // = 0 to 99 get index 0 and k = 999 gets 9990 / 1000 = 9. The divisor is kSprites, not
            // sprites, so the index stays in range as long as sprites does not exceed kSprites.
            r->setSharedMaterial(ms[size_t(k * materials / kSprites)]);
        }
    }
    // Runs before the members are destroyed, so the renderer is detached while the world still
    // exists.
    ~Scene() {
        if (gpu) gpu->detach();
    }
};

// Heap allocations per frame over `frames` steady frames, counted apart from any timing (the
// counter walks the stack of every allocation).
template <class Frame>
malloc_counter::Counts allocationsPerFrame(Frame&& frame, int frames) {
    const malloc_counter::Counts before = malloc_counter::read();
    // Counting is on only while the frames run, which keeps setup and the timed loop out of the
    // totals.
    malloc_counter::tCounting = true;
    for (int i = 0; i < frames; ++i) frame();
    malloc_counter::tCounting = false;
    const malloc_counter::Counts after = malloc_counter::read();
    // The counts are integers, so the averages round down: 39 allocations over 20 frames show as
    // 1, and 0 means fewer than one per frame, not necessarily none. The number of frames must not
    // be zero.
    return {(after.ours - before.ours) / frames, (after.driver - before.driver) / frames};
}

void allocationCounters(benchmark::State& state, const malloc_counter::Counts& c) {
    state.counters["ours/frame"] = double(c.ours);
    state.counters["driver/frame"] = double(c.driver);
}

void BM_Backend1000Sprites(benchmark::State& state) {
    Scene scene(1);
    if (!scene.gpu) return state.SkipWithError("no GPU context");
    // The warm-up, the timed loop and the allocation count share this step, so all three measure
    // the same frame, including the wait for the GPU.
    auto step = [&] {
        scene.world.runFrame();
        glFinish();
    };
    for (int i = 0; i < 10; ++i) step();
    for (auto _ : state) step();
    allocationCounters(state, allocationsPerFrame(step, 20));
    state.counters["drawCalls"] = scene.gpu->stats().drawCalls;
}

// Fixes the size, quad count and positions to those of the scene, so both sides of the comparison
// draw the same grid.
struct HandLoop : bench::QuadLoop {
    HandLoop() : QuadLoop(kWidth, kHeight, kSprites) {}
    void frame() { QuadLoop::frame(spritePosition); }
};

void BM_HandWrittenLoop1000(benchmark::State& state) {
    Scene scene(1);  // for the context
    if (!scene.gpu) return state.SkipWithError("no GPU context");
    // The world is not run in this benchmark. The scene still has to outlive the loop, since it
    // owns the renderer that brought the context; declaring the loop after it makes the loop go
    // first.
    scene.gpu->detach();
    HandLoop loop;
    for (auto _ : state) {
        loop.frame();
        glFinish();
    }
}

void BM_Backend1000SpritesTenMaterials(benchmark::State& state) {
    // Each material covers 100 consecutive sprites, and their differing _Variant values keep them
    // from sharing a draw call, so the drawCalls counter shows what the split costs.
    Scene scene(10);
    if (!scene.gpu) return state.SkipWithError("no GPU context");
    for (int i = 0; i < 10; ++i) scene.world.runFrame();
    for (auto _ : state) {
        scene.world.runFrame();
        glFinish();
    }
    state.counters["drawCalls"] = scene.gpu->stats().drawCalls;
}

// 100 UI text labels on an overlay canvas and 20 world rich-text labels, their text rewritten
// every frame with glyphs already in the atlas (a win counter).
struct TextScene {
    // One material and no sprites: this supplies the context, the world and the camera, and leaves
    // text as the only thing to draw.
    Scene scene{1, 0};
    std::shared_ptr<Font> font;
    // Holds a pointer to the scene's world, so it is declared after the scene and destroyed before
    // it.
    std::unique_ptr<FontLookup> fonts;
    std::vector<Text*> texts;
    std::vector<RichText*> labels;
    std::string digits = "0000";
    int frame = 0;
    // Stays false when the renderer or the font is missing; step must not be called then.
    bool ready = false;
    TextScene() {
        if (!scene.gpu) return;
        std::ifstream file(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf", std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        font = Font::Load("DejaVuSans", bytes.str(), 32);
        if (!font) return;
        // The lambda keeps its own reference to the font and returns it whatever name, size or
        // style is asked for.
        fonts = std::make_unique<FontLookup>(&scene.world, [f = font](const std::string&, int, FontStyle) { return f; });
        SceneObject* canvas = scene.world.createObject("Canvas");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<Canvas>();
        for (int k = 0; k < 100; ++k) {
            SceneObject* o = scene.world.createObject("label", canvas);
            auto* rt = o->addComponent<RectTransform>();
            rt->setAnchorMin({0, 0});
            rt->setAnchorMax({0, 0});
            rt->setPivot({0, 0});
            // Five columns of 108 and twenty rows of 48 fill 540 x 960 exactly; the last label, k
            // = 99, sits at (432, 912). A size of 104 x 44 leaves a gap of 4 between neighbours.
            rt->setAnchoredPosition({float(k % 5) * 108.0f, float(k / 5) * 48.0f});
            rt->setSizeDelta({104, 44});
            auto* t = o->addComponent<Text>();
            t->font = "DejaVuSans";
            t->fontSize = 18;
            // The number must start at index 4, where step overwrites it.
            t->text = "WIN 0000";
            texts.push_back(t);
        }
        for (int k = 0; k < 20; ++k) {
            SceneObject* o = scene.world.createObject("rich");
            o->transform()->setPosition({-1.5f + 3.0f * float(k % 2), -4.5f + 0.45f * float(k / 2), 0});
            auto* t = o->addComponent<RichText>();
            t->font = font;
            t->fontSize = 4;
            t->rectSize = {30, 4};
            // The number has to be the last four characters, because step finds it from the end
            // and so need not know the length of the markup.
            t->text = "<color=#FFD040>BONUS</color> 0000";
            labels.push_back(t);
        }
        // Covers every visible character of both kinds of label, and comes before the first frame
        // so that later number changes bring in no new characters.
        font->requestCharacters("0123456789WIN BONUS");
        ready = true;
        for (int i = 0; i < 10; ++i) step();
    }
    void step() {
        ++frame;
        // Fills the digits from the right, taking the lowest one off v each time: frame 7 gives
        // "0007", and frame 12345 gives "2345" because only four digits are kept.
        for (int d = 0, v = frame; d < 4; ++d, v /= 10) digits[size_t(3 - d)] = char('0' + v % 10);
        // Four characters replace four, so the strings keep their length and the rewrite itself
        // needs no new storage.
        for (Text* t : texts) t->text.replace(4, 4, digits);
        for (RichText* t : labels) t->text.replace(t->text.size() - 4, 4, digits);
        scene.world.runFrame();
        glFinish();
    }
};

// The text frame's draw calls and heap allocations per steady frame.
void BM_BackendTextLabelsSteadyFrame(benchmark::State& state) {
    TextScene t;
    if (!t.ready) return state.SkipWithError("no GPU context or no font");
    for (auto _ : state) t.step();
    allocationCounters(state, allocationsPerFrame([&] { t.step(); }, 20));
    state.counters["drawCalls"] = t.scene.gpu->stats().drawCalls;
}

// Only the difference between two calls on the same thread is meaningful, since the clock counts
// CPU time used by the calling thread.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Takes its own copy because nth_element reorders the values. With an even count it returns the
// upper of the two middle values, 3 for {1, 2, 3, 4}; an empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Picks an existing sample without interpolating, rounding the position down: for 600 samples and
// q = 0.25 it is 0.25 * 599 = 149.75, so index 149. Expects q between 0 and 1.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(q * double(v.size() - 1))];
}

// Backend and hand-written frames one after the other in one context, the pair's order
// swapped every round so neither always runs on a warmer cache or a quieter machine. Each
// frame's wall time runs to glFinish; its CPU time is the main thread's alone (the software
// rasteriser's own threads are not counted). Medians, their ratio, and the median of the
// per-pair ratios.
void interleaved(int rounds, int pairsPerRound) {
    Scene scene(1);
    if (!scene.gpu) {
        std::printf("interleaved: skipped, no GPU context\n");
        return;
    }
    // The renderer stays attached here, unlike in the other uses of the loop, because its frames
    // alternate with the loop's.
    HandLoop loop;
    for (int i = 0; i < 20; ++i) {
        scene.world.runFrame();
        loop.frame();
    }
    glFinish();
    const size_t n = size_t(rounds) * size_t(pairsPerRound);
    std::vector<double> wallA, wallB, cpuA, cpuB, wallRatio, cpuRatio;
    // Room for every sample is reserved up front, so storing results does not allocate between
    // timed frames.
    for (auto* v : {&wallA, &wallB, &cpuA, &cpuB, &wallRatio, &cpuRatio}) v->reserve(n);
    // Wall time is opened first and closed last, so it encloses the CPU readings. The glFinish
    // falls inside both, which keeps one side's pending GL work from spilling into the other's
    // measurement.
    auto timed = [](auto&& frame, double& wall, double& cpu) {
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuSeconds();
        frame();
        glFinish();
        cpu = threadCpuSeconds() - c0;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    };
    for (int r = 0; r < rounds; ++r)
        for (int p = 0; p < pairsPerRound; ++p) {
            double wa = 0, ca = 0, wb = 0, cb = 0;
            auto backend = [&] { scene.world.runFrame(); };
            auto hand = [&] { loop.frame(); };
            if (r % 2 == 0) {
                timed(backend, wa, ca);
                timed(hand, wb, cb);
            } else {
                timed(hand, wb, cb);
                timed(backend, wa, ca);
            }
            wallA.push_back(wa), wallB.push_back(wb), cpuA.push_back(ca), cpuB.push_back(cb);
            // Dividing within a pair cancels a slowdown that hits both frames alike: 900 over 600
            // and 1800 over 1200 both give 1.5.
            wallRatio.push_back(wa / wb), cpuRatio.push_back(ca / cb);
        }
    auto us = [](double s) { return s * 1e6; };
    std::printf("interleaved: %zu frame pairs, 1,000 sprites of one material (backend) against one buffer, one call (hand)\n", n);
    std::printf("  wall to glFinish   backend median %7.0f us (p25 %6.0f, p75 %6.0f)   hand %7.0f us (p25 %6.0f, p75 %6.0f)\n",
                us(median(wallA)), us(quantile(wallA, 0.25)), us(quantile(wallA, 0.75)), us(median(wallB)),
                us(quantile(wallB, 0.25)), us(quantile(wallB, 0.75)));
    std::printf("  main-thread CPU    backend median %7.0f us (p25 %6.0f, p75 %6.0f)   hand %7.0f us (p25 %6.0f, p75 %6.0f)\n",
                us(median(cpuA)), us(quantile(cpuA, 0.25)), us(quantile(cpuA, 0.75)), us(median(cpuB)),
                us(quantile(cpuB, 0.25)), us(quantile(cpuB, 0.75)));
    const double wr = median(wallA) / median(wallB), cr = median(cpuA) / median(cpuB);
    // Both ratios have to meet the target: 1.2 for wall time with 1.4 for CPU prints ABOVE.
    std::printf("  ratio of medians   wall %.3fx   CPU %.3fx   (target 1.3x: %s)\n", wr, cr,
                wr <= 1.3 && cr <= 1.3 ? "within" : "ABOVE");
    std::printf("  median pair ratio  wall %.3fx   CPU %.3fx\n", median(wallRatio), median(cpuRatio));
    const malloc_counter::Counts a = allocationsPerFrame([&] { scene.world.runFrame(); }, 20);
    std::printf("  backend per steady frame: %d draw call(s); heap allocations on the frame thread (at malloc): %lld ours, %lld the driver's\n",
                scene.gpu->stats().drawCalls, a.ours, a.driver);
}

// Where the user waits: the real slot-host at its own 30 frames per second drawing 1,000
// sprites (its --sprite-load), its per-frame draw time (drawing calls plus the wait for the
// GPU) read from its --frame-stats file, against the hand-written loop paced at 30 frames per
// second in this process; host and loop runs alternate, medians over the steady frames.
void hostRun(const std::string& host, int frames, int rounds) {
    Scene scene(1);
    if (!scene.gpu) {
        std::printf("host: skipped, no GPU context\n");
        return;
    }
    scene.gpu->detach();
    HandLoop loop;
    // The process id in the name keeps simultaneous runs of this benchmark out of each other's
    // folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("slot-gles-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the settings are written out
    // before the host starts.
    std::ofstream(dir / "settings.json") << R"({"packageId": "com.example.spriteload"})";
    const std::string stats = (dir / "frames.txt").string();
    std::vector<double> hostDraw, hostUpdate, handDraw;
    int drawCalls = -1;
    const int skip = 10;  // start-up frames: boot work and first uploads
    for (int r = 0; r < rounds; ++r) {
        const std::string cmd = "'" + host + "' --data '" + dir.string() + "' --frames " + std::to_string(frames) +
                                " --max-fps 30 --progress off --draw --size " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + " --sprite-load " + std::to_string(kSprites) +
                                " --frame-stats '" + stats + "' > /dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) {
            std::printf("host: %s failed\n", host.c_str());
            return;
        }
        std::ifstream in(stats);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream f(line);
            long long frame = 0;
            double update = 0, draw = 0, wait = 0;
            int calls = 0;
            // A line counts only if all five fields parse, in this order, and its frame number is
            // at least 10.
            if (!(f >> frame >> update >> draw >> wait >> calls) || frame < skip) continue;
            // The factor turns the file's microseconds into seconds, the unit of the hand-loop
            // samples: a draw of 3000 and a wait of 5000 become 0.008.
            hostDraw.push_back((draw + wait) * 1e-6);
            hostUpdate.push_back(update * 1e-6);
            // Keeps the value of the last accepted line; -1 remains if there was none.
            drawCalls = calls;
        }
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            // Each deadline is 33333 microseconds after the previous deadline, not after the
            // wake-up, so late wake-ups do not add up. After an overlong frame sleep_until returns
            // at once and the loop catches up.
            next += std::chrono::microseconds(1000000 / 30);
            const auto t0 = std::chrono::steady_clock::now();
            loop.frame();
            glFinish();
            // Sampled before the sleep, so pacing is not part of the draw time. The same ten
            // start-up frames are dropped as for the host: 150 frames leave 140 samples a round.
            if (i >= skip) handDraw.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            std::this_thread::sleep_until(next);
        }
    }
    std::filesystem::remove_all(dir);
    std::printf("host: slot-host at 30 fps, %d sprites of one material, %zu steady frames (hand loop: %zu, same pacing)\n",
                kSprites, hostDraw.size(), handDraw.size());
    std::printf("  draw time (drawing calls + GPU wait)   slot-host median %6.0f us (p25 %6.0f, p75 %6.0f)   hand %6.0f us (p25 %6.0f, p75 %6.0f)\n",
                median(hostDraw) * 1e6, quantile(hostDraw, 0.25) * 1e6, quantile(hostDraw, 0.75) * 1e6,
                median(handDraw) * 1e6, quantile(handDraw, 0.25) * 1e6, quantile(handDraw, 0.75) * 1e6);
    std::printf("  ratio of medians %.3fx (target 1.3x: %s); the rest of the host's frame (updates, scripts) median %.0f us; %d draw call(s) per frame\n",
                median(hostDraw) / median(handDraw), median(hostDraw) / median(handDraw) <= 1.3 ? "within" : "ABOVE",
                median(hostUpdate) * 1e6, drawCalls);
}

}  // namespace

BENCHMARK(BM_Backend1000Sprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandWrittenLoop1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Backend1000SpritesTenMaterials)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackendTextLabelsSteadyFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    malloc_counter::prime();
    // "--host PATH [ROUNDS]" runs only the slot-host comparison (150 frames per round).
    if (argc >= 3 && std::strcmp(argv[1], "--host") == 0) {
        // Two rounds unless given. Text that is not a number reads as 0 and is raised to 1, so at
        // least one round runs.
        hostRun(argv[2], 150, argc >= 4 ? std::max(1, std::atoi(argv[3])) : 2);
        return 0;
    }
    // "--interleaved ROUNDS" runs only the interleaved comparison (10 pairs per round).
    if (argc >= 2 && std::strcmp(argv[1], "--interleaved") == 0) {
        // The default of 60 rounds with 10 pairs each gives 600 frame pairs.
        interleaved(argc >= 3 ? std::max(1, std::atoi(argv[2])) : 60, 10);
        return 0;
    }
    interleaved(60, 10);
    return bench::runWithRatios(argc, argv, {{"BM_Backend1000Sprites", "BM_HandWrittenLoop1000"}}, 1.3);
}
