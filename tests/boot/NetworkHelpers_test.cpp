// The small helpers the scripts get: certificate check, bundle-exists check, size query.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/WebRequest.h"
#include "engine/io/WebRequestSystem.h"
#include "host/base/AppSettings.h"
#include "host/boot/HostPlatform.h"
#include "host/boot/EngineHelper.h"
#include "host/boot/WebDownloadSizeHelper.h"
#include "host/boot/WebRequestCertificateHandler.h"
#include "host/base/GlobalComponent.h"
#include "tests/boot/BootFixture.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TestCerts.h"

// Rows with the same certificate but a different CA file show that trust comes from the settings,
// not from the data passed in. Server certificates are tried alone and followed by their chain.
TEST(WebRequestCertificateHandlerTest, AcceptsOnlyWhatStandardValidationAccepts) {
    const auto& certs = testsupport::TestCerts::get();
    const std::string server = testsupport::TempDir::read(certs.serverCert);
    struct Case {
        const char* what;
        std::string data;
        std::string caFile;
        bool accepted;
    };
    const Case cases[] = {
        {"server certificate, its CA trusted", server, certs.caCert, true},
        {"server certificate, CA unknown", server, "", false},
        {"server certificate followed by its chain", server + testsupport::TempDir::read(certs.caCert), certs.caCert, true},
        {"a chain whose trust is unknown", server + testsupport::TempDir::read(certs.caCert), "", false},
        {"not a certificate", "hello", certs.caCert, false},
        {"empty", "", certs.caCert, false},
    };
    // The settings object is shared by the whole process, so the value is put back at the end. The
    // loop uses EXPECT, which does not leave the test before that happens.
    const std::string saved = AppSettings::Instance().caFile;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppSettings::Instance().caFile = c.caFile;
        EXPECT_EQ(WebRequestCertificateHandler::ValidateCertificate(c.data), c.accepted);
    }
    AppSettings::Instance().caFile = saved;
}

using NetworkHelpersTest = BootFixture;

// The answer arrives through a callback while the world runs. A readable file that is no archive
// has to give the same "no" as a missing one.
TEST_F(NetworkHelpersTest, BundleExistsCheckOpensOnlyBundles) {
    struct Case {
        std::string path;
        bool exists;
    };
    const Case cases[] = {{releaseFile("lua"), true},
                          {data("Resources/CSharpVersionConfig.json"), false},  // not an archive
                          {data("no-such-file"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Empty means not answered yet, which a plain bool could not tell from "no". The callback
        // writes to this local, so the row must wait for it before it ends.
        std::optional<bool> answer;
        EngineHelper::orStreamingAssetsBundleExist(c.path, [&](bool ok) { answer = ok; });
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.exists);
    }
}

// The good row adds 1000 and 24 to 1024. In the third row /a is counted, then /chunked gives no
// length and the query ends with an error before /b.
TEST_F(NetworkHelpersTest, SizeQuerySumsContentLengthAndStopsAtTheFirstProblem) {
    testsupport::LocalServer server;
    server.serve("/a", std::string(1000, 'a'));
    server.serve("/b", std::string(24, 'b'));
    server.serveWithoutLength("/chunked", "no length");
    server.serveStatus("/missing", 404);
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        bool error;
        int64_t total;
    };
    const Case cases[] = {
        {"two files", {"/a", "/b"}, false, 1024},
        {"no urls", {}, false, 0},
        {"no Content-Length", {"/a", "/chunked", "/b"}, true, 1000},
        {"a failed request", {"/missing", "/a"}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> urls;
        for (const auto& p : c.paths) urls.push_back(server.url(p));
        std::optional<std::pair<bool, int64_t>> answer;
        WebDownloadSizeHelper::GetAllUrlDownloadSize(urls, [&](bool e, int64_t n) { answer = std::make_pair(e, n); });
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->first, c.error);
        // Compared only for rows that succeed; for the others the error flag is what counts.
        if (!c.error) EXPECT_EQ(answer->second, c.total);
    }
    // The callback carries just a flag and a number, so the log is where the failing URL and the
    // reason are found.
    EXPECT_TRUE(log_->containsSubstring("www Load Error:404 | " + server.url("/missing")));
    EXPECT_TRUE(log_->containsSubstring("has no \"Content-Length\" | HEAD " + server.url("/chunked")));
    // The server stops at once only when no kept-alive connection waits on it.
    HostPlatform::Instance().web().closeIdleConnections();
}

// Uses folder names with characters that mean something in a URL, and reads a file from each
// through the escaped address.
TEST_F(NetworkHelpersTest, FileUrlsReachFoldersOfAnyName) {
    boot();
    const char* folders[] = {"plain", "with space", "hash#1", "per%20cent", "what?x=1", "semi;colon", "中文"};
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        const std::string dir = data(std::string("odd/") + folder);
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/v.json") << folder;
        const std::string url = HostPlatform::FileUrl(dir) + "/v.json";
        EXPECT_EQ(url.find_first_of(" #?%;", 8), url.find('%', 8)) << url;  // only escapes remain
        auto r = engine::WebRequest::get(url)->send();
        ASSERT_TRUE(runUntil([&] { return r->isDone(); }));
        EXPECT_TRUE(r->success()) << r->error();
        // The file holds its folder's name, so this proves that the right folder was read:
        // "per%20cent" must not turn into "per cent" on the way.
        EXPECT_EQ(r->text(), folder);
    }
}
