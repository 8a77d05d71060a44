// slot-host: reads the settings, opens the engine facilities, loads the start scene (the boot
// object with GameEngine and the main camera) and runs the frame loop headless.
#include <algorithm>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppOptions.h"
#include "app/TerminalProgress.h"
#include "app/UpdateCounterSource.h"
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/WebRequestSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gles3/FrameRenderer.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "host/assets/BundleFonts.h"
#include "host/base/AppSettings.h"
#include "host/boot/launch/GameEngine.h"
#include "host/boot/HostPlatform.h"
#include "host/online/RandomUtility.h"
#include "host/slot/EffectRandom.h"
#include "host/script/LuaEnvFactory.h"
#include "host/script/ScriptReloader.h"
#include "luabind/ApiReference.h"
#include "luabind/LuaEnv.h"

namespace {

// Runs the host from command line to exit code: options, settings, world, optional renderer,
// platform, start scene, then the frame loop. run() owns that sequence, and each stage relies on
// the ones before it. In the loop a frame is run, measured, captured and reported before the idle
// test and the pacing. main() wraps it all and turns exceptions into exit codes. The world, the
// renderer and the platform are shared by the whole loop and are taken down after it.
std::string defaultDataFolder(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return (exe.parent_path() / "data").string();
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

TerminalProgress::Mode progressMode(AppOptions::Progress p) {
    switch (p) {
        case AppOptions::Progress::Bar: return TerminalProgress::Mode::Bar;
        case AppOptions::Progress::Lines: return TerminalProgress::Mode::Lines;
        case AppOptions::Progress::Off: return TerminalProgress::Mode::Off;
        case AppOptions::Progress::Auto: break;
    }
    // Auto tests stderr because run() hands stderr to TerminalProgress. With stderr redirected to
    // a file, the result is Off rather than Lines.
    return isatty(STDERR_FILENO) ? TerminalProgress::Mode::Bar : TerminalProgress::Mode::Off;
}

}  // namespace

// A measurement load: sprites of one white atlas and the default material in rows of 32,
// filling the main camera's view (scaled to its size whenever that changes).
engine::Transform* addSpriteLoad(engine::World& world, int count) {
    // 64 * 64 * 4 bytes of 255 make an opaque white texture. One sprite object is built here and
    // shared by all the renderers below.
    auto sprite = std::make_shared<engine::Sprite>(
        std::make_shared<engine::Texture>(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)), engine::Rect{0, 0, 32, 32},
        glm::vec2(16, 16), 100.0f);
    engine::SceneObject* root = world.createObject("Sprite Load");
    for (int k = 0; k < count; ++k) {
        engine::SceneObject* o = world.createObject("sprite", root);
        // Column is k % 32 and row is k / 32 % 32, so sprite 33 sits in column 1, row 1, at x
        // -2.43 and y -4.31. After 1024 sprites the grid starts over, and sprite 1024 lies on
        // sprite 0.
        o->transform()->setPosition({-2.6f + 0.17f * float(k % 32), -4.6f + 0.29f * float(k / 32 % 32), 1.0f});
        auto* r = o->addComponent<engine::SpriteRenderer>();
        r->setSprite(sprite);
        r->setSharedMaterial(engine::Material::defaultSprite());
    }
    return root->transform();
}

void fitSpriteLoad(engine::World& world, engine::Transform* load) {
    engine::Camera* camera = world.mainCamera();
    if (!load || !camera) return;
    // The grid is laid out for an orthographic size of 5, where the scale is 1; a size of 10
    // doubles it.
    const glm::vec3 scale(camera->orthographicSize / 5.0f);
    if (load->localScale() != scale) {
        load->setLocalScale(scale);
        load->setPosition(camera->transform()->position() + glm::vec3(0, 0, 1));
    }
}

