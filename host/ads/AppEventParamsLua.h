// Reads a script's event parameter table (string keys, values of any plain type) for the
// attribution and app-event classes.
#pragma once
#include "luabind/Lua.h"
#include "services/attribution/AppEventsService.h"

namespace ads_lua {
// The table at `idx` (nil: none). Non-string keys are skipped; other value types become their text.
services::attribution::AppEventParams readParams(lua_State* L, int idx);
}  // namespace ads_lua

// A value's text form: strings as they are, integers in decimal, numbers in their shortest
// round-trip form, booleans as "true"/"false".
std::string AppEventValueText(const services::attribution::AppEventValue& v);
