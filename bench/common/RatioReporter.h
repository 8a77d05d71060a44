// A console reporter that also prints, after the run, each benchmark's time as a ratio of a
// baseline measured in the same run. Pairs are given as (case, baseline) name prefixes. A
// benchmark run with repetitions counts with its median, so one disturbed repetition on a
// shared machine does not move the ratio.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    using Pair = std::pair<std::string, std::string>;
    explicit RatioReporter(std::vector<Pair> pairs, double target = 0) : pairs_(std::move(pairs)), target_(target) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times_[r.run_name.str()] = r.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nratios (case / baseline, same run):\n");
        for (const auto& [name, base] : pairs_) {
            auto a = find(name), b = find(base);
            if (a == times_.end() || b == times_.end() || b->second <= 0) {
                std::printf("  %-50s  missing\n", name.c_str());
                continue;
            }
            const double ratio = a->second / b->second;
            std::printf("  %-50s  %.3fx of %s%s\n", name.c_str(), ratio, base.c_str(),
                        target_ > 0 ? (ratio <= target_ ? "  (within target)" : "  (ABOVE TARGET)") : "");
        }
    }

private:
    std::map<std::string, double>::const_iterator find(const std::string& prefix) const {
        auto it = times_.lower_bound(prefix);
        return it != times_.end() && it->first.compare(0, prefix.size(), prefix) == 0 ? it : times_.end();
    }

    std::vector<Pair> pairs_;
    double target_;
    std::map<std::string, double> times_;
};

// Runs the registered benchmarks with a RatioReporter; use from main().
inline int runWithRatios(int argc, char** argv, std::vector<RatioReporter::Pair> pairs, double target = 0) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(pairs), target);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
