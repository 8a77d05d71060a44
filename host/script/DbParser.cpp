// The script file codec under the second name that the scripts call.
#include "host/script/DbParser.h"

#include "host/script/Rc4Helper.h"

std::string DbParser::Decode(std::string_view hexString) { return Rc4Helper::Decode(hexString); }
std::string DbParser::Encode(std::string_view input) { return Rc4Helper::Encode(input); }
