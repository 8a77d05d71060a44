// Connection reuse under faults: a slow answer holds up no other request to its host, and a
// request the server may have acted on is never sent twice by the transport.
#include <gtest/gtest.h>

#include <future>

#include "tests/engineio/IoFixture.h"
#include "tests/support/DroppingServer.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TestCerts.h"

using engine::WebMethod;
using engine::WebRequest;
using testsupport::DroppingServer;
using testsupport::LocalServer;

namespace engineio_test {
namespace {

class WebRequestReuseTest : public IoTest {};

// A call the server holds until the test lets it go, and two calls sent beside it: over plain
// HTTP and over HTTPS without HTTP/2, both must be answered while the first one still waits.
TEST_F(WebRequestReuseTest, ASlowAnswerHoldsUpNoOtherRequestToTheHost) {
    for (auto scheme : {LocalServer::Scheme::Http, LocalServer::Scheme::Https}) {
        SCOPED_TRACE(scheme == LocalServer::Scheme::Http ? "http" : "https");
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        LocalServer server(scheme);
        server.handle("/Client/Slow", [released](const httplib::Request&, httplib::Response& res) {
            released.wait();
            res.set_content("slow", "text/plain");
        });
        server.serve("/Client/Quick", "quick");
        web.setCaFile(testsupport::TestCerts::get().caCert);
        bool let = false;
        auto letGo = [&] {
            if (!let) release.set_value();
            let = true;
        };
        struct Guard {  // the held call goes before the server stops, whatever fails
            std::function<void()> f;
            ~Guard() { f(); }
        } guard{letGo};
        auto slow = WebRequest::post(server.url("/Client/Slow"), "{}")->send();
        // Beside it: sent with it, and sent once the server is working on it.
        auto together = WebRequest::post(server.url("/Client/Quick"), "{}")->send();
        ASSERT_TRUE(runUntil([&] { return server.hits("/Client/Slow") == 1; }));
        auto after = WebRequest::post(server.url("/Client/Quick"), "{}")->send();
        auto head = WebRequest::head(server.url("/Client/Quick"))->send();
        EXPECT_TRUE(runUntil([&] { return together->isDone() && after->isDone() && head->isDone(); }, 500));
        for (const auto& r : {together, after, head}) EXPECT_TRUE(r->success()) << r->error();
        EXPECT_FALSE(slow->isDone());
        letGo();
        ASSERT_TRUE(finish(slow));
        EXPECT_EQ(slow->text(), "slow");
        web.closeIdleConnections();
        web.setCaFile("");
    }
}

// The server reads the second request on a kept-alive connection and closes it unanswered.
TEST_F(WebRequestReuseTest, ADroppedRequestIsSentAgainOnlyWhenIdempotent) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<WebRequest>(std::string)> make;
        bool resent;
    };
    const Case cases[] = {
        {"POST", [](std::string u) { return WebRequest::post(u, R"({"FunctionName":"GrantCoins"})"); }, false},
        {"PUT", [](std::string u) { return WebRequest::put(u, "v"); }, false},
        {"DELETE", [](std::string u) { return WebRequest::del(u); }, false},
        {"GET", [](std::string u) { return WebRequest::get(u); }, true},
        {"POST marked safe to repeat", [](std::string u) {
             auto r = WebRequest::post(u, "{}");
             r->setResendOnDroppedConnection(true);
             return r;
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DroppingServer server;
        server.dropRequests({2});
        auto first = WebRequest::get(server.url("/warm"))->send();
        ASSERT_TRUE(finish(first));
        ASSERT_TRUE(first->success()) << first->error();
        auto r = c.make(server.url("/Client/ExecuteCloudScript"));
        r->send();
        ASSERT_TRUE(finish(r));
        const auto got = server.received();
        if (c.resent) {
            EXPECT_TRUE(r->success()) << r->error();
            EXPECT_EQ(got.size(), 3u);
            EXPECT_EQ(server.connections(), 2u);
        } else {
            EXPECT_FALSE(r->success());
            EXPECT_EQ(r->responseCode(), 0);
            EXPECT_NE(r->transportCode(), 0);
            EXPECT_NE(r->error().find("not sent again"), std::string::npos) << r->error();
            EXPECT_EQ(got.size(), 2u) << "the server saw the request twice";
            // The next one goes out on a fresh connection and is answered.
            auto next = c.make(server.url("/Client/ExecuteCloudScript"));
            next->send();
            ASSERT_TRUE(finish(next));
            EXPECT_TRUE(next->success()) << next->error();
        }
        web.closeIdleConnections();
    }
}

}  // namespace
}  // namespace engineio_test
