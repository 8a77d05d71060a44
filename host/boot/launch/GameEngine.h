// The boot component: the first host code that runs. On its first frame it fixes the frame
// settings, starts the service wrappers, the notifications manager and the main camera, and
// starts the init routine.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Routine.h"
#include "host/base/SingleTonComponent.h"

class GameEngine : public SingleTonComponent<GameEngine> {
    SLOT_CLASS(GameEngine)
public:
    static constexpr const char* kNotificationsTemplateName = "NotificationsManager";

    void onFirstFrame() override;

    // The init routine: boot configuration, init environment, init-scene bundle and script.
    engine::Routine StartInitSystem();
};
