// Every kept fuzzer input, replayed through its harness: the seed corpus and each crash or broken
// property found so far (fuzz/regressions/<harness>/), so a fault that came back fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"

namespace fs = std::filesystem;

namespace {

// Replays stored fuzzer inputs through registered targets. registerTarget fills a map from target
// name to body, and replay runs each body over the files in the folder of the same name under
// FUZZ_ROOT. A body reports through propertyBroken, which only appends to the shared broken list;
// replay clears that list before each input and turns what it then holds into test failures. The
// map is a function-local static, so it is built on first use and can take registrations made
// while other files' statics are still being initialised.
std::map<std::string, fuzz::Body>& targets() {
    static std::map<std::string, fuzz::Body> all;
    return all;
}
std::vector<std::string> broken;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> inputsOf(const std::string& folder, const std::string& target) {
    std::vector<fs::path> out;
    const fs::path dir = fs::path(FUZZ_ROOT) / folder / target;
    // A target without a folder yields an empty list rather than an error.
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) out.push_back(e.path());
    // Directory iteration has no defined order; sorting makes each run replay the inputs in the
    // same sequence.
    std::sort(out.begin(), out.end());
    return out;
}

void replay(const std::string& folder) {
    // With no targets the loop below would pass without having checked anything.
    ASSERT_FALSE(targets().empty());
    for (const auto& [name, body] : targets()) {
        for (const fs::path& input : inputsOf(folder, name)) {
            SCOPED_TRACE(input.string());
            broken.clear();
            const std::string bytes = readFile(input);
            body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            // ADD_FAILURE does not stop the test, so the remaining inputs still run.
            for (const std::string& what : broken) ADD_FAILURE() << what;
        }
    }
}

}  // namespace

namespace fuzz {
bool registerTarget(const char* name, Body body) {
    targets()[name] = body;
    return true;
}
void propertyBroken(const char* file, int line, const char* what) {
    broken.push_back(std::string(file) + ":" + std::to_string(line) + ": property broken: " + what);
}
}  // namespace fuzz

TEST(FuzzRegressions, EveryKeptCrashInputNowHoldsItsProperties) {
    size_t count = 0;
    // The count is summed over the targets, so a single target may have no regressions as long as
    // another has some.
    for (const auto& [name, body] : targets()) count += inputsOf("regressions", name).size();
    EXPECT_GT(count, 0u) << "no regression inputs found under " << FUZZ_ROOT;
    replay("regressions");
}

TEST(FuzzRegressions, EverySeedInputHoldsItsProperties) { replay("corpus"); }
