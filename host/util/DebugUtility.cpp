// Coloured log lines: the console reads the colour markup, other sinks get the line as is.
#include "host/util/DebugUtility.h"

#include <string>

#include "engine/core/Log.h"
#include "luabind/Declare.h"

void DebugUtility::LogWithColor(std::string_view message) {
    std::string line;
    line.reserve(message.size() + 22);
    line.append("<color=yellow>").append(message).append("</color>");
    engine::Log::info(line);
}

SLOT_EXPORT(DebugUtility, "DebugUtility") {
    c.staticFunction<&DebugUtility::LogWithColor>("LogWithColor").params({"message"});
}
