// Drawing of the update bar and the log lines around it.
#include "app/TerminalProgress.h"

#include <algorithm>
#include <cmath>

#include "host/boot/HotUpdateRules.h"

// Shows update counters as a bar that is redrawn in place, or as plain lines. In bar mode the
// constructor swaps the stderr log sink for logLine, which clears the bar, writes the message and
// draws the bar again from last_; the destructor undoes the swap. update() feeds last_ and shown_,
// on which logLine and finish() depend.
TerminalProgress::TerminalProgress(Mode mode, std::FILE* out) : mode_(mode), out_(out) {
    if (mode_ != Mode::Bar) return;
    // The bar owns the terminal's last line: log lines are written above it.
    engine::Log::setStderrSink(false);
    sinkId_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view text) { logLine(level, text); });
}

TerminalProgress::~TerminalProgress() {
    finish();
    if (sinkId_ >= 0) {
        engine::Log::removeSink(sinkId_);
        engine::Log::setStderrSink(true);
    }
}

std::string TerminalProgress::render(const UpdateCounters& c, int width) {
    // The clamp keeps both string lengths below from going negative. A progress of 0.5 at width 30
    // gives 15 "#" and 15 "-".
    float p = std::isnan(c.progress) ? 0.0f : std::fmin(std::fmax(c.progress, 0.0f), 1.0f);
    int filled = static_cast<int>(std::lround(p * width));
    std::string bar = "[" + std::string(filled, '#') + std::string(width - filled, '-') + "]";
    char pct[16];
    std::snprintf(pct, sizeof pct, "%5.1f%%", p * 100.0);
    std::string bytes = HotUpdateRules::DownLoadSizeStr(c.downloaded) + " / " +
                        (c.total > 0 ? HotUpdateRules::DownLoadSizeStr(c.total) : std::string("?"));
    return "update " + bar + " " + pct + "  " + bytes + "  " + std::to_string(c.done) + "/" +
           std::to_string(c.count) + " bundles";
}

void TerminalProgress::logLine(engine::LogLevel level, std::string_view text) {
    std::string line = level == engine::LogLevel::Info ? std::string(text)
                                                       : std::string(engine::Log::levelName(level)) + ": " + std::string(text);
    if (shown_) std::fputs("\r\033[2K", out_);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
    if (shown_) drawBar();
    std::fflush(out_);
}

void TerminalProgress::drawBar() {
    std::string s = render(last_);
    std::fputs("\r\033[2K", out_);
    std::fwrite(s.data(), 1, s.size(), out_);
}

void TerminalProgress::update(const UpdateCounters& c) {
    // Unchanged counters cause no redraw, and all-zero counters show nothing before the bar first
    // appears.
    if (mode_ == Mode::Off || (shown_ && c == last_) || (!shown_ && c == UpdateCounters{})) return;
    last_ = c;
    if (mode_ == Mode::Bar) {
        shown_ = true;
        drawBar();
        std::fflush(out_);
        return;
    }
    // Plain lines: one per finished bundle (several may finish in one frame) and per tenth of
    // the bar.
    const int decile = static_cast<int>(std::floor(std::fmin(std::fmax(c.progress, 0.0f), 1.0f) * 10.0f));
    if (decile == lastDecile_ && c.done == lastDone_) return;
    auto print = [this](const UpdateCounters& at) {
        const std::string s = render(at) + "\n";
        std::fputs(s.c_str(), out_);
    };
    // With lastDone_ 2 and c.done 5 this prints lines for 3, 4 and 5, which share the current
    // progress and bytes. The initial -1 counts as 0, so numbering starts at 1.
    const int32_t firstNew = std::max(lastDone_, 0) + 1;
    for (int32_t done = firstNew; done <= c.done; ++done) {
        UpdateCounters at = c;
        at.done = done;
        print(at);
    }
    // No bundle was added and only the tenth changed, so a single line is printed.
    if (c.done < firstNew) print(c);
    lastDecile_ = decile;
    lastDone_ = c.done;
    std::fflush(out_);
}

void TerminalProgress::finish() {
    if (mode_ == Mode::Bar && shown_) {
        drawBar();
        std::fputc('\n', out_);
        std::fflush(out_);
        // Makes a second call, such as the destructor's, print nothing.
        shown_ = false;
    }
}
