// The API reference against what an environment really installs under Host, and every
// exported class name against its own class's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <sstream>
#include <set>

#include "host/script/LuaEnvFactory.h"
#include "luabind/ApiReference.h"
#include "luabind/Exporter.h"
#include "luabind/Luabind.h"
#include "luabind/Stack.h"

namespace scriptapi_test {
namespace {

void keysOf(lua_State* L, int idx, const std::string& prefix, std::set<std::string>& out) {
    if (!lua_istable(L, idx)) return;
    idx = lua_absindex(L, idx);
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        if (lua_type(L, -2) == LUA_TSTRING && !std::string(lua_tostring(L, -2)).starts_with("__"))
            out.insert(prefix + lua_tostring(L, -2));
        lua_pop(L, 1);
    }
}

// Upvalue `n` of the function in field `field` of the table at idx, keys added to out.
void upvalueKeys(lua_State* L, int idx, const char* field, int n, const std::string& prefix, std::set<std::string>& out) {
    if (lua_getfield(L, idx, field) == LUA_TFUNCTION && lua_getupvalue(L, -1, n)) {
        keysOf(L, -1, prefix, out);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// Every name reachable under the table at idx: namespaces, enums and their values, functions,
// and for each class its statics, constants, methods and instance properties.
void installed(lua_State* L, int idx, const std::string& prefix, std::set<std::string>& out) {
    idx = lua_absindex(L, idx);
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        if (lua_type(L, -2) != LUA_TSTRING) {
            lua_pop(L, 1);
            continue;
        }
        const std::string name = prefix + lua_tostring(L, -2);
        out.insert(name);
        if (lua_istable(L, -1)) {
            const int cls = lua_gettop(L);
            if (const luabind::TypeInfo* t = luabind::classOf(L, cls)) {
                keysOf(L, cls, name + ".", out);  // methods, statics, constants
                if (lua_getmetatable(L, cls)) {   // static properties
                    upvalueKeys(L, lua_gettop(L), "__index", 1, name + ".", out);
                    lua_pop(L, 1);
                }
                lua_rawgeti(L, LUA_REGISTRYINDEX, luabind::stateData(L)->metatables[t->id]);
                upvalueKeys(L, lua_gettop(L), "__newindex", 2, name + ".", out);  // every instance property
                lua_pop(L, 1);
            } else if (lua_getmetatable(L, cls)) {
                lua_pop(L, 1);
                // A class written in Lua: its functions, and the fields of a made value.
                keysOf(L, cls, name + ".", out);
                if (lua_getfield(L, cls, "New") == LUA_TFUNCTION && lua_pcall(L, 0, 1, 0) == LUA_OK) keysOf(L, -1, name + ".", out);
                lua_pop(L, 1);
            } else {
                installed(L, cls, name + ".", out);  // a namespace or an enumeration
            }
        }
        lua_pop(L, 1);
    }
}

TEST(ApiReference, ListsExactlyWhatTheBinaryInstallsUnderHost) {
    auto env = LuaEnvFactory::Create();
    lua_State* L = env->L();
    std::set<std::string> live;
    lua_getglobal(L, "Host");
    installed(L, -1, "Host.", live);
    lua_pop(L, 1);
    const luabind::ApiReference ref = luabind::describeExport(*LuaEnvFactory::Exports());
    const std::set<std::string> described(ref.names.begin(), ref.names.end());
    std::vector<std::string> missing, extra;
    std::set_difference(live.begin(), live.end(), described.begin(), described.end(), std::back_inserter(missing));
    std::set_difference(described.begin(), described.end(), live.begin(), live.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "installed but not in the reference: " << testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << "in the reference but not installed: " << testing::PrintToString(extra);
    EXPECT_TRUE(live.count("Host.IsNull"));
}

// A script author reads what each argument is from its name: a declaration that leaves one
// unnamed shows up as p1, p2, ... in the definitions (callbacks and constructors included).
TEST(ApiReference, EveryParameterIsNamed) {
    const luabind::ApiReference ref = luabind::describeExport(*LuaEnvFactory::Exports());
    const std::regex placeholder(R"(\bp[0-9]+\b)");
    std::vector<std::string> unnamed;
    std::istringstream lines(ref.definitions);
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, placeholder)) unnamed.push_back(line);
    EXPECT_TRUE(unnamed.empty()) << testing::PrintToString(unnamed);
}

// The C++ name of an exported type without namespace or template arguments.
std::string cppName(const luabind::TypeInfo& t) {
    if (t.classInfo) return t.classInfo->name;
    std::string_view sig = t.signature ? t.signature : "";
    const size_t at = sig.find("T = ");
    if (at == std::string_view::npos) return {};
    sig.remove_prefix(at + 4);
    if (sig.starts_with("std::shared_ptr<")) sig.remove_prefix(16);  // shared values keep their class's name
    sig = sig.substr(0, sig.find_first_of("];<>"));
    if (const size_t colon = sig.rfind("::"); colon != std::string_view::npos) sig.remove_prefix(colon + 2);
    return std::string(sig);
}

TEST(ApiReference, EveryClassIsExportedUnderItsOwnName) {
    // A script's view of a class kept apart from the class itself, named after what it is.
    const std::set<std::pair<std::string, std::string>> views = {
        {"ScriptRaycastHit", "RaycastHit"},     // a copy of the engine's RaycastHit that outlives its collider
        {"RoutineState", "Routine"},            // a started routine, as the engine's Routine calls it
        {"Routine", "PendingRoutine"},          // a routine handed over, not started yet
        {"LuaEnvHandle", "LuaEnv"},             // a weak handle to the environment
        {"EventManager", "ObjectEventManager"}, // EventManager<Object>, the generic twin's instance
        {"UIEventHandle", "UIEvent"},           // a control's event, by a reference to the control
        {"UIEventHandle", "UIEventVector2"},    // the same for UIEvent<Vector2>
    };
    std::vector<std::string> renamed;
    for (const auto& d : LuaEnvFactory::Exports()->classes()) {
        if (!d->type) continue;
        const std::string own = cppName(*d->type);
        // A tag type only carries the statics of X (Time, Screen, Physics): XTag is X.
        if (own.empty() || own == d->name || own == d->name + "Tag" || views.count({own, d->name})) continue;
        renamed.push_back(own + " as " + d->fullName());
    }
    EXPECT_TRUE(renamed.empty()) << testing::PrintToString(renamed);
}

}  // namespace
}  // namespace scriptapi_test
