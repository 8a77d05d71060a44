// Shared random draws.
#include "host/online/RandomUtility.h"

#include <stdexcept>
#include <string>

#include "host/online/TimeUtility.h"
#include "luabind/Declare.h"

// Draws random numbers from one Mersenne Twister shared by host code and scripts, so each draw or
// reseed changes what later draws give. The 32-bit and double draws take from it directly, and the
// 64-bit draw scales a double. The Lua export picks among them by argument count and by the size
// of the bounds.
std::mt19937& RandomUtility::generator() {
    static std::mt19937 g(static_cast<uint32_t>(static_cast<uint64_t>(TimeUtility::LocalNow().Ticks) & 0xFFFFFFFFu));
    return g;
}

int32_t RandomUtility::Random(int32_t x, int32_t y) {
    if (x > y) throw std::invalid_argument("RandomUtility.Random: minValue " + std::to_string(x) + " is above maxValue " + std::to_string(y));
    return std::uniform_int_distribution<int32_t>(x, y)(generator());
}

int32_t RandomUtility::Random(uint32_t x, uint32_t y) { return Random(static_cast<int32_t>(x), static_cast<int32_t>(y)); }

uint64_t RandomUtility::Random(uint64_t x, uint64_t y) {
    // With x = 10, y = 20 and a draw of 0.57 the result is 10 + 5 = 15. y must not be below x, as
    // the unsigned difference would wrap.
    return x + static_cast<uint64_t>(Random() * static_cast<double>(y - x));
}

double RandomUtility::Random() { return std::uniform_real_distribution<double>(0.0, 1.0)(generator()); }

SLOT_EXPORT(RandomUtility, "RandomUtility") {
    // Random() for a double; Random(x, y) with 32-bit values for the inclusive integer draw, wider
    // non-negative values for the 64-bit draw.
    c.rawStatic("Random", [](lua_State* L) -> int {
        if (lua_gettop(L) == 0) {
            lua_pushnumber(L, RandomUtility::Random());
            return 1;
        }
        const lua_Integer x = luaL_checkinteger(L, 1), y = luaL_checkinteger(L, 2);
        const auto fits = [](lua_Integer v) { return v >= INT32_MIN && v <= INT32_MAX; };
        if (fits(x) && fits(y)) {
            if (x > y) return luaL_error(L, "RandomUtility.Random: minValue %I is above maxValue %I", x, y);
            lua_pushinteger(L, RandomUtility::Random(static_cast<int32_t>(x), static_cast<int32_t>(y)));
        } else {
            // The 64-bit draw does not check its bounds, so they are checked here; a negative x
            // would turn into a huge unsigned value.
            if (x < 0 || y < x) return luaL_error(L, "RandomUtility.Random: bounds %I, %I are out of range", x, y);
            lua_pushinteger(L, static_cast<lua_Integer>(RandomUtility::Random(static_cast<uint64_t>(x), static_cast<uint64_t>(y))));
        }
        return 1;
    }).params({"x: integer?", "y: integer?"}, "number");
}
