// The script file codec under the second name that the scripts call.
#include "host/script/DbParser.h"

#include <optional>

#include "host/base/Rc4Helper.h"
#include "luabind/Declare.h"

std::string DbParser::Decode(std::string_view hexString) { return Rc4Helper::Decode(hexString); }
std::string DbParser::Encode(std::string_view input) { return Rc4Helper::Encode(input); }

// nil passes through the codec unchanged, as blank text does.
SLOT_EXPORT(DbParser, "DbParser") {
    using Text = std::optional<std::string>;
    c.staticFunction("Decode", [](Text text) -> Text { return text ? Text(DbParser::Decode(*text)) : text; })
        .params({"hexString"})
        .staticFunction("Encode", [](Text text) -> Text { return text ? Text(DbParser::Encode(*text)) : text; })
        .params({"text"});
}
