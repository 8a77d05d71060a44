// "Did you mean" for names a script got wrong: the nearest known name by edit distance.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "luabind/Lua.h"

namespace luabind {

// The candidate closest to `name` (letter case ignored), or empty when none is close enough
// to be a likely slip.
std::string nearestName(std::string_view name, const std::vector<std::string>& candidates);
// " (did you mean 'x'?)" for the nearest candidate, or empty.
std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates);
// The string keys of the table at idx (raw, no metamethods), appended to out.
void tableKeys(lua_State* L, int idx, std::vector<std::string>& out);
// Full names of every class table under Host ("Texture", "TextBeat.RichTextBeat").
std::vector<std::string> exportedClassNames(lua_State* L);

}  // namespace luabind
