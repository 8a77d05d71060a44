// A clock that keeps the server's time stamp running between queries: one second is added per
// frame once a second of engine time has passed, so a long frame makes it fall behind.
#pragma once
#include <cstdint>

#include "engine/core/ClassRegistry.h"
#include "host/base/SingleTonComponent.h"

class ServerTimeHelper : public SingleTonComponent<ServerTimeHelper> {
    SLOT_CLASS(ServerTimeHelper)
public:
    float fTempLastTime = 0;
    uint64_t nServerTimeStamp = 0;

    void SetTimeStamp(uint64_t nTimeStamp);
    uint64_t GetTimeStamp(uint64_t nTimeStamp = 0) const;

    void onUpdate() override;
};
