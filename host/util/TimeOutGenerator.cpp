// Interval timer over the running world's game time.
#include "host/util/TimeOutGenerator.h"

#include "engine/core/World.h"
#include "luabind/Declare.h"

// Polled timer: construction records the current game time, and orTimeOut reports true once the
// interval has passed, then restarts itself. Without a running world the time reads as 0.
TimeOutGenerator::TimeOutGenerator(float fInternalTime) : fInternalTime(fInternalTime), nLastTime(now()) {}

float TimeOutGenerator::now() {
    auto* world = engine::World::current();
    return world ? static_cast<float>(world->time().time) : 0.0f;
}

bool TimeOutGenerator::orTimeOut() {
    const float t = now();
    if (t - nLastTime >= fInternalTime) {
        // Restarts from the moment of the call, not from the due time: with interval 1, a hit at
        // 1.3 makes the next one due at 2.3.
        nLastTime = t;
        return true;
    }
    return false;
}

SLOT_EXPORT(TimeOutGenerator, "TimeOutGenerator") {
    c.constructor<float>()
        .params({"fInternalTime"})
        .field<&TimeOutGenerator::fInternalTime>("fInternalTime")
        .field<&TimeOutGenerator::nLastTime>("nLastTime")
        .method<&TimeOutGenerator::orTimeOut>("orTimeOut");
}
