// The test-user id, created from the device identifier on first use and saved at once.
#include "host/boot/TestUserHelper.h"

#include "engine/io/Preferences.h"
#include "host/base/AppSettings.h"
#include "engine/core/Log.h"
#include "luabind/Declare.h"

namespace {
// Supplies the test-user id: a stored non-blank id is returned as it is, otherwise the device
// identifier is stored first. Text of blanks alone counts as missing, as does empty text.
bool isBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }
}  // namespace

std::string TestUserHelper::GetTestUserId() {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs) {
        engine::Log::error("TestUserHelper: no preferences are open; the device identifier stands in");
        return AppSettings::Instance().deviceId;
    }
    if (!prefs->hasKey(kTestUserIdKey) || isBlank(prefs->getString(kTestUserIdKey))) {
        prefs->setString(kTestUserIdKey, AppSettings::Instance().deviceId);
        prefs->save();
    }
    return prefs->getString(kTestUserIdKey);
}

SLOT_EXPORT(TestUserHelper, "TestUserHelper") {
    c.staticProperty("Instance", [] { return &TestUserHelper::Instance(); })
        .method<&TestUserHelper::GetTestUserId>("GetTestUserId");
}
