// slot-backend-dev: the local game back-end on 127.0.0.1 until interrupted.
#include <iostream>
#include <string>

#include "tools/BackendDevServer.h"

namespace {

// Printed to stdout for --help and to stderr after a bad command line. Options listed here that
// main does not compare itself, such as --port-file and --quiet, are left to readDevServerOption.
const char* kUsage =
    "usage: slot-backend-dev --db FILE --cloud DIR [options]\n"
    "  --db FILE               SQLite file of accounts, statistics and sessions (default: in memory)\n"
    "  --cloud DIR             folder of cloud functions (*.lua defining handlers.<Name>)\n"
    "  --title-id ID           refuse logins naming another title\n"
    "  --ticket-seconds N      session tickets last N seconds (default 86400)\n"
    "  --max-connections N     connections served at once (default 1024)\n"
    "  --port N                port on 127.0.0.1 (default 0: any free port)\n"
    "  --port-file FILE        write the chosen port to FILE once listening\n"
    "  --tls-cert F --tls-key F  serve HTTPS with this certificate and key (PEM)\n"
    "  --delay-ms N            wait N ms before each answer\n"
    "  --fail-status N         answer every call with HTTP status N and an error envelope\n"
    "  --drop-next N           cut the next N answers mid-body\n"
    "  --fault-match TEXT      faults apply only to methods containing TEXT\n"
    "  --quiet                 do not print a line per request\n"
    "  --seed N                reproducible runs: ids, tickets, tokens and the cloud scripts'\n"
    "                          math.random from seed N (guessable: local use only)\n"
    "  --clock SECONDS         the server's clock stands at this Unix time\n";

}  // namespace

// Reads the whole command line before creating the server, so a bad option ends the run with
// nothing started. Fault settings wait in locals until the server exists to take them. Exit codes:
// 0 after help or a finished run, 1 if binding fails, 2 for a bad command line.
int main(int argc, char** argv) {
    tools::BackendDevOptions options;
    std::string faultMatch;
    int delay = 0, status = 0, drop = 0;
    tools::DevServerArgs common;
    try {
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            // Advances the loop's own index, so call it once per option: for "--port-file p.txt",
            // i moves onto "p.txt" and the loop's ++i then steps past it.
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
                return argv[++i];
            };
            if (a == "--db") options.database = value();
            else if (a == "--cloud") options.cloudFolder = value();
            else if (a == "--title-id") options.titleId = value();
            else if (a == "--ticket-seconds") options.ticketLifetime = std::chrono::seconds(std::stoll(value()));
            else if (a == "--max-connections") options.maxConnections = static_cast<size_t>(std::stoul(value()));
            else if (tools::readDevServerOption(a, value, options, common)) continue;
            else if (a == "--delay-ms") delay = std::stoi(value());
            else if (a == "--fail-status") status = std::stoi(value());
            else if (a == "--drop-next") drop = std::stoi(value());
            else if (a == "--fault-match") faultMatch = value();
            else if (a == "--seed") options.seed = std::stoull(value());
            else if (a == "--clock") {
                // The time is computed once and captured by value, because the local is gone when
                // the clock is called. Each call returns the same instant: --clock 1000 stays at
                // 1000 seconds after the Unix epoch.
                const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(std::stoll(value())));
                options.clock = [at] { return at; };
            }
            else if (a == "--help" || a == "-h") {
                std::cout << kUsage;
                return 0;
            } else throw std::invalid_argument("unknown option " + a);
        }
    } catch (const std::exception& e) {
        // Number conversions such as std::stoi also throw on text without digits or out of range,
        // so they end here too.
        std::cerr << "slot-backend-dev: " << e.what() << "\n" << kUsage;
        return 2;
    }
    if (!common.quiet) options.requestLog = tools::stdoutRequestLog();
    // Comes before the server is created because a new thread inherits its creator's signal mask.
    tools::blockStopSignals();

    tools::BackendDevServer server(options);
    // Set before binding, so the first request already meets the requested faults.
    server.faults().delayMs = delay;
    server.faults().status = status;
    server.faults().dropNext = drop;
    server.faults().match = faultMatch;
    // Binding is separate from listening so that with port 0 the port actually chosen can be
    // reported before the serving call blocks.
    if (!server.bind()) {
        std::cerr << "slot-backend-dev: " << server.error() << "\n";
        return 1;
    }
    if (!common.portFile.empty()) tools::writePortFile(common.portFile, server.port());
    // std::endl flushes, so a program reading this output through a pipe gets the address before
    // serving starts.
    std::cout << "slot-backend-dev: serving " << server.url() << std::endl;
    tools::serveUntilSignal([&] { server.listen(); }, [&] { server.stop(); });
    return 0;
}
