// slot-content-build: builds the content bundles and lays out the app's data folder.
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/ContentBuild.h"

namespace {

const char* kUsage =
    "usage: slot-content-build --out DIR --package-id ID --app-version V [options]\n"
    "  --content DIR        content folder holding bundles.json (default: content)\n"
    "  --out DIR            the app's data folder to lay out\n"
    "  --package-id ID      package identifier; keys the script codec\n"
    "  --app-version V      app version string (decimal integer), names the release folder\n"
    "  --version-list L     app versions that may run with this content, e.g. \"10,11\" (default: V)\n"
    "  --test-users L       test-user ids for the version file, comma separated (default: none)\n"
    "  --previous DIR       the previous release's data folder: changed bundles also get a delta patch\n"
    "  --sign KEYFILE       sign the version file and manifest with this Ed25519 private key (PEM)\n"
    "  --release-serial N   with --sign: the release's number, above the previous one's (default: the time in seconds)\n"
    "  --quiet              print errors only\n";

}  // namespace

// Fills BuildOptions from the command line, then hands all the work to RunContentBuild. Exit code
// 2 means a bad command line and 1 a failed build, so a calling script can tell them apart.
// Options left out keep their BuildOptions defaults, apart from the content folder, which is
// preset here.
int main(int argc, char** argv) {
    tools::BuildOptions options;
    options.content = "content";
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Ends the process itself instead of throwing, since the parsing loop runs outside the try
        // block below. On success it moves i onto the value, so the loop does not read that value
        // as an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "slot-content-build: " << a << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--content") options.content = value();
        else if (a == "--out") options.out = value();
        else if (a == "--package-id") options.packageId = value();
        else if (a == "--app-version") options.appVersion = value();
        else if (a == "--version-list") options.versionList = tools::SplitList(value());
        else if (a == "--test-users") options.testUsers = tools::SplitList(value());
        else if (a == "--previous") options.previous = value();
        else if (a == "--sign") options.signKey = value();
        else if (a == "--release-serial") {
            // Kept in a named string because end points into its buffer and is read after the
            // conversion.
            const std::string v = value();
            char* end = nullptr;
            const long long n = std::strtoll(v.c_str(), &end, 10);
            // The empty check is needed because strtoll on "" leaves end at the terminator, which
            // looks like a full parse. "12a" stops at 'a' and is refused, as is "-1"; "0" and "12"
            // pass.
            if (v.empty() || *end || n < 0) {
                std::cerr << "slot-content-build: --release-serial wants a whole number, not \"" << v << "\"\n";
                return 2;
            }
            options.releaseSerial = n;
        }
        else if (a == "--quiet") quiet = true;
        else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "slot-content-build: unknown option " << a << "\n" << kUsage;
            return 2;
        }
    }
    // Set after the loop because quiet is captured by value; a copy taken earlier would miss a
    // later --quiet. rfind with position 0 matches only at the start of the line, so "warning: x"
    // is printed even in quiet mode, while "a warning: x" is not.
    options.report = [quiet](const std::string& line) {
        if (!quiet || line.rfind("warning:", 0) == 0) std::cout << line << "\n";
    };
    try {
        auto result = tools::RunContentBuild(options);
        if (!quiet)
            std::cout << "content build: " << result.bundles.size() << " bundles, app version "
                      << options.appVersion << " -> " << options.out.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        // Goes to stderr whether or not --quiet was given, so a failed build still says why.
        std::cerr << "slot-content-build: error: " << e.what() << "\n";
        return 1;
    }
}
