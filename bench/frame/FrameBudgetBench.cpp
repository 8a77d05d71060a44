// The frame budget where the player waits: the real slot-host at its own 30 frames per second
// on the demo's slot screen while the reels spin and coins fly (bench/frame/BudgetMain.lua over
// the demo content), with 10 or 100 labels whose number changes every frame and 14 or 140
// coins. Its host CPU per steady frame comes from its --frame-stats (the whole loop but the GPU
// wait; apart, the part inside the GL driver's clear, upload and draw calls, where a software
// rasteriser shades vertices and bins triangles), timed in runs without the allocation probe,
// whose stack walk per allocation would be timed too; its allocations per frame from a run
// with the preloaded probe (main thread, at malloc: ours, the scripts' and the driver's apart).
// Beside each run, in the same process run, a plain C++ loop moves the same number of quads at
// the same pacing, timed the same way (its frame without the GPU wait, its driver calls apart)
// and its allocations counted in a run of their own.
#include <GLES3/gl3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/QuadLoop.h"
#include "engine/render/gles3/FrameRenderer.h"
#include "bench/common/MallocCounter.h"

namespace fs = std::filesystem;

namespace {

// Measures the slot-host's cost per frame against a plain quad loop drawing the same number of
// quads. For each case main builds a data folder, runs the host as a child process and parses the
// text file it leaves. The vertex count from that file then sizes the loop, which runs in this
// process, so the host has to go first. Timed rounds are joined into one series per case, and a
// separate counted run adds the allocations. Medians, and growth per added label or coin, are
// printed at the end.
constexpr int kWidth = 540, kHeight = 960;
// In microseconds, like the other times in the report. It only decides between "within" and
// "ABOVE" in the output; the exit code doesn't depend on it.
constexpr double kTargetUs = 660;  // 2 % of a 33 ms frame

// The four paths are required. Frames numbered below `first` are dropped as warm-up, so the
// defaults keep frames 300 to 599 of each timed run.
struct Args {
    std::string host, build, content, probe;
    int frames = 600, first = 300, rounds = 2;
};

// Counts only the time the calling thread spends on a CPU, so sleeping and the work of other
// threads stay out of it.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Takes a copy because it sorts: callers rely on the frame order of their vectors to match entries
// by index. The index is rounded down, so the median of four values is the second smallest (0.5 *
// 3 = 1.5, index 1). An empty vector gives 0.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(q * double(v.size() - 1))];
}
double median(const std::vector<double>& v) { return quantile(v, 0.5); }

