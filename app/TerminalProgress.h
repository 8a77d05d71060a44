// The update's progress on the terminal: a bar with bytes and bundle counts kept under the log
// (redrawn after each log line), or plain lines when the output is not a terminal.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

struct UpdateCounters {
    float progress = 0;
    int64_t downloaded = 0, total = 0;
    int32_t done = 0, count = 0;
    bool operator==(const UpdateCounters&) const = default;
};

class TerminalProgress {
public:
    enum class Mode { Bar, Lines, Off };
    TerminalProgress(Mode mode, std::FILE* out);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // Called once a frame with the update manager's counters (when there is one).
    void update(const UpdateCounters& c);
    // Leaves the bar's last state on its own line.
    void finish();

    static std::string render(const UpdateCounters& c, int width = 30);

private:
    void logLine(engine::LogLevel level, std::string_view text);
    void drawBar();

    Mode mode_;
    std::FILE* out_;
    int sinkId_ = -1;
    bool shown_ = false;
    UpdateCounters last_;
    int lastDecile_ = -1;
    int32_t lastDone_ = -1;
};