static int run(int argc, char** argv, bool& started) {
    std::string error;
    auto options = ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "slot-host: " << error << "\n" << AppUsage();
        return 2;
    }
    if (options->help) {
        std::cout << AppUsage();
        return 0;
    }
    if (!options->luaApiDir.empty()) {
        if (!luabind::writeApiReference(*LuaEnvFactory::Exports(), options->luaApiDir, error)) {
            std::cerr << "slot-host: " << error << "\n";
            return 2;
        }
        return 0;
    }

    AppSettings& settings = AppSettings::Instance();
    settings.resetDefaults(options->dataFolder.empty() ? defaultDataFolder(argv[0]) : options->dataFolder);
    const std::string settingsFile = settings.dataFolder + "/" + AppSettings::kFileName;
    if (!settings.loadFile(settingsFile, error)) {
        std::cerr << "slot-host: " << error << "\n";
        return 2;
    }
    std::vector<std::string> overrides = options->overrides;
    // A reproducible run: the ads library answers on frame time (an explicit --set wins).
    if (options->fixedStep) overrides.insert(overrides.begin(), "adsFrameClock=true");
    for (const auto& o : overrides) {
        if (!settings.applyOverride(o, error)) {
            std::cerr << "slot-host: " << error << "\n";
            return 2;
        }
    }
    settings.finish();
    if (!settings.check(error)) {
        std::error_code ec;
        if (!std::filesystem::exists(settingsFile, ec)) error += " (there is no " + settingsFile + "; --data names the data folder)";
        std::cerr << "slot-host: " << error << "\n";
        return 2;
    }

    // With --fixed-step each frame is one step of game time whatever it took, and the random
    // sources start from the same seed, so a run repeats frame by frame.
    const double fixedStep = 1.0 / (options->maxFps > 0 ? options->maxFps : 30);
    std::unique_ptr<engine::Clock> clock;
    if (options->fixedStep) {
        clock = std::make_unique<engine::FixedStepClock>(fixedStep);
        const auto seed = static_cast<uint32_t>(options->seed);
        EffectRandom::seed(seed);
        RandomUtility::Seed(seed);
        luabind::LuaEnv::SetRandomSeed(options->seed);
    } else {
        clock = std::make_unique<engine::RealClock>();
    }
    engine::World world(std::move(clock));
    world.makeCurrent();
    if (auto w = settings.get("screenWidth"); !w.empty()) world.screen().width = std::atoi(w.c_str());
    if (auto h = settings.get("screenHeight"); !h.empty()) world.screen().height = std::atoi(h.c_str());
    if (options->width > 0) world.screen() = {options->width, options->height, world.screen().dpi};
    // Drawing is headless: frames are drawn when something asks for them (a capture, a
    // screenshot, --draw), since nobody sees them otherwise; without a GPU context the run goes
    // on undrawn.
    std::unique_ptr<engine::FrameRenderer> gpu;
    if (options->draw || !options->captureFolder.empty() || !options->screenshotFile.empty()) {
        std::string why;
        gpu = engine::MakeGlesRenderer(world.screen().width, world.screen().height, &why);
        if (gpu) gpu->attach(world);
        else std::fprintf(stderr, "slot-host: no GPU context: %s; running without drawing\n", why.c_str());
    }
    if (gpu && !options->captureFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options->captureFolder, ec);
        if (ec) {
            std::cerr << "slot-host: cannot make " << options->captureFolder << ": " << ec.message() << "\n";
            return 2;
        }
    }
    HostPlatform& platform = HostPlatform::Instance();
    platform.findFontsWith(&BundleFonts::Find);
    if (!platform.Open(world, error)) {
        std::cerr << "slot-host: " << error << "\n";
        return 2;
    }

    started = true;
    {
        const TerminalProgress::Mode shownAs = progressMode(options->progress);
        TerminalProgress progress(shownAs, stderr);
        UpdateCounterSource counters(world);

        // The start scene: the boot object and the main camera.
        engine::SceneObject* camera = world.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<engine::Camera>();
        world.createObject("GameEngine")->addComponent<GameEngine>();
        engine::Transform* spriteLoad = options->spriteLoad > 0 ? addSpriteLoad(world, options->spriteLoad) : nullptr;
        std::unique_ptr<ScriptReloader> reloader;
        if (!options->watchFolder.empty()) {
            std::error_code ec;
            if (!std::filesystem::is_directory(std::filesystem::path(options->watchFolder) / "Lua", ec)) {
                std::cerr << "slot-host: --watch " << options->watchFolder << ": no Lua folder there\n";
                return 2;
            }
            reloader = std::make_unique<ScriptReloader>(world, options->watchFolder);
        }
        std::FILE* frameStats = nullptr;
        if (gpu && !options->frameStatsFile.empty()) {
            frameStats = std::fopen(options->frameStatsFile.c_str(), "w");
            if (!frameStats) {
                std::cerr << "slot-host: cannot write " << options->frameStatsFile << "\n";
                return 2;
            }
            // host_us: everything the loop did in the frame (updates, drawing calls, captures,
            // progress, the idle check) but the GPU wait and the pacing; host_cpu_us: the main
            // thread's CPU time over the same span; transfer_cpu_us: its CPU time in the
            // transfer time that paces the frame (transfers, routines going on in it); driver_us:
            // of host_us, the time inside the GL calls doing the driver's work (see FrameStats).
            std::fprintf(frameStats,
                         "# frame update_us draw_us gpu_wait_us draw_calls host_us host_cpu_us transfer_cpu_us vertices driver_us\n");
        }

        using Clock = std::chrono::steady_clock;
        auto next = Clock::now();
        int idleFrames = 0;
        int64_t frame = 0;
        for (; options->frames < 0 || frame < options->frames; ++frame) {
            const auto loopStart = Clock::now();
            const double loopCpu = frameStats ? threadCpuSeconds() : 0;
            fitSpriteLoad(world, spriteLoad);
            if (reloader && reloader->poll()) idleFrames = 0;
            const auto frameStart = Clock::now();
            world.runFrame();
            double run = 0, wait = 0, waitCpu = 0;
            if (frameStats) {
                run = std::chrono::duration<double>(Clock::now() - frameStart).count();
                const double c0 = threadCpuSeconds();
                wait = gpu->finish();
                waitCpu = threadCpuSeconds() - c0;
            }
            if (gpu && !options->captureFolder.empty() && frame % options->captureEvery == 0) {
                char file[32];
                std::snprintf(file, sizeof file, "/frame-%06lld.png", static_cast<long long>(frame));
                if (!engine::WriteFramePng(*gpu, options->captureFolder + file, &error))
                    std::fprintf(stderr, "slot-host: %s\n", error.c_str());
            }
            if (shownAs != TerminalProgress::Mode::Off) progress.update(counters.read());
            bool stop = false;
            if (options->untilIdle) {
                const bool idle = world.runningRoutineCount() == 0 && platform.web().runningCount() == 0;
                idleFrames = idle ? idleFrames + 1 : 0;
                stop = idleFrames >= 3;
            }
            double host = 0, hostCpu = 0, transferCpu = 0;
            if (frameStats) {
                host = std::chrono::duration<double>(Clock::now() - loopStart).count() - wait;
                hostCpu = threadCpuSeconds() - loopCpu - waitCpu;
            }
            if (!stop && options->fixedStep) {
                // Every transfer started so far finishes before the next frame, so answers land
                // on the same frame on every run; the routines waiting on them go on in that frame
                // (not in transfer time, where they would see whichever finished first). A
                // transfer still going after a minute is left to later frames.
                const double c0 = frameStats ? threadCpuSeconds() : 0;
                const auto until = Clock::now() + std::chrono::seconds(60);
                while (platform.web().transferring() && Clock::now() < until) platform.web().transfer(100);
                if (frameStats) transferCpu = threadCpuSeconds() - c0;
            } else if (!stop && options->maxFps > 0) {
                const double c0 = frameStats ? threadCpuSeconds() : 0;
                next += std::chrono::microseconds(1000000 / options->maxFps);
                auto now = Clock::now();
                if (next <= now) next = now;
                // The rest of the frame is its transfer time: transfers move, and routines whose
                // operation finished go on in it instead of waiting for the next frame.
                world.runTransferTime(next);
                if (frameStats) transferCpu = threadCpuSeconds() - c0;
                now = Clock::now();
                if (now < next) std::this_thread::sleep_until(next);
            }
            if (frameStats) {
                const double draw = gpu->stats().drawSeconds;
                std::fprintf(frameStats, "%lld %.0f %.0f %.0f %d %.0f %.0f %.0f %d %.0f\n", static_cast<long long>(frame),
                             (run - draw) * 1e6, draw * 1e6, wait * 1e6, gpu->stats().drawCalls, host * 1e6,
                             hostCpu * 1e6, transferCpu * 1e6, gpu->stats().vertices, gpu->stats().driverSeconds * 1e6);
            }
            if (stop) {
                ++frame;
                break;
            }
        }
        progress.finish();
        if (frameStats) std::fclose(frameStats);
        if (gpu && !options->screenshotFile.empty()) {
            if (engine::WriteFramePng(*gpu, options->screenshotFile, &error))
                std::fprintf(stderr, "slot-host: screenshot of the last frame written to %s\n", options->screenshotFile.c_str());
            else
                std::fprintf(stderr, "slot-host: %s\n", error.c_str());
        }
        std::fprintf(stderr, "slot-host: stopped after %lld frames%s\n", static_cast<long long>(frame),
                     options->untilIdle && (options->frames < 0 || frame < options->frames) ? " (idle)" : "");
    }
    if (gpu) gpu->detach();
    platform.Close();
    return 0;
}

int main(int argc, char** argv) {
    // Nothing leaves as an uncaught exception: a failure while starting is a settings or
    // platform error (2), one in the frame loop a fault of the run (1).
    bool started = false;
    try {
        return run(argc, argv, started);
    } catch (const std::exception& e) {
        std::cerr << "slot-host: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "slot-host: unknown error\n";
    }
    // Reached only after an exception, since a normal return leaves from inside the try block.
    return started ? 1 : 2;
}