// The command goes through the shell, which is why callers quote their paths. Anything but exit
// status 0 counts as failure.
bool run(const std::string& cmd) {
    if (std::system(cmd.c_str()) == 0) return true;
    std::fprintf(stderr, "frame budget: failed: %s\n", cmd.c_str());
    return false;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The search resumes behind the inserted text, so a replacement that contains `from` can't loop
// forever. `from` must not be empty.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

struct Case {
    int labels, coins;
};

// One slot-host run's steady frames.
struct HostRun {
    // Microseconds, one entry per steady frame, filled by timed runs. All five grow together, so
    // the same index means the same frame; main relies on that when it subtracts `driver` from
    // `host`.
    std::vector<double> host, cpu, wait, transfer, driver;
    // Filled by the counted run only, one entry per frame.
    std::vector<double> ours, oursBytes, script, scriptBytes, driverAllocs, driverBytes, otherThreads;
    // Values of the last steady frame read, not averages. A counted run leaves them at 0.
    int drawCalls = 0, vertices = 0;
};

// Content for one case: the demo with the budget load as its main module, built into a data
// folder.
bool makeData(const Args& a, const Case& c, const fs::path& dir) {
    // Starts from an empty folder so that nothing from an earlier build gets mixed in.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Works on a copy, because Main.lua is overwritten below and the source content has to stay as
    // it is.
    fs::copy(a.content, dir / "content", fs::copy_options::recursive);
    std::string main = slurp(fs::path(SLOT_BUDGET_MAIN));
    replaceAll(main, "@LABELS@", std::to_string(c.labels));
    replaceAll(main, "@COINS@", std::to_string(c.coins));
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the build reads it.
    std::ofstream(dir / "content/Lua/Main.lua") << main;
    if (!run("'" + a.build + "' --content '" + (dir / "content").string() + "' --out '" + (dir / "data").string() +
             "' --package-id com.bench.budget --app-version 12 --quiet > /dev/null 2>&1"))
        return false;
    // Written after the build, into its output folder. Version and package id repeat the values
    // passed to the build above.
    std::ofstream(dir / "data/settings.json")
        << R"({"platform": "LinuxDesktop", "appVersion": "12", "packageId": "com.bench.budget", "deviceId": "bench-device"})";
    return true;
}

// A timed run (no probe) fills the times; a counted run (the probe preloaded) the allocations.
bool runHost(const Args& a, const fs::path& dir, bool counted, HostRun& out) {
    const fs::path stats = dir / "frames.txt", probe = dir / "probe.txt";
    // Assignments in front of a command apply to that command alone, so the probe is loaded into
    // the slot-host and not into this process. The probe writes its file when the host exits, so
    // it can be read once run() returns.
    const std::string preload = counted ? "SLOT_FRAME_PROBE='" + probe.string() + "' LD_PRELOAD='" + a.probe + "' " : "";
    // --frame-stats stays on in the counted run too, although its file isn't read then: it makes
    // the host call glFinish once a frame, and the probe ends its rows there.
    const std::string cmd = preload + "'" + a.host + "' --data '" + (dir / "data").string() + "' --frames " + std::to_string(a.frames) +
                            " --max-fps 30 --progress off --draw --size " + std::to_string(kWidth) + "x" +
                            std::to_string(kHeight) + " --frame-stats '" + stats.string() + "' > /dev/null 2>&1";
    if (!run(cmd)) return false;
    std::string line;
    if (!counted) {
        std::ifstream in(stats);
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream f(line);
            long long frame = 0;
            double update = 0, draw = 0, wait = 0, host = 0, cpu = 0, transfer = 0, driver = 0;
            int calls = 0, vertices = 0;
            // The order follows the columns of the stats file. A row lacking any of these nine
            // fields, or from before the steady part, is skipped whole, so the vectors stay the
            // same length.
            if (!(f >> frame >> update >> draw >> wait >> calls >> host >> cpu >> transfer >> vertices) || frame < a.first)
                continue;
            if (!(f >> driver)) driver = 0;  // a slot-host from before the column (a baseline build)
            out.host.push_back(host), out.cpu.push_back(cpu), out.wait.push_back(wait), out.transfer.push_back(transfer);
            out.driver.push_back(driver);
            out.drawCalls = calls, out.vertices = vertices;
        }
        if (out.host.empty()) std::fprintf(stderr, "frame budget: no steady frames in %s\n", stats.string().c_str());
        return !out.host.empty();
    }
    std::ifstream p(probe);
    while (std::getline(p, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line);
        long long i = 0;
        double o = 0, ob = 0, sc = 0, sb = 0, d = 0, db = 0, other = 0;
        // Columns as the probe writes them: row number, then count and bytes for ours, the scripts
        // and the driver, then the other threads' count. The row number counts ended frames from
        // 0, so it is compared with `first` like a frame number.
        if (!(f >> i >> o >> ob >> sc >> sb >> d >> db >> other) || i < a.first) continue;
        out.ours.push_back(o), out.oursBytes.push_back(ob), out.driverAllocs.push_back(d), out.driverBytes.push_back(db);
        out.script.push_back(sc), out.scriptBytes.push_back(sb);
        out.otherThreads.push_back(other);
    }
    if (out.ours.empty()) std::fprintf(stderr, "frame budget: no steady frames in %s\n", probe.string().c_str());
    return !out.ours.empty();
}

// The plain loop: `quads` quads circling about their grid places, paced at 30 fps.
struct LoopRun {
    std::vector<double> host, cpu, driver;
    double driverAllocs = 0;
};

