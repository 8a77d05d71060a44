// The real clock.
#include "engine/core/Time.h"

namespace engine {

// Measures seconds between calls on a clock that never runs backwards; the first call only sets
// the start.
double RealClock::tick() {
    auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0;
    }
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
}

}  // namespace engine
