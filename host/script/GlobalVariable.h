// Values shared with the scripts; the host itself never reads or writes them.
#pragma once
#include <cstdint>

class GlobalVariable {
public:
    static inline bool bInitSceneViewProgressFullShow = false;
    static inline bool bMainSceneInitFinish = false;
    static constexpr int64_t nFirstLoginFacebookAwardMoneyCount = 1000000;
};
