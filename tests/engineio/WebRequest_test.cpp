// Web requests against local HTTP/HTTPS servers: GET, HEAD, textures, files, every failure
// kind, certificate checks, connection reuse and waiting from a routine.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "tests/engineio/IoFixture.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCerts.h"

using engine::WebRequest;
using testsupport::LocalServer;
using testsupport::TempDir;

namespace engineio_test {
namespace {

// Sends real requests to servers on the loopback interface and checks what the caller can see of
// the outcome: status, headers, body, files, progress and error text. A test registers its answers
// on `server`, sends a request, then runs frames through `finish` or `runUntil`, because a sent
// request completes while frames run. Handlers run beside the test's own thread, so one can be
// held on a future while the test looks at a half-finished transfer. Tests that need HTTPS or
// HTTP/2 start a further server of their own and close the idle connections to it before it stops.
class WebRequestTest : public IoTest {
protected:
    LocalServer server;
};

TEST_F(WebRequestTest, GetReturnsTextCodeAndHeaders) {
    server.serve("/CSharpVersionConfig.json", R"({"versionList":["12"]})", "application/json");
    auto r = WebRequest::get(server.url("/CSharpVersionConfig.json"))->send();
    // Sending returns before the answer is there; the frames run by `finish` bring it in.
    EXPECT_FALSE(r->isDone());
    ASSERT_TRUE(finish(r));
    EXPECT_TRUE(r->success()) << r->error();
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), R"({"versionList":["12"]})");
    EXPECT_EQ(r->responseHeader("content-type"), "application/json");
    // The JSON text above is 22 bytes long, so the announced length and the bytes counted on
    // arrival must agree.
    EXPECT_EQ(r->contentLength(), 22);
    EXPECT_EQ(r->downloadedBytes(), 22);
    EXPECT_FLOAT_EQ(r->progress(), 1.0f);
    EXPECT_TRUE(r->error().empty());
}

// Echoes what arrived: method, body, content type and one request header, in answer headers.
void serveEcho(LocalServer& server) {
    server.handle("/echo", [](const httplib::Request& req, httplib::Response& res) {
        // The facts travel in answer headers because the answer to a HEAD request has no body to
        // carry them.
        res.set_header("X-Method", req.method);
        res.set_header("X-Token", req.get_header_value("X-Token"));
        res.set_header("X-Content-Type", req.get_header_value("Content-Type"));
        res.set_header("X-Body-Length", std::to_string(req.body.size()));
        res.set_content("got:" + req.body, "text/plain");
    });
}

TEST_F(WebRequestTest, EveryMethodSendsHeadersAndBodyAndReadsTheAnswer) {
    serveEcho(server);
    const std::string json = R"({"TitleId":"T1","Body":[1,2,3]})";
    struct Case {
        const char* what;
        std::function<std::shared_ptr<WebRequest>(std::string)> make;
        const char* method;
        std::string sentBody;
        const char* contentType;  // as the server saw it
        // Null stands for "got:" followed by `sentBody`, which saves repeating the JSON in the
        // table.
        const char* answer;
    };
    const Case cases[] = {
        {"GET", [](std::string u) { return WebRequest::get(u); }, "GET", "", "", "got:"},
        {"HEAD", [](std::string u) { return WebRequest::head(u); }, "HEAD", "", "", ""},
        {"POST json", [&](std::string u) { return WebRequest::post(u, json, "application/json"); }, "POST", json,
         "application/json", nullptr},
        {"POST empty", [](std::string u) { return WebRequest::post(u, ""); }, "POST", "",
         "application/octet-stream", "got:"},
        {"PUT", [](std::string u) { return WebRequest::put(u, "put-bytes"); }, "PUT", "put-bytes",
         "application/octet-stream", "got:put-bytes"},
        {"DELETE", [](std::string u) { return WebRequest::del(u); }, "DELETE", "", "", "got:"},
        {"DELETE with body", [](std::string u) {
             // A DELETE has no body or content type by default; setting a body adds both, as the
             // echo shows.
             auto r = WebRequest::del(u);
             r->setBody("which", "text/plain");
             return r;
         }, "DELETE", "which", "text/plain", "got:which"},
        {"header type wins", [&](std::string u) {
             // The type is given twice, once with the body and once as a lower-case header. The
             // server must see just the header's value, whatever order or letter case was used to
             // set it.
             auto r = WebRequest::create(engine::WebMethod::Post, u);
             r->setBody(json, "text/plain");
             r->setRequestHeader("content-type", "application/json; charset=utf-8");
             return r;
         }, "POST", json, "application/json; charset=utf-8", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = c.make(server.url("/echo"));
        EXPECT_EQ(engine::webMethodName(r->method()), std::string(c.method));
        EXPECT_TRUE(r->setRequestHeader("X-Token", "secret-123"));
        r->send();
        ASSERT_TRUE(finish(r));
        ASSERT_TRUE(r->success()) << r->error();
        // Asked for in lower case although the server set "X-Method": header names are matched
        // without regard to case.
        EXPECT_EQ(r->responseHeader("x-method"), c.method);
        EXPECT_EQ(r->responseHeader("X-Token"), "secret-123");
        // A request without a body may leave the type out, so a missing echo header and an empty
        // one count as the same here.
        EXPECT_EQ(r->responseHeader("X-Content-Type").value_or(""), c.contentType);
        EXPECT_EQ(r->responseHeader("X-Body-Length"), std::to_string(c.sentBody.size()));
        EXPECT_EQ(r->text(), c.answer ? std::string(c.answer) : "got:" + c.sentBody);
    }
}

TEST_F(WebRequestTest, PostAnswerGoesToAFile) {
    serveEcho(server);
    TempDir dir;
    const std::string body(300000, 'p');  // past curl's threshold for waiting on "100 Continue"
    auto r = WebRequest::post(server.url("/echo"), body);
    // Setting a path is enough to turn the answer of an ordinary POST into a file download; no
    // separate kind of request is needed.
    r->setDownloadPath(dir.file("answer.txt"));
    r->send();
    ASSERT_TRUE(finish(r));
    ASSERT_TRUE(r->success()) << r->error();
    EXPECT_EQ(r->answer(), engine::WebAnswer::File);
    // The answer went to the file instead of memory, so there is no text to read back.
    EXPECT_TRUE(r->text().empty());
    EXPECT_EQ(TempDir::read(dir.file("answer.txt")), "got:" + body);
    // The digest covers the bytes received, not those sent: 300004 of them, the four of "got:" and
    // the 300000 of the body.
    EXPECT_EQ(r->fileDigest(), engine::Sha256::of("got:" + body));
}

TEST_F(WebRequestTest, HeadersThatWouldSplitTheRequestAreRefused) {
    serveEcho(server);
    struct Case {
        const char* what;
        // Held as `std::string` because one value has a NUL inside: it is built with an explicit
        // length of 3, where a plain literal would end after "a".
        std::string name, value;
    };
    const Case cases[] = {
        {"CR LF in value", "X-Token", "a\r\nX-Injected: 1"},
        {"bare LF in value", "X-Token", "a\nb"},
        {"bare CR in value", "X-Token", "a\rb"},
        {"NUL in value", "X-Token", std::string("a\0b", 3)},
        {"line break in name", "X-A\r\nX-B", "v"},
        {"colon in name", "X-A: b", "v"},
        {"empty name", "", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = WebRequest::get(server.url("/echo"));
        // A refused header is not just left out. The request remembers it and fails when sent, so
        // a caller that ignores the return value still cannot send a request lacking the header.
        EXPECT_FALSE(r->setRequestHeader(c.name, c.value));
        r->send();
        // Failed at once, nothing sent.
        EXPECT_TRUE(r->isDone());
        EXPECT_FALSE(r->success());
        EXPECT_NE(r->error().find("request header"), std::string::npos) << r->error();
    }
    // The server's own count shows that the seven refused requests never reached it.
    EXPECT_EQ(server.hits("/echo"), 0);
    // An empty value is a header like any other.
    auto empty = WebRequest::get(server.url("/echo"));
    EXPECT_TRUE(empty->setRequestHeader("X-Token", ""));
    empty->send();
    ASSERT_TRUE(finish(empty));
    EXPECT_TRUE(empty->success()) << empty->error();
    // The optional holds an empty string here, so the header did arrive; a header left out of the
    // answer would give no value.
    EXPECT_EQ(empty->responseHeader("X-Token"), "");
}

TEST_F(WebRequestTest, HeadReportsContentLengthOnlyWhenSent) {
    const std::string body(12345, 'b');
    server.serve("/with", body);
    server.serveWithoutLength("/without", body);
    struct Case {
        const char* path;
        // No value means the header must be absent, which is compared directly with what
        // `responseHeader` returns.
        std::optional<std::string> header;
        int64_t length;
    };
    // The body is 12345 bytes in both cases. When the server does not announce the length, it is
    // reported as -1, so an unknown length cannot be mistaken for an empty body.
    for (const Case& c : {Case{"/with", "12345", 12345}, Case{"/without", std::nullopt, -1}}) {
        SCOPED_TRACE(c.path);
        auto r = WebRequest::head(server.url(c.path))->send();
        ASSERT_TRUE(finish(r));
        EXPECT_TRUE(r->success()) << r->error();
        EXPECT_EQ(r->responseHeader("Content-Length"), c.header);
        EXPECT_EQ(r->contentLength(), c.length);
        // The announced length and the bytes fetched are separate figures: "/with" reports 12345
        // for one and 0 for the other.
        EXPECT_EQ(r->downloadedBytes(), 0);  // no body was fetched
    }
}

TEST_F(WebRequestTest, FailuresCarryCodeAndErrorText) {
    server.serveStatus("/missing", 404, "nope");
    server.serveTruncated("/truncated", std::string(100000, 't'), 40000);
    server.serveTruncated("/dropped", std::string(5000, 'd'), 0);
    TempDir dir;
    // A port that was just free: nothing listens there any more.
    int closedPort;
    { LocalServer gone; closedPort = gone.port(); }
    struct Case {
        const char* what;
        std::string url;
        long code;
        // The codes expected below are libcurl's: 1 is an unsupported protocol, 7 a failed
        // connect, 23 a write error and 37 an unreadable file. A 404 has transport code 0, since
        // the exchange itself worked, and still counts as a failure.
        int transport;  // CURLcode, -1: any non-zero
        const char* errorPart;
        int64_t maxBody = 0;  // 0: default limit
    };
    // The status stays readable when the body fails: the truncated answers report 200 because
    // their headers had arrived. The last case stops the same answer at 1000 bytes, so it ends
    // with a write error before the truncation matters.
    const Case cases[] = {
        {"404", server.url("/missing"), 404, 0, "404"},
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/x", 0, 7, ""},
        {"truncated body", server.url("/truncated"), 200, -1, ""},
        {"dropped after headers", server.url("/dropped"), 200, -1, ""},
        {"ftp scheme", "ftp://127.0.0.1/file", 0, 1, ""},
        {"scp scheme", "scp://127.0.0.1/file", 0, 1, ""},
        {"missing file", "file://" + dir.file("none.txt"), 0, 37, ""},
        {"body over the limit", server.url("/truncated"), 200, 23, "larger than 1000 bytes", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = WebRequest::get(c.url);
        // Zero leaves the request at its default limit instead of asking for a limit of nothing.
        if (c.maxBody) r->setMaxBodyBytes(c.maxBody);
        r->send();
        ASSERT_TRUE(finish(r));
        EXPECT_FALSE(r->success());
        EXPECT_EQ(r->responseCode(), c.code);
        if (c.transport >= 0) EXPECT_EQ(r->transportCode(), c.transport);
        else EXPECT_NE(r->transportCode(), 0);
        EXPECT_FALSE(r->error().empty());
        EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << r->error();
    }
}

TEST_F(WebRequestTest, FileUrlsGetAndHead) {
    TempDir dir;
    const std::string path = dir.write("LocalWeb/a.txt", "packaged text");
    auto get = WebRequest::get("file://" + path)->send();
    auto head = WebRequest::head("file://" + path)->send();
    ASSERT_TRUE(finish(get));
    ASSERT_TRUE(finish(head));
    EXPECT_TRUE(get->success()) << get->error();
    EXPECT_EQ(get->text(), "packaged text");
    EXPECT_TRUE(head->success()) << head->error();
    // HEAD on a file URL takes the length from the file: "packaged text" is 13 bytes.
    EXPECT_EQ(head->contentLength(), 13);
}

TEST_F(WebRequestTest, HttpsNeedsTheTrustedAuthority) {
    LocalServer secure(LocalServer::Scheme::Https);
    secure.serve("/v.json", "secure");
    // By IP and by name: the certificate names both.
    for (const std::string url : {secure.url("/v.json"), "https://localhost:" + std::to_string(secure.port()) + "/v.json"}) {
        SCOPED_TRACE(url);
        // Each round starts without the test authority and must fail with 60, libcurl's code for a
        // certificate that could not be verified. The authority is then set for the second request
        // and withdrawn at the end of the round, or the next URL would begin already trusted.
        auto untrusted = WebRequest::get(url)->send();
        ASSERT_TRUE(finish(untrusted));
        EXPECT_FALSE(untrusted->success());
        EXPECT_EQ(untrusted->transportCode(), 60) << untrusted->error();

        web.setCaFile(testsupport::TestCerts::get().caCert);
        auto trusted = WebRequest::get(url)->send();
        ASSERT_TRUE(finish(trusted));
        EXPECT_TRUE(trusted->success()) << trusted->error();
        EXPECT_EQ(trusted->text(), "secure");
        web.setCaFile("");
    }
    // `secure` is local and stops at the end of this test, before `TearDown` runs, so its
    // kept-alive connections have to be closed here.
    web.closeIdleConnections();
}

// A burst of requests to a server that speaks HTTP/2 goes out on one connection: the requests
// sent while it is being set up wait for it instead of each opening their own. (The dev servers
// speak HTTP/1.1 and get one connection per request in flight, as the tests above show.)
TEST_F(WebRequestTest, ABurstToAnHttp2ServerSharesOneConnection) {
    const char* nghttpd = "/usr/sbin/nghttpd";
    if (!std::filesystem::exists(nghttpd)) GTEST_SKIP() << "nghttpd (Debian package nghttp2-server) is missing";
    TempDir dir;
    dir.write("doc/size.bin", std::string(10000, 's'));
    const auto& certs = testsupport::TestCerts::get();
    // A port that was free a moment ago may be taken by another program before nghttpd binds
    // it: nghttpd then says it could not listen and exits, and another port is tried. It is
    // ready once it says it listens there (a connect could reach whoever took the port).
    const std::string doc = dir.file("doc");
    pid_t pid = 0;
    // `out` stays -1 until an nghttpd has said it listens, which is also what ends the loop;
    // `port` and `pid` then belong to that attempt.
    int port = 0, out = -1;
    for (int attempt = 0; attempt < 20 && out < 0; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the kernel to pick a free one.
        // `getsockname` reads the choice back, and closing the socket frees it for nghttpd.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        close(fd);
        int pipeFds[2];
        // Close-on-exec keeps the child from inheriting the original pipe ends. The copies made by
        // `dup2` below lose that flag, so its stdout and stderr stay connected.
        ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_adddup2(&io, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&io, pipeFds[1], 2);
        const std::string portText = std::to_string(port);
        // `-v` makes nghttpd log the frames it receives, which the counting at the end of the test
        // depends on.
        const char* argv[] = {nghttpd, "-v", "-a", "127.0.0.1", "-d", doc.c_str(), portText.c_str(),
                              certs.serverKey.c_str(), certs.serverCert.c_str(), nullptr};
        const int spawned = posix_spawn(&pid, nghttpd, &io, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&io);
        // The parent gives up its write end, or the reads below would never see the end of the
        // pipe after the child exits.
        close(pipeFds[1]);
        ASSERT_EQ(spawned, 0);
        std::string said;
        const std::string listening = "listen 127.0.0.1:" + portText + "\n";
        char buffer[4096];
        // The search runs over all the text so far, because one read may end in the middle of the
        // line. The loop ends when the line is found, or when the pipe closes because nghttpd
        // exited.
        for (ssize_t n; said.find(listening) == std::string::npos && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<size_t>(n));
        if (said.find(listening) != std::string::npos) {
            out = pipeFds[0];
        } else {  // it exited: the port was taken
            close(pipeFds[0]);
            // Collects the exited child so that a failed attempt leaves no zombie process behind.
            waitpid(pid, nullptr, 0);
        }
    }
    ASSERT_GE(out, 0) << "nghttpd did not start";
    // Its log is read until it exits, so that it never waits on a full pipe; it is ended however
    // the test leaves.
    struct Running {
        pid_t pid;
        std::thread reader;
        void end() {
            // Lets `end` be called twice: the test calls it before reading the log, and the
            // destructor calls it again. The second call finds the thread joined and does not
            // signal a process id that may have been reused.
            if (!reader.joinable()) return;
            // The order matters. The signal ends nghttpd, its exit closes the pipe, and that ends
            // the reader's loop; joining first would wait on a pipe that stays open.
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            reader.join();
        }
        ~Running() { end(); }
    };
    // Declared before `server`, so it is destroyed after the reader thread that appends to it has
    // been joined.
    std::string log;
    Running server{pid, std::thread([&log, out] {
                       char buffer[4096];
                       for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;) log.append(buffer, static_cast<size_t>(n));
                       close(out);
                   })};
    const std::string portText = std::to_string(port);

    web.setCaFile(certs.caCert);
    std::vector<std::shared_ptr<WebRequest>> burst;
    // The requests are sent without running a frame between them, so the later ones are queued
    // before the first connection is ready.
    for (int i = 0; i < 12; ++i)
        burst.push_back(WebRequest::head("https://127.0.0.1:" + portText + "/size.bin")->send());
    for (const auto& r : burst) {
        ASSERT_TRUE(finish(r));
        EXPECT_TRUE(r->success()) << r->error();
        EXPECT_EQ(r->contentLength(), 10000);
    }
    web.closeIdleConnections();
    // The log is complete, and free of the other thread, only after this returns.
    server.end();
    // Each request is a HEADERS frame in the log, under the session ("[id=N]") that carried it.
    std::istringstream said(log);
    std::set<std::string> sessions;
    size_t requests = 0;
    for (std::string line; std::getline(said, line);) {
        if (line.find("recv HEADERS frame") == std::string::npos) continue;
        ++requests;
        // Keeps the text up to the first bracket, so a line starting "[id=1]" yields "[id=1]"
        // whatever follows. The set then holds one entry per session, while `requests` counts each
        // line.
        sessions.insert(line.substr(0, line.find(']') + 1));
    }
    EXPECT_EQ(requests, burst.size());
    EXPECT_EQ(sessions.size(), 1u);
}

// Needs no world or request system, hence a plain `TEST`: the check works on certificate bytes and
// a trust file alone.
TEST(Certificates, ValidatedAgainstTheTrustStoreOnly) {
    const auto& certs = testsupport::TestCerts::get();
    const std::string pem = TempDir::read(certs.serverCert);
    // The span only views `pem`, which must stay alive for both checks.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(pem.data()), pem.size());
    std::string error;
    EXPECT_FALSE(engine::validateCertificate(bytes, {}, &error));  // our test CA is not trusted by default
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(engine::validateCertificate(bytes, certs.caCert, &error)) << error;
    // The PEM markers are right but the content is not a certificate. That must be told apart from
    // a certificate that is merely untrusted, so the error text is compared exactly.
    const std::string junk = "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
    EXPECT_FALSE(engine::validateCertificate({reinterpret_cast<const uint8_t*>(junk.data()), junk.size()},
                                             certs.caCert, &error));
    EXPECT_EQ(error, "not a certificate");
}

TEST_F(WebRequestTest, TextureIsDecodedAndNonImageFails) {
    // Six pixels of four bytes for a 3 by 2 image. The second row has alpha values of 128, 4 and
    // 8, so multiplying colours by alpha on the way through would change them and fail the
    // comparison below.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 128, 1, 2, 3, 4, 5, 6, 7, 8};
    auto png = engine::Texture::EncodePng(3, 2, rgba);
    server.serve("/head.png", std::string(png.begin(), png.end()), "image/png");
    server.serve("/head.txt", "not an image");
    auto ok = WebRequest::getTexture(server.url("/head.png"))->send();
    auto bad = WebRequest::getTexture(server.url("/head.txt"))->send();
    ASSERT_TRUE(finish(ok));
    ASSERT_TRUE(finish(bad));
    ASSERT_TRUE(ok->success()) << ok->error();
    ASSERT_TRUE(ok->texture());
    EXPECT_EQ(ok->texture()->width(), 3);
    EXPECT_EQ(ok->texture()->height(), 2);
    EXPECT_EQ(ok->texture()->pixels(), rgba);
    // The transfer itself delivered the text; failing to decode it as an image is what makes the
    // request fail, and no texture is left.
    EXPECT_FALSE(bad->success());
    EXPECT_FALSE(bad->texture());
    EXPECT_NE(bad->error().find("PNG"), std::string::npos) << bad->error();
}

TEST_F(WebRequestTest, FileDownloadShowsProgressAndLeavesNoFileOnFailure) {
    const std::string body(1 << 20, 'z');
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Half the body, then the rest once the test has looked at the progress.
    server.handle("/big.bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&, released](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // The first call starts at offset 0 and writes 524288 of the
                                     // 1048576 bytes. The next starts at exactly that offset and
                                     // blocks until the test releases it, then sends the rest.
                                     const size_t half = body.size() / 2;
                                     if (offset == half) released.wait();
                                     const size_t end = offset < half ? half : body.size();
                                     sink.write(body.data() + offset, std::min(length, end - offset));
                                     return true;
                                 });
    });
    server.serveTruncated("/cut.bin", body, body.size() / 3);
    TempDir dir;
    auto r = WebRequest::downloadToFile(server.url("/big.bin"), dir.file("big.bin"))->send();
    // Waits for the exact half, a state that holds steady because the server sends nothing more
    // until it is released.
    ASSERT_TRUE(runUntil([&] { return r->downloadedBytes() == int64_t(body.size() / 2); }));
    EXPECT_FALSE(r->isDone());
    EXPECT_FLOAT_EQ(r->progress(), 0.5f);
    // Has to come before `finish`, which would otherwise run out of frames waiting for the held
    // half.
    release.set_value();
    ASSERT_TRUE(finish(r));
    EXPECT_TRUE(r->success()) << r->error();
    EXPECT_EQ(TempDir::read(dir.file("big.bin")), body);
    // Compared as hex so that a mismatch prints digests that can be read.
    EXPECT_EQ(engine::Sha256::hex(r->fileDigest()), engine::Sha256::hex(engine::Sha256::of(body)));

    auto cut = WebRequest::downloadToFile(server.url("/cut.bin"), dir.file("cut.bin"))->send();
    ASSERT_TRUE(finish(cut));
    EXPECT_FALSE(cut->success());
    // A third of the body did arrive, but a partial file must not remain where a complete one is
    // expected.
    EXPECT_FALSE(std::filesystem::exists(dir.file("cut.bin")));
}

TEST_F(WebRequestTest, FileDownloadWaitsForASlowWriterAndLosesNothing) {
    // Limits of nothing queued: every piece after the first waits until the writer is done.
    web.setWriteQueueLimits(0, 0);
    std::string body(3 << 20, '\0');
    // The product alone repeats every 256 bytes; the added term shifts the pattern by one in each
    // 4096-byte block. Byte 0 is 0 and byte 4096 is 1, so a lost, doubled or swapped piece shows
    // up in the comparison, where a constant fill would hide it.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 + (i >> 12));
    server.serve("/paced.bin", body);
    TempDir dir;
    auto r = WebRequest::downloadToFile(server.url("/paced.bin"), dir.file("paced.bin"))->send();
    // Allows far more frames than the default 3000, since a transfer that keeps stopping for the
    // writer can need many.
    ASSERT_TRUE(runUntil([&] { return r->isDone(); }, 100000));
    EXPECT_TRUE(r->success()) << r->error();
    // Shows that the limit really took effect; without a pause the test would pass without having
    // tried the slow path.
    EXPECT_GT(r->writePauses(), 0);
    EXPECT_EQ(r->downloadedBytes(), int64_t(body.size()));
    EXPECT_EQ(TempDir::read(dir.file("paced.bin")), body);
    EXPECT_EQ(r->fileDigest(), engine::Sha256::of(body));

    // A file:// read cannot be paused (curl would fail it): it is queued whole instead.
    dir.write("local.bin", body);
    auto local = WebRequest::downloadToFile("file://" + dir.file("local.bin"), dir.file("local-copy.bin"))->send();
    ASSERT_TRUE(runUntil([&] { return local->isDone(); }, 100000));
    EXPECT_TRUE(local->success()) << local->error();
    EXPECT_EQ(local->writePauses(), 0);
    EXPECT_EQ(TempDir::read(dir.file("local-copy.bin")), body);
}

