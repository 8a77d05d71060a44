// The Lua "pb" module: decode any bytes as a message; what decodes encodes and decodes again to
// the same value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "FuzzCheck.h"
#include "FuzzLua.h"

FUZZ_TARGET(lua_pb) {
    static lua_State* L = [] {
        lua_State* s = fuzzLuaState(R"(
            local pb = require('pb')
            function load(desc) assert(pb.load(desc)) end
            function check(bytes)
                local ok, v = pcall(pb.decode, 'test.Sample', bytes)
                if not ok then return end
                local back = pb.decode('test.Sample', pb.encode('test.Sample', v))
                assert(same(v, back), 'decode(encode(v)) differs from v')
            end
        )");
        std::ifstream in(FUZZ_PB_DESC, std::ios::binary);
        std::stringstream desc;
        desc << in.rdbuf();
        const std::string d = desc.str();
        fuzzLuaCall(s, "load", reinterpret_cast<const uint8_t*>(d.data()), d.size());
        return s;
    }();
    fuzzLuaCall(L, "check", data, size);
    return 0;
}
