// Tool component that fills the back-end with robot accounts "Robot0" to "Robot60": each logs in,
// then gets a score on "Robot", a generated display name and a stock avatar, one robot at a time.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

class PlayFabRobotGen : public engine::Component {
    SLOT_CLASS(PlayFabRobotGen)
public:
    std::string TitleId;  // empty: the "backendTitleId" setting
    static constexpr int32_t nMaxRobotCount = 60;
    int32_t nRobotGenIndex = 0;
    bool bLoginFinish = false;
    bool bFinishName = false;
    bool bFinishImageUrl = false;
    bool bFinishScore = false;

    void Build();
    bool running() const { return waiting_; }
    // "touxiang_" + (index mod 60) + 1.
    static std::string AvatarFor(int32_t index);

    void onUpdate() override;

private:
    void makeRobot();
    bool waiting_ = false;
    bool loginFailed_ = false;
};
