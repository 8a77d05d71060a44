// Robot accounts against the back-end.
#include "host/online/PlayFabRobotGen.h"

#include "engine/core/Log.h"
#include "host/base/AppSettings.h"
#include "host/online/BackendServices.h"
#include "host/online/EnglishNameGenerator.h"
#include "host/online/RandomUtility.h"
#include "luabind/Declare.h"

// Creates robot accounts in the back-end one after another, driven by frame updates. Build starts
// the account at the current index; makeRobot clears the flags, logs in and on success sends three
// profile writes, each of which sets a flag when answered. onUpdate waits for the flags, then
// raises the index and starts the next account. The request callbacks hold the component through
// an engine::Ref and test it before use, as it may be gone when an answer arrives.
SLOT_DECLARE(PlayFabRobotGen, "PlayFabRobotGen") {
    c.base<engine::Component>()
        .field<&PlayFabRobotGen::TitleId>("TitleId")
        .field<&PlayFabRobotGen::nRobotGenIndex>("nRobotGenIndex")
        .field<&PlayFabRobotGen::bLoginFinish>("bLoginFinish")
        .field<&PlayFabRobotGen::bFinishName>("bFinishName")
        .field<&PlayFabRobotGen::bFinishImageUrl>("bFinishImageUrl")
        .field<&PlayFabRobotGen::bFinishScore>("bFinishScore")
        .method("Build", [](PlayFabRobotGen& g) { g.Build(); })
        .constant("nMaxRobotCount", PlayFabRobotGen::nMaxRobotCount);
}

// Index 0 gives "touxiang_1", 59 gives "touxiang_60" and 60 starts again at "touxiang_1".
std::string PlayFabRobotGen::AvatarFor(int32_t index) { return "touxiang_" + std::to_string(index % 60 + 1); }

// The index is not reset, so a second Build goes on from the account where the last run stopped.
void PlayFabRobotGen::Build() {
    makeRobot();
    waiting_ = true;
}

void PlayFabRobotGen::makeRobot() {
    // Cleared before the request goes out, or onUpdate would take the previous robot's flags for
    // this one's.
    bLoginFinish = bFinishName = bFinishImageUrl = bFinishScore = false;
    loginFailed_ = false;
    const std::string customId = "Robot" + std::to_string(nRobotGenIndex);
    const int32_t index = nRobotGenIndex;
    backend::BackendClient& client = BackendServices::Instance().client();
    // Set on the shared client, so the title stays in force for its later calls too.
    client.setTitleId(TitleId.empty() ? AppSettings::Instance().get(BackendServices::kTitleId) : TitleId);
    engine::Ref<PlayFabRobotGen> self(this);
    client.LoginWithCustomID(
        customId, true,
        [self, customId, index](const backend::LoginResult&) {
            PlayFabRobotGen* me = self.get();
            if (!me) return;
            engine::Log::info("PlayFab 登陆成功: " + customId);
            backend::BackendClient& c = BackendServices::Instance().client();
            auto report = [](const backend::BackendError& e) { engine::Log::error(e.GenerateErrorReport()); };
            // The three writes go out without waiting for each other. A refused write is logged
            // and still sets its flag, otherwise onUpdate would wait for it forever.
            c.UpdatePlayerStatistics(
                {{"Robot", RandomUtility::Random(1, 200)}}, [self](const std::string&) { if (self) self->bFinishScore = true; },
                [self, report](const backend::BackendError& e) {
                    report(e);
                    if (self) self->bFinishScore = true;
                });
            c.UpdateUserTitleDisplayName(
                EnglishNameGenerator::GetName() + "###" + std::to_string(RandomUtility::Random(1, 300)),
                [self](const std::string&) { if (self) self->bFinishName = true; },
                [self, report](const backend::BackendError& e) {
                    report(e);
                    if (self) self->bFinishName = true;
                });
            c.UpdateAvatarUrl(
                AvatarFor(index), [self](const std::string&) { if (self) self->bFinishImageUrl = true; },
                [self, report](const backend::BackendError& e) {
                    report(e);
                    if (self) self->bFinishImageUrl = true;
                });
            me->bLoginFinish = true;
        },
        [self](const backend::BackendError&) {
            engine::Log::info("PlayFab 登陆失败");
            if (PlayFabRobotGen* me = self.get()) {
                me->loginFailed_ = true;
                me->bLoginFinish = true;
            }
        });
}

void PlayFabRobotGen::onUpdate() {
    if (!waiting_) return;
    if (!bLoginFinish) return;
    if (!(bFinishName && bFinishImageUrl && bFinishScore)) {
        // A failed login leaves the other flags clear: the run ends at this robot.
        if (loginFailed_) waiting_ = false;
        return;
    }
    // Tested before the increment, so index 60 gets an account as well: a run from 0 makes 61.
    if (nRobotGenIndex < nMaxRobotCount) {
        ++nRobotGenIndex;
        makeRobot();
    } else {
        engine::Log::info("Gen Finish");
        waiting_ = false;
    }
}
