// The version file: parse any text; what parses writes back to text that parses the same.
#include <string>

#include "FuzzCheck.h"
#include "host/boot/CSharpVersionConfig.h"

FUZZ_TARGET(version_file) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto config = CSharpVersionConfig::Parse(text, &error);
    if (!config) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const std::string json = config->ToJson();
    auto again = CSharpVersionConfig::Parse(json, &error);
    FUZZ_CHECK(again && again->ToJson() == json);
    return 0;
}
