// Cloud functions of the local back-end in a sandboxed Lua state; a script error or a broken
// limit comes back in the result's Error, as the hosted service reports a failed function.
#include "tools/CloudScriptRunner.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "luabind/Lua.h"
#include "luabind/Modules.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

// Runs one named Lua function in a state made for that call and returns a JSON report of its
// result, logs, cost and error. run creates the state with a counting allocator, opens a reduced
// set of libraries, sets the instruction hook and calls runIn, which loads the script files and
// calls the handler. The allocator, hook and log functions all work on one Sandbox, which must
// outlive the Lua state. runIn hands back an Outcome, and run writes it out after closing the
// state.
struct Sandbox {
    // used is what Lua holds at the moment; peak is its highest value and becomes
    // MemoryConsumedBytes in the report.
    size_t used = 0, peak = 0, memoryLimit = 0;
    long long instructions = 0, instructionLimit = 0;
    // Lets fail in runIn tell an exhausted instruction budget from an ordinary script error,
    // whatever the error text says.
    bool overLimit = false;
    std::vector<std::pair<std::string, std::string>> logs;  // level, message
};

// The sandbox travels as the allocator's user data, which coroutines share with the main state, so
// this works from any lua_State of the call.
Sandbox* sandboxOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<Sandbox*>(ud);
}

void* limitedAlloc(void* ud, void* ptr, size_t oldSize, size_t newSize) {
    auto* s = static_cast<Sandbox*>(ud);
    // For a new block ptr is null and Lua passes a type tag in oldSize, not a size, so it must not
    // enter the sum.
    const size_t old = ptr ? oldSize : 0;
    if (newSize == 0) {
        s->used -= old;
        std::free(ptr);
        return nullptr;
    }
    // Only growth is tested. With a limit of 100 and 90 in use, growing a block from 20 to 35
    // would make 105 and is refused; the old block stays as it was. Lua answers a null return with
    // a collection and a retry, then a memory error.
    if (newSize > old && s->used - old + newSize > s->memoryLimit) return nullptr;
    void* p = std::realloc(ptr, newSize);
    if (p) {
        s->used = s->used - old + newSize;
        if (s->used > s->peak) s->peak = s->used;
    }
    return p;
}

constexpr int kHookStep = 1000;

// Lua calls this after each 1000 instructions, so the limit is enforced in steps of that size.
// With a limit of 5,000,000, call 5000 only reaches it and call 5001 raises the error.
void countHook(lua_State* L, lua_Debug*) {
    Sandbox* s = sandboxOf(L);
    s->instructions += kHookStep;
    if (s->instructions > s->instructionLimit) {
        // Set before luaL_error, which does not return.
        s->overLimit = true;
        luaL_error(L, "instruction limit of %I reached", static_cast<lua_Integer>(s->instructionLimit));
    }
}

// Joins the arguments with tabs, as Lua's print does: "a", 1 and nil become a, 1 and nil with tabs
// between. luaL_tolstring honours __tostring and pushes its result, hence the pop in each round.
int logAt(lua_State* L, const char* level) {
    const int n = lua_gettop(L);
    std::string text;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) text += '\t';
        text += luaL_tolstring(L, i, nullptr);
        lua_pop(L, 1);
    }
    sandboxOf(L)->logs.emplace_back(level, std::move(text));
    return 0;
}
int logInfo(lua_State* L) { return logAt(L, "Info"); }
int logError(lua_State* L) { return logAt(L, "Error"); }
int logDebug(lua_State* L) { return logAt(L, "Debug"); }

// Used as the message handler of lua_pcall, so it runs while the failing calls are still on the
// stack. Level 1 leaves this function itself out of the trace.
int traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    luaL_traceback(L, L, msg ? msg : "(error object is not a string)", 1);
    return 1;
}

