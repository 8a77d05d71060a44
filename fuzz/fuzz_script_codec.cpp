// The script codec: decoding any text never fails hard, and decode(encode(x)) is x as text
// (invalid UTF-8 read as U+FFFD, the codec's text rule).
#include <string>

#include "FuzzCheck.h"
#include "host/script/LuaParser.h"
#include "host/base/Rc4Helper.h"

FUZZ_TARGET(script_codec) {
    static const bool keyed = (Rc4Helper::SetPackageIdentifier("com.fuzz.slot"), true);
    (void)keyed;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)LuaParser::Decode(bytes);
    const std::string text = Rc4Helper::IsBlank(bytes) ? bytes : Rc4Helper::ToValidUtf8(bytes);
    FUZZ_CHECK(LuaParser::Decode(LuaParser::Encode(bytes)) == text);
    return 0;
}
