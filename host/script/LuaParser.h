// Script file codec as the Lua loaders use it (and tools that produce script files).
#pragma once
#include <string>
#include <string_view>

class LuaParser {
public:
    static std::string Decode(std::string_view hexString);
    static std::string Encode(std::string_view input);
};