void openSandbox(lua_State* L) {
    const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base}, {LUA_TABLIBNAME, luaopen_table}, {LUA_STRLIBNAME, luaopen_string},
                             {LUA_MATHLIBNAME, luaopen_math}, {LUA_UTF8LIBNAME, luaopen_utf8}, {"json", luabind::openRapidJson}};
    for (const auto& lib : libs) {
        // The last argument makes the library a global; the copy it also leaves on the stack is
        // popped. Libraries not listed, among them io, os and debug, are not opened.
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    // Loading code at run time (text or precompiled) and the collector's controls stay outside.
    for (const char* name : {"dofile", "loadfile", "load", "require", "collectgarbage"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    // String methods resolve through this same table, so clearing the field also removes the
    // s:dump() form.
    lua_getglobal(L, "string");
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    lua_pop(L, 1);
    const luaL_Reg logFns[] = {{"info", logInfo}, {"error", logError}, {"debug", logDebug}, {nullptr, nullptr}};
    luaL_newlib(L, logFns);
    lua_setglobal(L, "log");
    lua_pushcfunction(L, logInfo);
    lua_setglobal(L, "print");
    // Created before the scripts load, so that they can add functions to it directly.
    lua_newtable(L);
    lua_setglobal(L, "handlers");
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    // Stays "null" when the function returns nothing or nil. An empty error field is what marks
    // success.
    std::string resultJson = "null";
    std::string error, message, stack;
};

// Runs under lua_pcall; every failure raises a Lua error caught by the caller.
Outcome runIn(lua_State* L, const fs::path& folder, const std::string& name, const std::string& args,
              const std::string& playerId) {
    Outcome out;
    // Kept at a fixed stack index for each lua_pcall below; resetting the stack to handler clears
    // everything above it.
    lua_pushcfunction(L, traceback);
    const int handler = lua_gettop(L);
    // Splits the text that traceback produced. For "a.lua:3: boom" followed by a trace, the
    // message is the first part and stack starts at "stack traceback:". Without a trace the whole
    // text is the message.
    auto fail = [&](const char* kind) {
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
        auto nl = text.find("\nstack traceback:");
        out.error = sandboxOf(L)->overLimit ? "CloudScriptExecutionLimitExceeded" : kind;
        out.message = text.substr(0, nl);
        if (nl != std::string::npos) out.stack = text.substr(nl + 1);
        lua_settop(L, handler);
    };
    std::vector<fs::path> files;
    // With the error code overload a missing folder yields no files instead of an exception, and
    // the call ends as CloudScriptNotFound.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".lua") files.push_back(e.path());
    // Directory order is unspecified. Sorting fixes which definition wins when two files define
    // the same handler: the later name.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const std::string code = readFile(f);
        // The leading @ marks the chunk name as a file name, so errors read like a.lua:3. The mode
        // "t" below accepts source text only.
        const std::string chunk = "@" + f.filename().string();
        if (luaL_loadbufferx(L, code.data(), code.size(), chunk.c_str(), "t") != LUA_OK ||
            lua_pcall(L, 0, 0, handler) != LUA_OK) {
            fail("CloudScriptException");
            return out;
        }
    }
    lua_pushlstring(L, playerId.data(), playerId.size());
    // Set after the files have run, so their top-level code does not see it; the handlers do.
    lua_setglobal(L, "currentPlayerId");
    lua_getglobal(L, "handlers");
    // A script may have replaced handlers with something else, so the table test must come before
    // the field lookup.
    if (!lua_istable(L, -1) || lua_getfield(L, -1, name.c_str()) != LUA_TFUNCTION) {
        out.error = "CloudScriptNotFound";
        out.message = "No function named " + name + " was found to execute";
        lua_settop(L, handler);
        return out;
    }
    // Leaves the handler function with decode above it. Either branch below then replaces decode
    // with a single value, nil or the decoded parameter, ready as first argument.
    lua_getglobal(L, "json");
    lua_getfield(L, -1, "decode");
    lua_remove(L, -2);
    if (args.empty()) {
        lua_pop(L, 1);
        lua_pushnil(L);
    } else {
        lua_pushlstring(L, args.data(), args.size());
        if (lua_pcall(L, 1, 1, handler) != LUA_OK) {
            fail("CloudScriptException");
            return out;
        }
    }
    lua_newtable(L);  // context
    lua_pushlstring(L, playerId.data(), playerId.size());
    lua_setfield(L, -2, "playerId");
    if (lua_pcall(L, 2, 1, handler) != LUA_OK) {
        fail("CloudScriptException");
        return out;
    }
    if (!lua_isnil(L, -1)) {
        // Places encode under the returned value: the json table is fetched, swapped for its
        // encode field, and lua_insert moves that below the result.
        lua_getglobal(L, "json");
        lua_getfield(L, -1, "encode");
        lua_remove(L, -2);
        lua_insert(L, -2);
        if (lua_pcall(L, 1, 1, handler) != LUA_OK) {
            fail("CloudScriptException");
            return out;
        }
        out.resultJson = lua_tostring(L, -1);
    }
    lua_settop(L, handler);
    return out;
}

}  // namespace

