// The Lua "rapidjson" module: decode any text; what decodes encodes to text that decodes to the
// same value, integers staying integers and floats floats, and encodes the same again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzCheck.h"
#include "FuzzLua.h"

FUZZ_TARGET(lua_json) {
    static lua_State* L = fuzzLuaState(R"(
        local json = require('rapidjson')
        function check(text)
            local ok, v = pcall(json.decode, text)
            if not ok then return end
            local sorted = { sort_keys = true }  -- table order differs between equal tables
            local encoded = json.encode(v, sorted)
            local back = json.decode(encoded)
            assert(same(v, back), 'decode(encode(v)) differs from v for ' .. encoded)
            assert(json.encode(back, sorted) == encoded, 'encode is not stable for ' .. encoded)
        end
    )");
    fuzzLuaCall(L, "check", data, size);
    return 0;
}
