// Runs one cloud function of the local back-end: the folder's *.lua files define handlers.<Name>,
// called with the parameter table in a fresh Lua state that has no os, io, package or debug
// library, no loaders of code, and limits on instructions and memory.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tools {

struct CloudScriptLimits {
    long long instructions = 5'000'000;
    size_t memoryBytes = size_t(64) << 20;
    std::optional<int64_t> randomSeed;  // math.random's seed (none: Lua's own)
};

class CloudScriptRunner {
public:
    CloudScriptRunner(std::filesystem::path folder, CloudScriptLimits limits) : folder_(std::move(folder)), limits_(limits) {}
    // The result record's JSON (FunctionName, FunctionResult, Logs, ExecutionTimeSeconds and, when
    // the script failed, Error {Error, Message, StackTrace}). `argumentJson` may be empty (nil).
    std::string run(const std::string& functionName, const std::string& argumentJson, const std::string& playerId) const;

private:
    std::filesystem::path folder_;
    CloudScriptLimits limits_;
};

}  // namespace tools
