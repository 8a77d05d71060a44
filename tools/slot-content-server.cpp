// slot-content-server: serves a content root on 127.0.0.1 until interrupted.
#include <iostream>
#include <string>

#include "tools/ContentServer.h"

namespace {

// Collects mounts, listener options and fault settings from the command line, then runs a
// ContentServer until SIGINT or SIGTERM. The options must be complete before the server is
// constructed from them. After binding, the address and mounts are printed and the port file is
// written, and only then does serving start. The exit code is 2 for a bad command line, 1 when
// binding fails and 0 otherwise.
const char* kUsage =
    "usage: slot-content-server --root DIR [options]\n"
    "  --root DIR              serve DIR at /\n"
    "  --mount PREFIX=DIR      serve DIR at PREFIX (repeatable), e.g. /orbitjoy-android/=DATA/AAALocalWebTest/Android\n"
    "  --port N                port on 127.0.0.1 (default 0: any free port)\n"
    "  --port-file FILE        write the chosen port to FILE once listening\n"
    "  --tls-cert F --tls-key F  serve HTTPS with this certificate and key (PEM)\n"
    "  --head-without-length   answer HEAD without Content-Length\n"
    "  --fail-first N          answer the first N matching GETs with 503\n"
    "  --truncate-first N      send half of the next N matching GETs, then drop the connection\n"
    "  --fault-match TEXT      faults apply only to paths containing TEXT\n"
    "  --quiet                 do not print a line per request\n";

}  // namespace

int main(int argc, char** argv) {
    tools::ContentServerOptions options;
    tools::DevServerArgs common;
    try {
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            // Steps `i` past the value it returns, so the loop goes on with the next option;
            // throws if there is none.
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
                return argv[++i];
            };
            // The root is an ordinary mount at "/", kept in the same list and in command-line
            // order.
            if (a == "--root") options.mounts.push_back({"/", value()});
            else if (a == "--mount") {
                auto v = value();
                // Splits at the first "=", so a folder name may contain one: "/a/=d/b=c" gives the
                // prefix "/a/" and the folder "d/b=c".
                auto eq = v.find('=');
                if (eq == std::string::npos) throw std::invalid_argument("--mount wants PREFIX=DIR");
                options.mounts.push_back({v.substr(0, eq), v.substr(eq + 1)});
            } else if (tools::readDevServerOption(a, value, options, common)) continue;
            else if (a == "--head-without-length") options.headWithoutLength = true;
            else if (a == "--fail-first") options.failFirst = std::stoi(value());
            else if (a == "--truncate-first") options.truncateFirst = std::stoi(value());
            else if (a == "--fault-match") options.faultMatch = value();
            else if (a == "--help" || a == "-h") {
                std::cout << kUsage;
                return 0;
            } else throw std::invalid_argument("unknown option " + a);
        }
    } catch (const std::exception& e) {
        std::cerr << "slot-content-server: " << e.what() << "\n" << kUsage;
        return 2;
    }
    if (!common.quiet) options.requestLog = tools::stdoutRequestLog();
    // Done before the server is constructed, so that any thread it starts inherits the blocked
    // signals.
    tools::blockStopSignals();

    tools::ContentServer server(options);
    if (!server.bind()) {
        std::cerr << "slot-content-server: " << server.error() << "\n";
        return 1;
    }
    std::cout << "serving " << server.url();
    for (auto& m : options.mounts) std::cout << " " << m.prefix << "=" << m.dir.string();
    // The flush lets a program reading this through a pipe see the address at once, not when a
    // buffer fills.
    std::cout << std::endl;
    // Written after a successful bind, so the file holds the real port even when 0 was requested.
    if (!common.portFile.empty()) tools::writePortFile(common.portFile, server.port());
    // Returns once listening has ended and the waiting thread is joined, so `server` outlives both
    // callbacks.
    tools::serveUntilSignal([&] { server.listen(); }, [&] { server.stop(); });
    return 0;
}
