// The engine's log: info, warning and error lines to pluggable sinks, with one switch that
// silences everything. Lines are kept exactly as given (colour markup, any UTF-8 text).
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // The one switch: when off, no sink receives anything.
    static void setEnabled(bool on);
    static bool enabled();

    // Sinks are identified by the id returned here. The default sink prints to stderr.
    static int addSink(Sink sink);
    static void removeSink(int id);
    static void setStderrSink(bool on);

    static const char* levelName(LogLevel level);
};

// Collects every line written while it lives; for tests and the on-screen console.
class LogCapture {
public:
    explicit LogCapture(bool silenceStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> texts() const;
    bool contains(std::string_view text) const;  // an exact line
    bool containsSubstring(std::string_view text) const;
    size_t count(std::string_view text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    int sinkId_;
    bool restoreStderr_;
};

}  // namespace engine