TEST_F(WebRequestTest, SequentialRequestsReuseOneConnection) {
    server.serve("/a", "1");
    for (int i = 0; i < 6; ++i) {
        auto r = WebRequest::get(server.url("/a"))->send();
        // Each request is finished before the next is sent, which leaves the connection idle and
        // free to be taken again.
        ASSERT_TRUE(finish(r));
        ASSERT_TRUE(r->success()) << r->error();
    }
    EXPECT_EQ(server.hits("/a"), 6);
    // Six requests over one connection, as counted by the server.
    EXPECT_EQ(server.connections(), 1u);
}

struct Fetcher : engine::Component {
    std::string got;
    bool finished = false;
    // The URL is taken by value so that it is copied into the coroutine; a reference to the
    // caller's temporary would dangle once the routine is suspended.
    engine::Routine fetch(std::string url) {
        auto r = WebRequest::get(url)->send();
        co_await r;
        got = r->success() ? r->text() : "error: " + r->error();
        // Set last, so a test that sees it can rely on `got` being filled, with either the text or
        // the error.
        finished = true;
    }
};

TEST_F(WebRequestTest, RoutineAwaitsTheRequest) {
    server.serve("/m.json", "manifest");
    auto* obj = world.createObject("fetcher");
    auto* f = obj->addComponent<Fetcher>();
    f->startRoutine(f->fetch(server.url("/m.json")));
    ASSERT_TRUE(runUntil([&] { return f->finished; }));
    EXPECT_EQ(f->got, "manifest");
}

TEST_F(WebRequestTest, AbortFinishesAsFailed) {
    server.serve("/a", "1");
    auto r = WebRequest::get(server.url("/a"))->send();
    r->abort();
    // Aborting takes effect at once: no frame has run since the call, yet the request is done and
    // no longer counted as running.
    EXPECT_TRUE(r->isDone());
    EXPECT_FALSE(r->success());
    EXPECT_EQ(r->error(), "aborted");
    EXPECT_EQ(web.runningCount(), 0u);
}

}  // namespace
}  // namespace engineio_test
