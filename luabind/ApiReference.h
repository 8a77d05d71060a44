// The API reference of an export, written from its declarations: Lua definitions for the
// language server's annotations, a luacheck configuration declaring Host read-only, and a
// markdown table per class.
#pragma once
#include <string>
#include <vector>

namespace luabind {

class Exporter;

struct ApiReference {
    std::string definitions;  // Host.lua: ---@meta, ---@class, ---@field, ---@param, ---@return, ---@enum
    std::string luacheckrc;   // .luacheckrc: Host and every member as read-only globals
    std::string markdown;     // lua-api.md: member, kind, type, static or instance per class
    // Every name the three describe: "Host.X" for classes, namespaces, enums and functions,
    // "Host.X.m" for a class's members (instance and static, its bases' too) and enum values; sorted.
    std::vector<std::string> names;
};

ApiReference describeExport(const Exporter& ex);

// Writes Host.lua, .luacheckrc and lua-api.md into `dir` (made when missing).
bool writeApiReference(const Exporter& ex, const std::string& dir, std::string& error);

}  // namespace luabind
