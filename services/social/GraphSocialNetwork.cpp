// Graph protocol over the service layers' HTTP seam. The access token travels in the
// Authorization header, never in a URL, so no request line or error report carries it.
#include "services/social/GraphSocialNetwork.h"

#include <cctype>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/io/JsonParse.h"
#include "engine/io/WebRequest.h"

namespace social {
namespace {


// Signs a user in to a Graph server and reads JSON from it, passing failures on as error text. A
// login with a token already held goes straight to asking for the user id; without one it requests
// a device code, shows it, and polls until a token arrives, the time runs out or an error ends it.
// The token and user id live in a shared state object that callbacks also hold, so they can check
// whether the network object still exists before using it.
std::string text(const rapidjson::Value& v, const char* key) {
    if (!v.IsObject()) return {};
    auto it = v.FindMember(key);
    if (it == v.MemberEnd()) return {};
    if (it->value.IsString()) return std::string(it->value.GetString(), it->value.GetStringLength());
    if (it->value.IsInt64()) return std::to_string(it->value.GetInt64());
    return {};
}

// Yields 0 for a missing key, a non-integer or a number sent as a string, so callers treat 0 as
// "not given".
long long number(const rapidjson::Value& v, const char* key) {
    if (!v.IsObject()) return 0;
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : 0;
}

// An empty result means that an answer arrived, whatever its HTTP status; a 400 passes here and is
// judged by the caller, which can then read the error in its body.
std::string transportFailure(const services::HttpReply& r) {
    if (r.transportCode != 0 || r.status == 0) return r.transportError.empty() ? "no answer from the server" : r.transportError;
    return {};
}

// The device-login flow's "still waiting" subcode and its "poll more slowly" subcode.
constexpr long long kAuthorizationPending = 1349174;
constexpr long long kSlowDown = 1349172;

}  // namespace

// A token from the settings goes into the shared state, so the first login skips the device flow.
GraphSocialNetwork::GraphSocialNetwork(services::HttpTransport& transport, GraphSettings settings)
    : transport_(transport), settings_(std::move(settings)) {
    state_->accessToken = settings_.accessToken;
}

GraphSocialNetwork::~GraphSocialNetwork() { state_->alive = false; }

// Joins with a single slash where the root ends in at most one and the path starts with at most
// one: "root/" and "me", or "root" and "/me", both give "root/me".
std::string GraphSocialNetwork::url(const std::string& path) const {
    std::string root = settings_.graphRoot;
    if (!root.empty() && root.back() == '/') root.pop_back();
    return root + (path.empty() || path.front() != '/' ? "/" : "") + path;
}

// Empty when the body is not a JSON object or has no "error" member. An error of type
// OAuthException with code 190 and subcode 463 reads "OAuthException (code 190, subcode 463): "
// followed by its message.
std::string GraphSocialNetwork::graphError(const std::string& body) {
    rapidjson::Document d;
    engine::parseJson(body, d);
    if (!d.IsObject()) return {};
    auto it = d.FindMember("error");
    if (it == d.MemberEnd()) return {};
    if (!it->value.IsObject()) return "Graph error";
    const auto& e = it->value;
    std::string out = text(e, "type");
    if (out.empty()) out = "GraphError";
    out += " (code " + text(e, "code");
    if (!text(e, "error_subcode").empty()) out += ", subcode " + text(e, "error_subcode");
    out += "): " + text(e, "message");
    return out;
}

// `done` runs even when the Graph root is empty; only initialized_ tells the two cases apart.
void GraphSocialNetwork::init(std::function<void()> done, std::function<void(bool)>) {
    auto finish = [this, alive = state_, done = std::move(done)] {
        if (!alive->alive) return;
        initialized_ = !settings_.graphRoot.empty();
        if (done) done();
    };
    if (settings_.after) settings_.after(0, std::move(finish));
    else finish();
}

// Forgets the token locally and sends nothing to the server. The token from the settings is not
// restored, so the next login needs the device flow.
void GraphSocialNetwork::logOut() {
    state_->accessToken.clear();
    state_->userId.clear();
}

// The raw body is passed on even with an error. An empty error means a 2xx answer whose body is a
// JSON object, so callers can read members straight away.
void GraphSocialNetwork::graphGet(const std::string& path, std::function<void(const GraphAnswer&)> done) {
    services::HttpRequest req;
    req.url = url(path);
    req.caFile = settings_.caFile;
    if (!state_->accessToken.empty()) req.headers.emplace_back("Authorization", "Bearer " + state_->accessToken);
    transport_.send(std::move(req), [done = std::move(done)](services::HttpReply& reply) {
        GraphAnswer a;
        a.rawResult = reply.body;
        a.error = transportFailure(reply);
        // Checked before the status because the Graph error says more: a 400 with an error body
        // reports its type and code, and one without reports "HTTP 400 from the Graph server".
        if (a.error.empty()) a.error = graphError(reply.body);
        if (a.error.empty() && (reply.status < 200 || reply.status >= 300))
            a.error = "HTTP " + std::to_string(reply.status) + " from the Graph server";
        if (a.error.empty()) {
            rapidjson::Document d;
            engine::parseJson(reply.body, d);
            if (!d.IsObject()) a.error = "the Graph answer is not a JSON object";
        }
        if (done) done(a);
    });
}

// Asks the server whose token this is, which also shows that the token works. The callback holds
// the shared state rather than `this`, so it may run after the object is gone; `done` is then
// skipped.
void GraphSocialNetwork::fetchMe(std::function<void(const SocialLoginAnswer&)> done) {
    graphGet("/me?fields=id", [state = state_, done = std::move(done)](const GraphAnswer& g) {
        SocialLoginAnswer a;
        if (!g.error.empty()) {
            a.error = g.error;
            a.rawResult = g.rawResult;
        } else {
            rapidjson::Document d;
            engine::parseJson(g.rawResult, d);
            const std::string id = text(d, "id");
            if (id.empty()) {
                a.error = "the Graph answer names no user id";
                a.rawResult = g.rawResult;
            } else {
                state->userId = id;
                a.loggedIn = true;
                a.userId = id;
                // On success the raw result is not the server's body but a new object with the
                // user id and token; the writer escapes both values.
                rapidjson::StringBuffer buf;
                rapidjson::Writer<rapidjson::StringBuffer> w(buf);
                w.StartObject();
                w.Key("user_id");
                w.String(id.c_str());
                w.Key("access_token");
                w.String(state->accessToken.c_str());
                w.EndObject();
                a.rawResult.assign(buf.GetString(), buf.GetSize());
            }
        }
        if (state->alive && done) done(a);
    });
}

// With a token in hand the permissions are not used, as no new grant is requested. Otherwise this
// starts the device flow, and `done` is called once that flow ends.
void GraphSocialNetwork::logInWithReadPermissions(const std::vector<std::string>& permissions,
                                                  std::function<void(const SocialLoginAnswer&)> done) {
    if (!state_->accessToken.empty()) {
        fetchMe(std::move(done));
        return;
    }
    if (settings_.appId.empty() || settings_.clientToken.empty()) {
        SocialLoginAnswer a;
        a.error = "no access token and no app id and client token for the device login";
        if (settings_.after) settings_.after(0, [done = std::move(done), a] { if (done) done(a); });
        else if (done) done(a);
        return;
    }
    // The permissions become one comma-separated list: "email" and "user_friends" give
    // "email,user_friends".
    std::string scope;
    for (const auto& p : permissions) scope += (scope.empty() ? "" : ",") + p;
    services::HttpRequest req;
    req.method = "POST";
    req.url = url("/device/login");
    req.caFile = settings_.caFile;
    req.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    // The app id and client token, joined by a bar, identify the app, as there is no user token
    // yet. Encoding keeps characters such as & from splitting the form fields.
    req.body = "access_token=" + engine::percentEncode(settings_.appId + "|" + settings_.clientToken) + "&scope=" + engine::percentEncode(scope);
    transport_.send(std::move(req), [this, state = state_, done = std::move(done)](services::HttpReply& reply) mutable {
        // Must come first: settings_ and pollDeviceLogin belong to an object that may have been
        // destroyed while the request was under way.
        if (!state->alive) return;
        SocialLoginAnswer a;
        a.rawResult = reply.body;
        a.error = transportFailure(reply);
        if (a.error.empty()) a.error = graphError(reply.body);
        rapidjson::Document d;
        engine::parseJson(reply.body, d);
        const std::string code = text(d, "code");
        if (a.error.empty() && code.empty()) a.error = "the device login answer has no code";
        if (!a.error.empty()) {
            if (done) done(a);
            return;
        }
        if (settings_.showCode) settings_.showCode(text(d, "verification_uri"), text(d, "user_code"));
        // A missing or non-positive interval becomes 5 seconds, and the lifetime is capped:
        // expires_in 420 with maxWaitSeconds 300 polls for 300.
        double interval = static_cast<double>(number(d, "interval"));
        if (interval <= 0) interval = 5;
        double expires = static_cast<double>(number(d, "expires_in"));
        if (expires <= 0 || expires > settings_.maxWaitSeconds) expires = settings_.maxWaitSeconds;
        pollDeviceLogin(code, interval, expires, std::move(done));
    });
}

// Each call waits one interval, asks once and, while the user has not confirmed, calls itself with
// less time left. Interval 5 and remaining 12 give polls with 12, 7 and 2 left, then -3 ends it as
// cancelled without an error. Only the intervals are counted, not the time the requests take.
void GraphSocialNetwork::pollDeviceLogin(std::string code, double interval, double remaining,
                                         std::function<void(const SocialLoginAnswer&)> done) {
    if (remaining <= 0) {
        SocialLoginAnswer a;
        a.cancelled = true;
        if (done) done(a);
        return;
    }
    auto poll = [this, state = state_, code, interval, remaining, done = std::move(done)]() mutable {
        if (!state->alive) return;
        services::HttpRequest req;
        req.method = "POST";
        req.url = url("/device/login_status");
        req.caFile = settings_.caFile;
        req.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        req.body = "access_token=" + engine::percentEncode(settings_.appId + "|" + settings_.clientToken) + "&code=" + engine::percentEncode(code);
        transport_.send(std::move(req), [this, state, code, interval, remaining, done = std::move(done)](services::HttpReply& reply) mutable {
            if (!state->alive) return;
            rapidjson::Document d;
            engine::parseJson(reply.body, d);
            SocialLoginAnswer a;
            a.error = transportFailure(reply);
            if (a.error.empty() && d.IsObject() && d.HasMember("error") && d["error"].IsObject()) {
                // Waiting is reported as an error object too, so the subcode is looked at before
                // the answer is treated as a failure. Any other subcode ends the login.
                const long long sub = number(d["error"], "error_subcode");
                if (sub == kAuthorizationPending || sub == kSlowDown) {
                    // Slowing down doubles the next wait, while the time left drops by the wait
                    // just made: interval 5 with 12 left continues with 10 and 7.
                    const double next = sub == kSlowDown ? interval * 2 : interval;
                    pollDeviceLogin(code, next, remaining - interval, std::move(done));
                    return;
                }
                a.error = graphError(reply.body);
            }
            const std::string token = text(d, "access_token");
            if (a.error.empty() && token.empty()) a.error = "the device login status names no access token";
            if (!a.error.empty()) {
                if (done) done(a);
                return;
            }
            // Stored before fetchMe, because graphGet takes the token for its header from the
            // shared state.
            state->accessToken = token;
            fetchMe(std::move(done));
        });
    };
    if (settings_.after) settings_.after(interval, std::move(poll));
    else poll();
}

}  // namespace social
