// The log console component.
#include "engine/core/LogConsole.h"

#include <cerrno>
#include <cstring>


namespace engine {

// Keeps the newest log lines in a bounded queue and can append them to a file, fed by a log sink
// that exists only while the component is enabled. Enabling opens the file before adding the sink,
// and disabling undoes this in reverse. One mutex guards the lines, the file handle and path
// changes.
const ClassInfo& LogConsole::staticClass() {
    static const ClassInfo& c = ClassBuilder<LogConsole>("LogConsole")
                                    .field("mMaxLines", &LogConsole::mMaxLines)
                                    .field("mLogFilePath", &LogConsole::mLogFilePath)
                                    .done();
    return c;
}
SLOT_REGISTER(LogConsole);

LogConsole::~LogConsole() {
    // The sink captures this, so it must not outlive the component.
    if (sinkId_) Log::removeSink(sinkId_);
    closeFile();
}

void LogConsole::onEnabled() {
    openFile();
    if (!sinkId_) sinkId_ = Log::addSink([this](LogLevel level, std::string_view text) { append(level, text); });
}

void LogConsole::onDisabled() {
    if (sinkId_) Log::removeSink(sinkId_);
    sinkId_ = 0;
    closeFile();
}

void LogConsole::append(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
    // Zero or a negative limit still keeps one line; with 200, the 201st line pushes out the
    // oldest.
    const size_t cap = mMaxLines > 0 ? static_cast<size_t>(mMaxLines) : 1;
    while (lines_.size() > cap) lines_.pop_front();
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", Log::levelName(level), static_cast<int>(text.size()), text.data());
        std::fflush(file_);
    }
}

std::vector<LogLine> LogConsole::Lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

void LogConsole::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void LogConsole::SetLogFile(std::string path) {
    // openFile returns early while a file is open, so the old one must be closed first.
    closeFile();
    {
        std::lock_guard lock(mutex_);
        mLogFilePath = std::move(path);
    }
    if (isActiveAndEnabled()) openFile();
}

void LogConsole::openFile() {
    std::string path;
    {
        std::lock_guard lock(mutex_);
        if (file_ || mLogFilePath.empty()) return;
        file_ = std::fopen(mLogFilePath.c_str(), "a");
        if (file_) return;
        path = mLogFilePath;
    }
    // Logged after the lock is released, since a registered sink would re-enter append and block
    // on the same non-recursive mutex.
    Log::warning("LogConsole: cannot write the log to '" + path + "': " + std::strerror(errno));
}

void LogConsole::closeFile() {
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine
