// The on-screen log console switch: made once the version file is accepted, shown (with the
// engine's logging on) for test users only; for everybody else logging goes off.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneObject.h"
#include "host/base/SingleTonComponent.h"

class LogShowSecret : public SingleTonComponent<LogShowSecret> {
    SLOT_CLASS(LogShowSecret)
public:
    static constexpr const char* kLogConsoleTemplateName = "LogConsole";

    engine::Ref<engine::SceneObject> mLogObj;

    static void LoadLogManager();
    void LoadLogManagerSelf();
};
