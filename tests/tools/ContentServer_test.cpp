// The dev content server: mounts, refused paths, HEAD lengths, injected faults and HTTPS.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/tools/TestFolder.h"
#include "tools/ContentServer.h"

namespace fs = std::filesystem;
using tools_test::TestFolder;

namespace {

// Runs a server on its own thread for the life of the fixture object.
class RunningServer {
public:
    // Binds on the calling thread, so by the time the constructor returns a test can read ok,
    // port() and error(). After a failed bind no thread is started and the object still destroys
    // normally.
    explicit RunningServer(tools::ContentServerOptions options) : server(std::move(options)) {
        ok = server.bind();
        if (!ok) return;
        thread = std::thread([this] { server.listen(); });
        // The wait is bounded: after 2000 yields the constructor returns even if running() is
        // still false. A test that depends on the loop being up has to wait for it itself, as the
        // stop test does.
        for (int i = 0; i < 2000 && !server.running(); ++i) std::this_thread::yield();
    }
    // stop() has to come before join(), because the thread ends only when listen() returns. The
    // joinable() check covers both a failed bind and a test that has already joined the thread.
    ~RunningServer() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    tools::ContentServer server;
    std::thread thread;
    bool ok = false;
};

class ContentServer : public ::testing::Test {
protected:
    ContentServer() {
        // This text is 23 bytes long, the length the serving test expects.
        root.write("Android/CSharpVersionConfig.json", "{\"versionList\": [\"12\"]}");
        // 100000 filler bytes plus the three of "end" give the 100003 that several tests compare
        // with. The tail makes a cut body differ from a whole one in content as well as in size.
        root.write("Android/12/lua_0123", std::string(100000, 'x') + "end");
        root.write("Android/12/empty", "");
        root.write("other/secret.txt", "outside the mount");
        // The link lies inside the mounted folder but its target lies outside, so only a server
        // that looks at the resolved path can refuse it.
        fs::create_symlink(root.path() / "other/secret.txt", root.path() / "Android/12/link");
    }
    // Builds a fresh valid setup on each call, so a test can change its copy without affecting
    // another server. Only Android is mounted; its sibling folder "other" must stay unreachable.
    tools::ContentServerOptions options() const {
        tools::ContentServerOptions o;
        o.mounts = {{"/orbitjoy-android", root.path() / "Android"}};
        return o;
    }
    TestFolder root;
};

TEST_F(ContentServer, ServesFilesUnderItsMountsAndNothingElse) {
    auto o = options();
    // A second mount on the same folder makes one file reachable by two URLs, with and without the
    // prefix, and the prefixed rows must still resolve while "/" matches them too.
    o.mounts.push_back({"/", root.path() / "Android"});
    RunningServer s(o);
    ASSERT_TRUE(s.ok) << s.server.error();
    httplib::Client client("127.0.0.1", s.server.port());
    struct Row { const char* path; int status; size_t length; };
    // In the last two rows %2e%2e decodes to ".." and %5c to a backslash, so they try to climb out
    // of the mount in encoded form. The length counts only for rows with status 200; the zeros
    // beside 404 are not compared.
    const Row rows[] = {
        {"/orbitjoy-android/CSharpVersionConfig.json", 200, 23},
        {"/orbitjoy-android/12/lua_0123", 200, 100003},
        {"/12/lua_0123", 200, 100003},
        {"/orbitjoy-android/12/empty", 200, 0},
        {"/orbitjoy-android/12/", 404, 0},              // folders are not listed
        {"/orbitjoy-android/missing", 404, 0},
        {"/orbitjoy-android/12/link", 404, 0},          // a link out of the root
        {"/orbitjoy-android/%2e%2e/other/secret.txt", 404, 0},
        {"/orbitjoy-android/..%5cother%5csecret.txt", 404, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        auto res = client.Get(r.path);
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, r.status);
        if (r.status == 200) EXPECT_EQ(res->body.size(), r.length);
    }
}

TEST_F(ContentServer, HeadAnswersCarryTheLengthUnlessAskedNotTo) {
    for (bool withoutLength : {false, true}) {
        SCOPED_TRACE(withoutLength ? "without length" : "with length");
        auto o = options();
        o.headWithoutLength = withoutLength;
        RunningServer s(o);
        ASSERT_TRUE(s.ok) << s.server.error();
        httplib::Client client("127.0.0.1", s.server.port());
        // Keeping the connection open lets the GET below follow the HEAD on it. If the server sent
        // body bytes after the HEAD, they would be read as the start of the GET's answer.
        client.set_keep_alive(true);
        auto head = client.Head("/orbitjoy-android/12/lua_0123");
        ASSERT_TRUE(head);
        EXPECT_EQ(head->status, 200);
        EXPECT_TRUE(head->body.empty());
        EXPECT_EQ(head->has_header("Content-Length"), !withoutLength);
        if (!withoutLength) EXPECT_EQ(head->get_header_value("Content-Length"), "100003");
        auto get = client.Get("/orbitjoy-android/12/lua_0123");  // same connection
        ASSERT_TRUE(get);
        EXPECT_EQ(get->body.size(), 100003u);
    }
}

TEST_F(ContentServer, InjectedFaultsHitOnlyMatchingPathsAndOnlyTheFirstTimes) {
    auto o = options();
    // Both counters are 1, so the matching requests go through three stages in order: the first
    // gets 503, the second is cut short, the third is whole.
    o.failFirst = 1;
    o.truncateFirst = 1;
    o.faultMatch = "lua_";
    RunningServer s(o);
    ASSERT_TRUE(s.ok) << s.server.error();
    httplib::Client client("127.0.0.1", s.server.port());
    // Asked first on purpose: this path lacks "lua_", so it must succeed and must not use up
    // either counter before the matching requests arrive.
    auto other = client.Get("/orbitjoy-android/CSharpVersionConfig.json");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    auto failed = client.Get("/orbitjoy-android/12/lua_0123");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    auto truncated = client.Get("/orbitjoy-android/12/lua_0123");
    // A cut answer may reach the caller as a failed request with no result or as a short body;
    // either passes. Testing for no result first keeps the body from being read through an empty
    // one.
    EXPECT_TRUE(!truncated || truncated->body.size() < 100003u);
    auto whole = client.Get("/orbitjoy-android/12/lua_0123");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body.size(), 100003u);
}

