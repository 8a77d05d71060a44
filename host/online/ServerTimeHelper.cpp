// The kept server clock.
#include "host/online/ServerTimeHelper.h"

#include "engine/core/Log.h"
#include "host/online/TimeUtility.h"
#include "luabind/Declare.h"

// Keeps a server time stamp moving by counting seconds of engine time. SetTimeStamp stores a stamp
// and marks the engine time, onUpdate adds to the stamp, and GetTimeStamp reads it, ignoring its
// argument. Until a stamp is set the count runs up from 0.
SLOT_DECLARE(ServerTimeHelper, "ServerTimeHelper") {
    c.base<engine::Component>()
        .staticProperty("Instance", [] { return ServerTimeHelper::Instance(); })
        .method("SetTimeStamp", [](ServerTimeHelper& s, int64_t stamp) { s.SetTimeStamp(static_cast<uint64_t>(stamp)); })
        .params({"stamp"})
        .method("GetTimeStamp", [](ServerTimeHelper& s) { return static_cast<int64_t>(s.GetTimeStamp()); })
        .method("GetTimeStamp", [](ServerTimeHelper& s, int64_t) { return static_cast<int64_t>(s.GetTimeStamp()); })
        .params({"nTimeStamp"});
}

void ServerTimeHelper::SetTimeStamp(uint64_t nTimeStamp) {
    nServerTimeStamp = nTimeStamp;
    fTempLastTime = static_cast<float>(engine::World::current() ? engine::World::current()->time().time : 0.0);
    engine::Log::info("当前服务器时间:" + TimeUtility::GetLocalTimeFromTimeStamp(nTimeStamp).ToString());
    engine::Log::info("当前本地时间:" + TimeUtility::LocalNow().ToString());
}

uint64_t ServerTimeHelper::GetTimeStamp(uint64_t) const { return nServerTimeStamp; }

void ServerTimeHelper::onUpdate() {
    const float now = static_cast<float>(world()->time().time);
    // The mark moves to `now`, so the remainder is lost: marked at 1.0, a frame at 2.5 adds one
    // second and drops the other half.
    if (now - fTempLastTime >= 1.0f) {
        fTempLastTime = now;
        ++nServerTimeStamp;
    }
}
