// The script file codec under the second name that the scripts call.
#pragma once
#include <string>
#include <string_view>

class DbParser {
public:
    static std::string Decode(std::string_view hexString);
    static std::string Encode(std::string_view input);
};
