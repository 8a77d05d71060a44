// JSON pretty-printing for log lines: any JSON value written back with four spaces per level.
#pragma once
#include <string>
#include <string_view>

class JsonHelper {
public:
    // Empty text and a JSON null come back unchanged; text that is not JSON throws
    // std::invalid_argument naming the offset. Numbers keep the digits they were written with.
    static std::string FormatJsonString(std::string_view str);
};
