// The log console: keeps the last mMaxLines log lines for an on-screen list while it is
// active and enabled, and (headless) can also append the log to the file named by mLogFilePath.
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

class LogConsole : public Component {
    SLOT_CLASS(LogConsole)
public:
    int32_t mMaxLines = 200;
    std::string mLogFilePath;  // empty: no file

    ~LogConsole() override;

    // A copy of the kept lines, oldest first (lines may arrive from any thread).
    std::vector<LogLine> Lines() const;
    void Clear();
    // Switches the file (closing the old one); takes effect at once when enabled.
    void SetLogFile(std::string path);

    void onEnabled() override;
    void onDisabled() override;

private:
    void append(LogLevel level, std::string_view text);
    void openFile();
    void closeFile();

    mutable std::mutex mutex_;
    std::deque<LogLine> lines_;
    std::FILE* file_ = nullptr;
    int sinkId_ = 0;
};

}  // namespace engine
