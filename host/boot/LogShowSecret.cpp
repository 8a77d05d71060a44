// The log console switch, run once the version file is accepted.
#include "host/boot/LogShowSecret.h"

#include "engine/io/BuiltinResources.h"
#include "engine/scene/TemplateLoader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/GameConfig.h"
#include "engine/core/LogConsole.h"
#include "host/base/AppSettings.h"
#include "luabind/Declare.h"

SLOT_DECLARE(LogShowSecret, "LogShowSecret") {
    c.base<engine::Component>()
        .staticProperty("Instance", &LogShowSecret::Instance)
        .readonly("mLogObj", [](const LogShowSecret& s) { return s.mLogObj.get(); })
        .staticFunction<&LogShowSecret::LoadLogManager>("LoadLogManager");
}

void LogShowSecret::LoadLogManager() {
    if (LogShowSecret* self = Instance()) self->LoadLogManagerSelf();
}

void LogShowSecret::LoadLogManagerSelf() {
    // A fresh console each time; an earlier one (a retried update) goes away.
    if (mLogObj) engine::Object::destroy(mLogObj.get());
    mLogObj.reset();
    if (auto tmpl = engine::Template::loadBuiltin(kLogConsoleTemplateName)) {
        mLogObj.reset(tmpl->Instantiate(sceneObject()->world(), sceneObject()));
    } else {
        engine::Log::error(std::string("LogShowSecret: built-in template ") + kLogConsoleTemplateName + " is missing");
    }
    // Headless, the console also keeps the log in the file the settings name.
    if (mLogObj && !AppSettings::Instance().logFile.empty()) {
        if (auto* console = mLogObj->getComponentInChildren<engine::LogConsole>(true))
            console->SetLogFile(AppSettings::Instance().logFile);
    }

    if (GameConfig::orTestUser()) {
        if (mLogObj) mLogObj->setActive(true);
        engine::Log::setEnabled(true);
        GameBootConfig::Instance().bOpenDebugTest = true;
    } else {
        if (mLogObj) mLogObj->setActive(false);
        engine::Log::setEnabled(false);
    }
}
