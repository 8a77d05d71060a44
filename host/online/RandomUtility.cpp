// Shared random draws.
#include "host/online/RandomUtility.h"

#include <stdexcept>
#include <string>

#include "host/online/TimeUtility.h"

std::mt19937& RandomUtility::generator() {
    static std::mt19937 g(static_cast<uint32_t>(static_cast<uint64_t>(TimeUtility::LocalNow().Ticks) & 0xFFFFFFFFu));
    return g;
}

int32_t RandomUtility::Random(int32_t x, int32_t y) {
    if (x > y) throw std::invalid_argument("RandomUtility.Random: minValue " + std::to_string(x) + " is above maxValue " + std::to_string(y));
    return std::uniform_int_distribution<int32_t>(x, y)(generator());
}

int32_t RandomUtility::Random(uint32_t x, uint32_t y) { return Random(static_cast<int32_t>(x), static_cast<int32_t>(y)); }

uint64_t RandomUtility::Random(uint64_t x, uint64_t y) {
    return x + static_cast<uint64_t>(Random() * static_cast<double>(y - x));
}

double RandomUtility::Random() { return std::uniform_real_distribution<double>(0.0, 1.0)(generator()); }
