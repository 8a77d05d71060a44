// Process-wide log fan-out. Sinks may be added from any thread; writes are serialised.
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace engine {
namespace {
// Sends each line to stderr and then to the registered sinks under one lock, so lines from
// different threads do not mix. A single LogState, built on first use, holds the sinks, their ids
// and the switches. LogCapture plugs in as an ordinary sink that copies lines under its own mutex.
struct LogState {
    // Recursive because write() holds it while calling sinks, and a sink may log in turn.
    std::recursive_mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    std::atomic<bool> enabled{true};
    bool toStderr = true;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    // Tested before locking, so a silenced log costs one atomic read.
    if (!s.enabled.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(s.mutex);
    if (s.toStderr) {
        const char* tag = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warn] " : "";
        // The precision bounds the print, since a string_view need not end in a null.
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

void Log::setEnabled(bool on) { state().enabled = on; }
bool Log::enabled() { return state().enabled; }

int Log::addSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::setStderrSink(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

LogCapture::LogCapture(bool silenceStderr) : restoreStderr_(false) {
    if (silenceStderr) {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // Remembers the earlier setting: a capture nested in another finds stderr already off and
        // leaves it off when it ends.
        restoreStderr_ = s.toStderr;
        s.toStderr = false;
    }
    sinkId_ = Log::addSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    // Waits for a write in progress on another thread, after which no callback can reach this
    // object.
    Log::removeSink(sinkId_);
    if (restoreStderr_) Log::setStderrSink(true);
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}

// Takes no lock itself, because count() does and mutex_ is not recursive.
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

bool LogCapture::containsSubstring(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

size_t LogCapture::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& l : lines_) n += l.text == text;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
