// The random source of the slot effects (coin paths and sizes, flip start frames): one
// generator for the process, reseedable so a test or a capture can repeat a run.
#pragma once
#include <cstdint>
#include <random>

class EffectRandom {
public:
    static void seed(uint32_t s) { generator().seed(s); }
    // Uniform in [lo, hi].
    static float range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(generator()); }
    // Uniform in [lo, hi); lo when the range is empty.
    static int range(int lo, int hi) {
        return hi <= lo ? lo : std::uniform_int_distribution<int>(lo, hi - 1)(generator());
    }

private:
    static std::mt19937& generator() {
        static std::mt19937 g{std::random_device{}()};
        return g;
    }
};
