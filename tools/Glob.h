// Path patterns of the bundle list: "*" and "?" stay within one folder name, "**" spans folders.
#pragma once
#include <string_view>

namespace tools {

// `path` and `pattern` use "/" between names. "**/" also matches no folder at all, so
// "**/*.lua" matches "Main.lua" as well as "Lua/Main.lua".
bool GlobMatch(std::string_view pattern, std::string_view path);

}  // namespace tools