std::string CloudScriptRunner::run(const std::string& functionName, const std::string& argumentJson,
                                   const std::string& playerId) const {
    const auto start = std::chrono::steady_clock::now();
    Sandbox box;
    box.memoryLimit = limits_.memoryBytes;
    box.instructionLimit = limits_.instructions;
    Outcome out;
    // Returns null if even the empty state does not fit the memory limit.
    lua_State* L = lua_newstate(limitedAlloc, &box);
    if (!L) {
        out.error = "CloudScriptException";
        out.message = "cannot create a Lua state";
    } else {
        openSandbox(L);
        if (limits_.randomSeed) {
            lua_getglobal(L, "math");
            lua_getfield(L, -1, "randomseed");
            lua_pushinteger(L, lua_Integer(*limits_.randomSeed));
            lua_call(L, 1, 0);
            lua_pop(L, 1);
        }
        // Installed after the libraries are open, so setup costs no instructions, though its
        // memory does count.
        lua_sethook(L, countHook, LUA_MASKCOUNT, kHookStep);
        try {
            out = runIn(L, folder_, functionName, argumentJson, playerId);
        } catch (const std::bad_alloc&) {
            out.error = "CloudScriptExecutionLimitExceeded";
            out.message = "memory limit reached";
        }
        lua_close(L);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("FunctionName");
    w.String(functionName.c_str(), static_cast<rapidjson::SizeType>(functionName.size()));
    w.Key("Revision");
    w.Int(1);
    if (out.error.empty()) {  // a failed function has no result, only its Error
        w.Key("FunctionResult");
        // The result is already JSON text from the script's encoder, so it goes in raw; writing it
        // as a string would quote it a second time.
        w.RawValue(out.resultJson.c_str(), out.resultJson.size(), rapidjson::kObjectType);
    }
    w.Key("Logs");
    w.StartArray();
    // Written for failed calls too, so lines logged before the error are kept.
    for (const auto& [level, message] : box.logs) {
        w.StartObject();
        w.Key("Level");
        w.String(level.c_str());
        w.Key("Message");
        w.String(message.c_str(), static_cast<rapidjson::SizeType>(message.size()));
        w.EndObject();
    }
    w.EndArray();
    w.Key("ExecutionTimeSeconds");
    w.Double(seconds);
    w.Key("MemoryConsumedBytes");
    w.Uint64(box.peak);
    w.Key("APIRequestsIssued");
    w.Int(0);
    w.Key("HttpRequestsIssued");
    w.Int(0);
    if (!out.error.empty()) {
        w.Key("Error");
        w.StartObject();
        w.Key("Error");
        w.String(out.error.c_str());
        w.Key("Message");
        w.String(out.message.c_str(), static_cast<rapidjson::SizeType>(out.message.size()));
        w.Key("StackTrace");
        w.String(out.stack.c_str(), static_cast<rapidjson::SizeType>(out.stack.size()));
        w.EndObject();
    }
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize());
}

}  // namespace tools
