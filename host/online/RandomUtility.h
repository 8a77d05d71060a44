// Shared random draws of the scripts and the robot tool: one generator, seeded on first use with
// the low 32 bits of the local date-time's tick count. Random(x, y) includes both ends.
#pragma once
#include <cstdint>
#include <random>

class RandomUtility {
public:
    // Uniform in [x, y]; std::invalid_argument when x > y.
    static int32_t Random(int32_t x, int32_t y);
    static int32_t Random(uint32_t x, uint32_t y);  // the same draw on the values read as signed
    // x + trunc(uniform [0, 1) * (y - x)); y itself is practically never returned.
    static uint64_t Random(uint64_t x, uint64_t y);
    static double Random();  // uniform in [0, 1)
    // Reseeds the shared generator (a reproducible run).
    static void Seed(uint32_t seed) { generator().seed(seed); }

private:
    static std::mt19937& generator();
};