// A client opens its connections per host all at once; before the server's loop accepts
// any, the kernel must complete every handshake. A short accept queue drops the SYNs beyond
// it and the client retries a second later: a one-second stall in a boot of 200 ms.
TEST_F(ContentServer, CompletesABurstOfConnectionsBeforeAcceptingAny) {
    tools::ContentServer server(options());
    ASSERT_TRUE(server.bind()) << server.error();  // bound and listening, no accept loop yet
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(server.port()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<pollfd> clients;
    for (int i = 0; i < 32; ++i) {
        // Non-blocking sockets let connect() return with EINPROGRESS, so the loop starts all 32
        // handshakes without waiting for any one of them.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        const int r = connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        ASSERT_TRUE(r == 0 || errno == EINPROGRESS) << std::strerror(errno);
        clients.push_back({fd, POLLOUT, 0});
    }
    // A loopback handshake takes microseconds; the bound only ends the wait for a dropped SYN,
    // whose retry comes after a second.
    size_t connected = 0;
    // Iterates by reference because the index is worked out from the element's address within the
    // vector.
    for (auto& c : clients) {
        int err = -1;
        socklen_t len = sizeof err;
        // Equal only while every earlier client has connected. If client 5 fails, connected stays
        // 5 while the index moves on to 6, so the rest are closed without polling and the test
        // waits through one timeout, not 27.
        const bool allSoFar = connected == static_cast<size_t>(&c - clients.data());  // one miss is enough
        // The 900 ms limit is below the one-second retry, so a retried SYN can't pass as a prompt
        // one. A socket also polls ready when its connect failed, hence the check of SO_ERROR.
        if (allSoFar && poll(&c, 1, 900) == 1 &&
            getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
            ++connected;
        close(c.fd);
    }
    EXPECT_EQ(connected, clients.size());
}

// A stop that comes before the accept loop runs must still end the serving: a lost one left a
// test's server thread serving for ever and its join hanging.
TEST_F(ContentServer, StopEndsServingWhenItComesBeforeOrDuringTheStart) {
    {
        SCOPED_TRACE("stopped before serving");
        tools::ContentServer server(options());
        ASSERT_TRUE(server.bind()) << server.error();
        server.stop();
        // Runs on the test's own thread, so a forgotten stop would hang here instead of failing an
        // expectation.
        server.listen();  // returns at once
        EXPECT_FALSE(server.running());
    }
    // Stopped as soon as the serving thread exists: over many rounds the stop lands before,
    // during and after the start of the accept loop.
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        tools::ContentServer server(options());
        ASSERT_TRUE(server.bind()) << server.error();
        std::thread serving([&] { server.listen(); });
        // Odd rounds give the new thread a chance to run first, which spreads the moments at which
        // the stop lands.
        if (round % 2) std::this_thread::yield();
        server.stop();
        serving.join();
        EXPECT_FALSE(server.running());
        server.stop();  // a second stop does nothing
    }
    {
        SCOPED_TRACE("stopped while serving");
        RunningServer s(options());
        ASSERT_TRUE(s.ok) << s.server.error();
        while (!s.server.running()) std::this_thread::yield();
        httplib::Client client("127.0.0.1", s.server.port());
        ASSERT_TRUE(client.Get("/orbitjoy-android/12/empty"));
        s.server.stop();
        // Joining here makes sure listen() has returned before running() is checked. The
        // destructor later calls stop() again and skips the join.
        s.thread.join();
        EXPECT_FALSE(s.server.running());
        EXPECT_FALSE(client.Get("/orbitjoy-android/12/empty"));  // the port is closed
    }
}

TEST_F(ContentServer, RefusesUnusableSetups) {
    // Each row spoils one thing in an otherwise valid setup and names a fragment that the error
    // from bind() must contain.
    struct Row { const char* what; std::function<void(tools::ContentServerOptions&)> change; const char* message; };
    const Row rows[] = {
        {"no root", [](auto& o) { o.mounts.clear(); }, "no content root"},
        {"root missing", [](auto& o) { o.mounts[0].dir = "/nonexistent/slot"; }, "is not a folder"},
        {"key without cert", [](auto& o) { o.tlsKey = "k.pem"; }, "needs both a certificate (--tls-cert) and a key (--tls-key)"},
        {"unreadable cert", [](auto& o) { o.tlsKey = "k.pem"; o.tlsCert = "c.pem"; }, "cannot load the certificate"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto o = options();
        r.change(o);
        tools::ContentServer server(o);
        EXPECT_FALSE(server.bind());
        EXPECT_NE(server.error().find(r.message), std::string::npos) << server.error();
    }
}

TEST_F(ContentServer, ServesHttpsWithAGivenCertificate) {
    TestFolder certs;
    const auto key = certs.path() / "key.pem", cert = certs.path() / "cert.pem";
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                            "-addext subjectAltName=IP:127.0.0.1 -keyout " + key.string() + " -out " +
                            cert.string() + " >/dev/null 2>&1";
    // Any non-zero exit skips the test, so an openssl that rejects one of these options counts as
    // unavailable too.
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "the openssl command is not available";
    auto o = options();
    o.tlsCert = cert.string();
    o.tlsKey = key.string();
    RunningServer s(o);
    ASSERT_TRUE(s.ok) << s.server.error();
    EXPECT_EQ(s.server.url().rfind("https://127.0.0.1:", 0), 0u);
    httplib::SSLClient client("127.0.0.1", s.server.port());
    client.set_ca_cert_path(cert.c_str());
    client.enable_server_certificate_verification(true);
    auto res = client.Get("/orbitjoy-android/CSharpVersionConfig.json");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->body, "{\"versionList\": [\"12\"]}");
}

TEST_F(ContentServer, CommandPrintsItsUrlServesAndStopsOnSigterm) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe, through which the test learns
    // the port.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string mount = "/orbitjoy-android/=" + (root.path() / "Android").string();
    const char* argv[] = {SLOT_CONTENT_SERVER, "--mount", mount.c_str(), "--quiet", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, SLOT_CONTENT_SERVER, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a child that exits without printing ends the read loop
    // with end of file instead of leaving it blocked.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    ASSERT_EQ(line.rfind("serving http://127.0.0.1:", 0), 0u) << line;
    // stoi stops at the first character that is not a digit, so text after the port does no harm.
    const int port = std::stoi(line.substr(std::string("serving http://127.0.0.1:").size()));
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/orbitjoy-android/CSharpVersionConfig.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // True only if the process ended by exiting; being killed by SIGTERM's default action would
    // fail here.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
