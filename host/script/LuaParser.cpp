// Script file codec as the Lua loaders use it (and tools that produce script files).
#include "host/script/LuaParser.h"

#include "host/base/Rc4Helper.h"

std::string LuaParser::Decode(std::string_view hexString) { return Rc4Helper::Decode(hexString); }
std::string LuaParser::Encode(std::string_view input) { return Rc4Helper::Encode(input); }