// A timed run fills the times; a counted one (counting at malloc, which walks the stack of
// each allocation) the allocations.
LoopRun runLoop(int quads, int frames, int first, bool counting) {
    // Needs a current GL context, which main creates before the first call.
    bench::QuadLoop loop(kWidth, kHeight, quads);
    LoopRun out;
    auto next = std::chrono::steady_clock::now();
    long long counted = 0;
    // The counters are running totals, so the loop's share is the difference between this reading
    // and the one after the last frame.
    const malloc_counter::Counts before = malloc_counter::read();
    for (int i = 0; i < frames; ++i) {
        // The deadline advances by 33,333 us from the previous deadline, not from the current
        // time, so one late frame doesn't push back all the later ones.
        next += std::chrono::microseconds(1000000 / 30);
        const float t = float(i) / 30.0f;
        auto place = [t](int k) {
            // Each quad circles with radius 0.1 about a cell of a 32 by 32 grid, its phase shifted
            // by 0.7 per index. Quad 35 falls in column 3, row 1, so its centre is (-2.09, -4.31).
            // From quad 1024 on the cells are used again.
            const float a = t * 3.0f + float(k) * 0.7f;
            return glm::vec3(-2.6f + 0.17f * float(k % 32) + 0.1f * std::cos(a), -4.6f + 0.29f * float(k / 32 % 32) + 0.1f * std::sin(a), 0);
        };
        const bool steady = i >= first;
        // Counting covers just the frame and the glFinish after it; it is off again before the
        // push_backs below, whose own growth would otherwise be counted.
        malloc_counter::tCounting = steady && counting;
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuSeconds();
        loop.frame(place);
        const double cpu = threadCpuSeconds() - c0;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        // Waits for the GPU after both clocks have been read, so the wait is in neither time,
        // matching the host column that leaves it out.
        glFinish();
        malloc_counter::tCounting = false;
        if (steady) {
            out.host.push_back(wall * 1e6), out.cpu.push_back(cpu * 1e6), out.driver.push_back(loop.driverSeconds() * 1e6);
            ++counted;
        }
        std::this_thread::sleep_until(next);
    }
    const malloc_counter::Counts after = malloc_counter::read();
    // Averages over the steady frames only: with 120 frames and `first` 60 the total is divided by
    // 60. Allocations attributed to the loop's own code are added to the driver's.
    if (counted && counting) out.driverAllocs = double(after.driver - before.driver + after.ours - before.ours) / double(counted);
    return out;
}

struct Result {
    Case c;
    HostRun host;
    LoopRun loop;
};

double sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
}
// Used for allocations, where a median would hide rare ones: a single allocation every tenth frame
// has mean 0.1 but median 0.
double mean(const std::vector<double>& v) { return v.empty() ? 0 : sum(v) / double(v.size()); }

}  // namespace

