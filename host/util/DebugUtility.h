// Coloured log lines for the on-screen log console.
#pragma once
#include <string_view>

class DebugUtility {
public:
    static void LogWithColor(std::string_view message);
};
