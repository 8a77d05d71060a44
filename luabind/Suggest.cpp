// Nearest-name suggestions for unknown members and class names.
#include "luabind/Suggest.h"

#include <algorithm>

#include "luabind/Stack.h"

namespace luabind {

namespace {

// Folds only A to Z, so the result does not depend on the locale, and bytes above 127, as in UTF-8
// names, must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Levenshtein distance with adjacent swaps counted as one edit, letter case ignored.
size_t editDistance(std::string_view a, std::string_view b) {
    // Three rows replace the full table: the swap rule looks two rows back and nothing looks
    // further. "Texutre" against "Texture" costs 1 through that rule, where plain substitutions
    // would cost 2.
    std::vector<size_t> prev2(b.size() + 1), prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = lower(a[i - 1]) == lower(b[j - 1]);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                cur[j] = std::min(cur[j], prev2[j - 2] + 1);
        }
        prev2.swap(prev);
        prev.swap(cur);
    }
    // The last swap moved the finished row into prev. With an empty `a` the loop never ran and
    // this is the starting row, so the answer is b.size().
    return prev[b.size()];
}

void collectClasses(lua_State* L, int idx, const std::string& prefix, int depth, std::vector<std::string>& out) {
    // Every push below would shift a relative index, so it is made absolute first.
    idx = lua_absindex(L, idx);
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        // The key's type is tested before lua_tostring, which would turn a number key into a
        // string in place and confuse lua_next.
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            const std::string name = prefix + lua_tostring(L, -2);
            // lua_getmetatable pushes only when it finds one, and just that case falls through to
            // the pop, so the stack stays level. The depth limit allows names of up to four parts,
            // "A.B.C.D".
            if (classOf(L, -1)) out.push_back(name);
            else if (depth < 3 && !lua_getmetatable(L, -1)) collectClasses(L, -1, name + ".", depth + 1, out);
            else if (depth < 3) lua_pop(L, 1);  // the metatable: vectors and other Lua-made classes
        }
        lua_pop(L, 1);
    }
}

}  // namespace

std::string nearestName(std::string_view name, const std::vector<std::string>& candidates) {
    // A slip is a few letters: one edit in short names, about a third of a long one.
    const size_t allowed = std::max<size_t>(1, name.size() / 3);
    std::string best;
    // One past the limit, so a candidate at that distance is never taken.
    size_t bestDistance = allowed + 1;
    for (const std::string& c : candidates) {
        if (c == name) continue;
        const size_t d = editDistance(name, c);
        // On a tie the alphabetically first name wins, so the unspecified order of lua_next does
        // not change the suggestion.
        if (d < bestDistance || (d == bestDistance && !best.empty() && c < best)) {
            bestDistance = d;
            best = c;
        }
    }
    return bestDistance <= allowed ? best : std::string();
}

std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates) {
    const std::string near = nearestName(name, candidates);
    return near.empty() ? std::string() : " (did you mean '" + near + "'?)";
}

void tableKeys(lua_State* L, int idx, std::vector<std::string>& out) {
    if (!lua_istable(L, idx)) return;
    idx = lua_absindex(L, idx);
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        if (lua_type(L, -2) == LUA_TSTRING) out.emplace_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
}

std::vector<std::string> exportedClassNames(lua_State* L) {
    std::vector<std::string> out;
    // lua_getglobal pushes a value whatever its type, so the pop below is right even when there is
    // no such table.
    if (lua_getglobal(L, "Host") == LUA_TTABLE) collectClasses(L, -1, "", 0, out);
    lua_pop(L, 1);
    return out;
}

}  // namespace luabind