int main(int argc, char** argv) {
    malloc_counter::prime();
    Args a;
    // Options come in pairs of name and value; an unknown name is skipped along with its value.
    // --frames is raised to at least 20, which keeps the shortened counted loop at 4 frames with 2
    // of them steady, and it moves `first` to the middle of the run.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--host") a.host = v;
        else if (k == "--build") a.build = v;
        else if (k == "--content") a.content = v;
        else if (k == "--probe") a.probe = v;
        else if (k == "--frames") a.frames = std::max(20, std::atoi(v.c_str())), a.first = a.frames / 2;
        else if (k == "--rounds") a.rounds = std::max(1, std::atoi(v.c_str()));
    }
    if (a.host.empty() || a.build.empty() || a.content.empty() || a.probe.empty()) {
        std::fprintf(stderr, "usage: bench_frame --host SLOT_HOST --build CONTENT_BUILD --content DIR --probe LIB [--frames N] [--rounds R]\n");
        return 2;
    }
    // The plain loop's context, made the way the backend makes it.
    std::string why;
    // Held until main returns, because each runLoop call draws in this context. Without a GPU
    // context the benchmark counts as skipped and exits with 0.
    auto context = engine::MakeGlesRenderer(kWidth, kHeight, &why);
    if (!context) {
        std::printf("frame budget: skipped, no GPU context: %s\n", why.c_str());
        return 0;
    }
    // The process id keeps benchmarks running at the same time out of each other's folders.
    const fs::path tmp = fs::temp_directory_path() / ("slot-frame-bench-" + std::to_string(getpid()));
    // The first case is the base, and each of the others changes one number only, so a difference
    // can be put down to labels or to coins. The growth lines at the end depend on this order and
    // on the steps of 90 and 126.
    const std::vector<Case> cases = {{10, 14}, {100, 14}, {10, 140}};
    std::vector<Result> results;
    for (const Case& c : cases) {
        Result r{c, {}, {}};
        const fs::path dir = tmp / ("case-" + std::to_string(c.labels) + "-" + std::to_string(c.coins));
        if (!makeData(a, c, dir)) return 1;
        auto append = [](std::vector<double>& to, const std::vector<double>& from) { to.insert(to.end(), from.begin(), from.end()); };
        for (int round = 0; round < a.rounds; ++round) {
            HostRun h;
            if (!runHost(a, dir, false, h)) return 1;
            // Joins the rounds into one series, so the medians and quartiles below are taken over
            // the frames of all timed runs.
            for (auto [to, from] : {std::pair{&r.host.host, &h.host}, {&r.host.cpu, &h.cpu}, {&r.host.wait, &h.wait},
                                    {&r.host.transfer, &h.transfer}, {&r.host.driver, &h.driver}})
                append(*to, *from);
            r.host.drawCalls = h.drawCalls, r.host.vertices = h.vertices;
            // Four vertices make a quad: 2,000 vertices from the host give a loop of 500 quads. At
            // least one quad is drawn even if the host reported fewer than four vertices.
            const LoopRun l = runLoop(std::max(1, h.vertices / 4), a.frames, a.first, false);
            append(r.loop.host, l.host), append(r.loop.cpu, l.cpu), append(r.loop.driver, l.driver);
        }
        HostRun h;
        if (!runHost(a, dir, true, h)) return 1;
        for (auto [to, from] : {std::pair{&r.host.ours, &h.ours}, {&r.host.oursBytes, &h.oursBytes}, {&r.host.script, &h.script},
                                {&r.host.scriptBytes, &h.scriptBytes}, {&r.host.driverAllocs, &h.driverAllocs},
                                {&r.host.driverBytes, &h.driverBytes}, {&r.host.otherThreads, &h.otherThreads}})
            append(*to, *from);
        // Takes the vertex count kept from the last timed round, since `h` comes from the counted
        // run here and has none. A fifth of the frames is run, the second half of them counted.
        r.loop.driverAllocs = runLoop(std::max(1, r.host.vertices / 4), a.frames / 5, a.frames / 10, true).driverAllocs;
        results.push_back(std::move(r));
    }
    fs::remove_all(tmp);

    std::printf("frame budget: slot-host at 30 fps, %dx%d, frames %d-%d of %d, %d timed run(s) per case and one counted\n"
                "with the allocation probe; the plain loop moves the same number of quads (the host's vertices / 4) in this\n"
                "process at the same pacing after each timed host run. \"In the driver\": wall time inside the clear, buffer\n"
                "upload and draw calls (llvmpipe shades vertices and bins triangles there, on the calling thread; on a phone\n"
                "that is the GPU's work), timed the same way on both sides.\n\n",
                kWidth, kHeight, a.first, a.frames - 1, a.frames, a.rounds);
    for (const Result& r : results) {
        const HostRun& h = r.host;
        const LoopRun& l = r.loop;
        std::vector<double> hostOwn(h.host.size()), loopOwn(l.host.size());
        // Subtracts frame by frame before taking the median, which can differ from subtracting
        // medians. Frames of 500, 600 and 900 us with 100, 300 and 500 in the driver leave 400,
        // 300 and 400, median 400, while the medians differ by 300.
        for (size_t i = 0; i < h.host.size(); ++i) hostOwn[i] = h.host[i] - (i < h.driver.size() ? h.driver[i] : 0);
        for (size_t i = 0; i < l.host.size(); ++i) loopOwn[i] = l.host[i] - (i < l.driver.size() ? l.driver[i] : 0);
        std::printf("%d changing labels, %d coins: %d quads, %d draw calls per frame\n", r.c.labels, r.c.coins,
                    h.vertices / 4, h.drawCalls);
        std::printf("  host CPU per frame (wall, no GPU wait)  slot-host median %6.0f us (p25 %5.0f, p75 %5.0f)   plain loop %5.0f us   %.1fx   target %.0f us: %s\n",
                    median(h.host), quantile(h.host, 0.25), quantile(h.host, 0.75), median(l.host),
                    median(h.host) / median(l.host), kTargetUs, median(h.host) <= kTargetUs ? "within" : "ABOVE");
        std::printf("    of it in the GL driver                slot-host median %6.0f us                        plain loop %5.0f us\n",
                    median(h.driver), median(l.driver));
        // The divisor is held at 1 us or more, so a loop with almost no time outside the driver
        // can't blow up the ratio or divide by zero.
        std::printf("    outside the GL driver                 slot-host median %6.0f us (p25 %5.0f, p75 %5.0f)   plain loop %5.0f us   %.1fx   target %.0f us: %s\n",
                    median(hostOwn), quantile(hostOwn, 0.25), quantile(hostOwn, 0.75), median(loopOwn),
                    median(hostOwn) / std::max(1.0, median(loopOwn)), kTargetUs, median(hostOwn) <= kTargetUs ? "within" : "ABOVE");
        std::printf("  main-thread CPU time                    slot-host median %6.0f us                        plain loop %5.0f us   %.1fx\n",
                    median(h.cpu), median(l.cpu), median(h.cpu) / median(l.cpu));
        std::printf("  GPU wait (apart)                        slot-host median %6.0f us; CPU in the transfer time %0.f us\n",
                    median(h.wait), median(h.transfer));
        std::printf("  allocations per frame (main thread)     ours %.2f (%.0f B), the scripts' (Lua VM) %.1f (%.0f B), the driver's %.2f (%.0f B);"
                    " other threads %.2f;   plain loop (all the driver's) %.2f\n",
                    mean(h.ours), mean(h.oursBytes), mean(h.script), mean(h.scriptBytes), mean(h.driverAllocs), mean(h.driverBytes),
                    mean(h.otherThreads), l.driverAllocs);
    }
    if (results.size() == 3) {
        const Result &base = results[0], &labels = results[1], &coins = results[2];
        // Cost of one added item: the difference between the two cases' medians divided by the
        // number of items added. If the host median rises from 400 to 1,300 us over 90 labels,
        // that is 10 us per label. Here the driver's part is removed by subtracting medians, not
        // frame by frame as above.
        auto growth = [&](const Result& big, int n, const char* what) {
            const double host = (median(big.host.host) - median(base.host.host)) / n;
            const double loop = (median(big.loop.host) - median(base.loop.host)) / n;
            const double hostOwn = (median(big.host.host) - median(big.host.driver) - median(base.host.host) + median(base.host.driver)) / n;
            const double loopOwn = (median(big.loop.host) - median(big.loop.driver) - median(base.loop.host) + median(base.loop.driver)) / n;
            const int quads = (big.host.vertices - base.host.vertices) / 4;
            // Quads per item can be fractional, hence the cast. Noise can make the loop's
            // difference zero or negative; the ratio is then printed as 0.
            std::printf("  per %-24s slot-host %6.2f us   plain loop for its %.1f quads %5.2f us   %.1fx;   outside the driver %6.2f us against %5.2f us\n",
                        what, host, double(quads) / n, loop, loop > 0 ? host / loop : 0.0, hostOwn, loopOwn);
        };
        std::printf("\ngrowth (median differences):\n");
        // The divisors are the steps between the cases: 100 - 10 labels and 140 - 14 coins.
        growth(labels, 90, "changing label (10->100)");
        growth(coins, 126, "coin in flight (14->140)");
    }
    return 0;
}
