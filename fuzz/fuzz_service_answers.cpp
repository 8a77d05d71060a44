// What the back-end, the Graph social service and the attribution server answer: the input is a
// list of replies split at NUL bytes, each a status byte and a body. The back-end's envelope
// and result readers take the first; then a back-end client, the Graph network (its log-in
// flows and a Graph call) and the attribution sender run against a transport that hands the
// replies out in order.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/core/Log.h"
#include "services/attribution/ServerEventsAttribution.h"
#include "services/backend/BackendClient.h"
#include "services/social/GraphSocialNetwork.h"

namespace {

class ScriptedTransport : public services::HttpTransport {
public:
    std::vector<services::HttpReply> replies;
    size_t next = 0;
    std::deque<std::function<void()>> due;  // answers and timers, run by pump()
    void send(services::HttpRequest, ReplyFn onReply) override {
        services::HttpReply r = next < replies.size() ? replies[next++] : services::HttpReply{0, 7, "no more answers", {}, {}};
        due.push_back([r, onReply]() mutable { onReply(r); });
    }
    void pump() {
        // Bounded: a flow that keeps polling stops when the steps run out.
        for (int steps = 0; steps < 64 && !due.empty(); ++steps) {
            auto f = std::move(due.front());
            due.pop_front();
            f();
        }
        due.clear();
    }
};

long statusOf(uint8_t b) {
    static const long statuses[] = {200, 200, 200, 400, 401, 404, 429, 500, 503, 0, 201, 302, 204, 999, -1, 200};
    return statuses[b & 15];
}

struct NullListener : services::attribution::ConversionDataListener {
    void onConversionDataSuccess(const std::string&) override {}
    void onConversionDataFail(const std::string&) override {}
    void onAppOpenAttribution(const std::string&) override {}
    void onAppOpenAttributionFailure(const std::string&) override {}
};

}  // namespace

FUZZ_TARGET(service_answers) {
    engine::Log::setEnabled(false);
    ScriptedTransport transport;
    const std::string all(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at <= all.size();) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos) end = all.size();
        if (end > at) {
            services::HttpReply r;
            r.status = statusOf(uint8_t(all[at]));
            if (r.status == 0) r.transportCode = 7;
            r.body = all.substr(at + 1, end - at - 1);
            r.contentType = "application/json";
            transport.replies.push_back(std::move(r));
        }
        at = end + 1;
    }
    if (transport.replies.empty()) return 0;

    const services::HttpReply& first = transport.replies.front();
    backend::CallResult answer = backend::BackendClient::readAnswer("https://title.example", first);
    // A failed call is never reported as a success.
    FUZZ_CHECK(!answer.ok || (first.status >= 200 && first.status < 300));
    if (answer.ok) {
        (void)backend::BackendClient::parseLogin(answer.data);
        (void)backend::BackendClient::parseTime(answer.data);
        (void)backend::BackendClient::parseCloudScript(answer.data);
    }
    (void)social::GraphSocialNetwork::graphError(first.body);

    backend::BackendClient client(transport, {"TITLE", "https://title.example", ""});
    client.LoginWithCustomID("fuzz", true, [](const backend::LoginResult&) {}, [](const backend::BackendError&) {});
    client.ExecuteCloudScript("f", "{}", false, [](const backend::ExecuteCloudScriptResult&) {},
                              [](const backend::BackendError&) {});
    client.GetTime([](const backend::GetTimeResult&) {}, [](const backend::BackendError&) {});
    transport.pump();

    for (const bool deviceLogin : {false, true}) {
        social::GraphSettings settings;
        settings.graphRoot = "https://graph.example/";
        settings.accessToken = deviceLogin ? "" : "token";
        settings.appId = "1";
        settings.clientToken = "c";
        settings.showCode = [](const std::string&, const std::string&) {};
        settings.after = [&transport](double, std::function<void()> f) { transport.due.push_back(std::move(f)); };
        social::GraphSocialNetwork graph(transport, settings);
        graph.init([] {});
        graph.logInWithReadPermissions({"public_profile"}, [](const social::SocialLoginAnswer&) {});
        transport.pump();
        graph.graphGet("/me/friends", [](const social::GraphAnswer&) {});
        transport.pump();
    }

    NullListener listener;
    services::attribution::ServerEventsOptions options;
    options.root = "https://events.example";
    options.storePath = ":memory:";
    options.conversionData = first.body;
    options.nowMilliseconds = [] { return int64_t(1'700'000'000'000); };
    services::attribution::ServerEventsAttribution attribution(options, &transport);
    attribution.initSDK("key", "app", &listener);
    attribution.startSDK();
    attribution.sendEvent("purchase", {{"af_revenue", "1.5"}});
    attribution.sendEvent("level", {{"n", "2"}});
    for (int frame = 0; frame < 8; ++frame) {
        attribution.update(frame * 400.0);
        transport.pump();
    }
    return 0;
}
