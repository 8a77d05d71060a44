// Requests and answer envelopes of the game back-end protocol.
#include "services/backend/BackendClient.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/io/JsonParse.h"

namespace backend {
namespace {

using rapidjson::Value;


// Builds POST requests for the game back-end and turns each reply into either data or an error
// record. The named methods write a JSON body and go through typed(), which uses call() to send it
// and a parse function to shape the data. call() adds the headers and the session ticket, and
// readAnswer() checks the envelope before anything is handed on. A successful login fills the
// Session, which later calls read for their ticket, so a login has to be answered before calls
// that need one are made.
std::string toJson(const Value& v) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    v.Accept(w);
    return std::string(buf.GetString(), buf.GetSize());
}

// Gives an empty string when obj is no object or the member is absent or not a string, so callers
// cannot tell these apart from an empty value. The explicit length keeps embedded NULs.
std::string text(const Value& obj, const char* key) {
    if (!obj.IsObject()) return {};
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsString()) return {};
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// The pointer refers into the document, so it is valid only while that document lives unchanged.
const Value* object(const Value& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    return it != obj.MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
}

// rfind with position 0 tests for a prefix, case included: "LoginWithCustomID" matches, "GetTime"
// does not.
bool isLoginMethod(const std::string& method) { return method.rfind("LoginWith", 0) == 0; }

CallResult failure(const std::string& apiEndpoint, long httpCode, std::string error, std::string message) {
    CallResult r;
    r.error.apiEndpoint = apiEndpoint;
    r.error.httpCode = httpCode;
    r.error.error = std::move(error);
    r.error.errorMessage = std::move(message);
    return r;
}

// Wraps call() so that ok gets a parsed R and fail gets the other outcomes, including data that
// parse rejects. Either callback may be empty.
template <class R>
void typed(BackendClient& client, const std::string& method, std::string body,
           std::optional<R> (*parse)(const std::string&), BackendClient::Done<R> ok, BackendClient::Failed fail) {
    client.call(method, std::move(body), [method, parse, ok = std::move(ok), fail = std::move(fail)](CallResult& r) {
        if (r.ok) {
            if (std::optional<R> v = parse(r.data)) {
                if (ok) ok(*v);
                return;
            }
            // The envelope was good but parse found the data unusable, so the error record is
            // still blank and is filled in here. For instance, a login answer without
            // SessionTicket ends as InvalidAnswer.
            r.error.apiEndpoint = "/Client/" + method;
            r.error.httpCode = 200;
            r.error.error = "InvalidAnswer";
            r.error.errorMessage = "the answer's data lacks the fields of a " + method + " result";
        }
        if (fail) fail(r.error);
    });
}

// Used where the caller wants the raw data; it never yields nullopt, so such calls cannot fail at
// the parse step.
std::optional<std::string> identity(const std::string& data) { return data; }

}  // namespace

// The result includes the quotes, so it can be pasted straight into a body: a"b becomes "a\"b".
std::string jsonQuote(const std::string& s) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
    return std::string(buf.GetString(), buf.GetSize());
}

BackendClient::BackendClient(services::HttpTransport& transport, BackendSettings settings)
    : transport_(transport), settings_(std::move(settings)) {}

// Worked out on each call, so a new title ID or endpoint applies from the next request. Title
// "AB12" with no endpoint gives the host AB12.playfabapi.com; trailing slashes go because call()
// appends a path starting with one.
std::string BackendClient::endpoint() const {
    std::string e = settings_.endpoint.empty() ? "https://" + settings_.titleId + ".playfabapi.com" : settings_.endpoint;
    while (!e.empty() && e.back() == '/') e.pop_back();
    return e;
}

// Empties the shared Session in place instead of replacing the pointer, so the weak pointers of
// pending calls remain valid.
void BackendClient::forgetSession() { *session_ = Session{}; }

void BackendClient::call(const std::string& method, std::string requestJson, std::function<void(CallResult&)> done) {
    const std::string apiEndpoint = "/Client/" + method;
    services::HttpRequest req;
    req.method = "POST";
    req.url = endpoint() + apiEndpoint;
    req.caFile = settings_.caFile;
    req.headers.emplace_back("Content-Type", "application/json");
    req.headers.emplace_back("Accept", "application/json");
    const bool login = isLoginMethod(method);
    // A login never carries the old ticket, and a call without a session goes out without the
    // header rather than failing here.
    if (!login && !session_->sessionTicket.empty()) req.headers.emplace_back("X-Authorization", session_->sessionTicket);
    if (requestJson.empty()) requestJson = "{}";
    if (login) {
        rapidjson::Document d;
        engine::parseJson(requestJson, d);
        // A TitleId given by the caller wins, and a body that does not parse to an object is sent
        // as it came.
        if (d.IsObject() && !d.HasMember("TitleId")) {
            // The allocator argument makes the document copy the title ID; the literal key is only
            // referenced.
            d.AddMember("TitleId", Value(settings_.titleId.c_str(), d.GetAllocator()), d.GetAllocator());
            requestJson = toJson(d);
        }
    }
    req.body = std::move(requestJson);
    // Weak, so a pending login does not keep the session of a destroyed client alive; done is
    // still called then.
    std::weak_ptr<Session> session = session_;
    transport_.send(std::move(req), [apiEndpoint, login, session, done = std::move(done)](services::HttpReply& reply) {
        CallResult r = readAnswer(apiEndpoint, reply);
        if (r.ok && login) {
            if (auto s = session.lock()) {
                // Stored before done runs, so the callback can already make calls that need the
                // ticket. If parseLogin() finds no ticket or player ID, the old session stays as
                // it was.
                if (auto parsed = parseLogin(r.data)) {
                    s->sessionTicket = parsed->SessionTicket;
                    s->entityToken = parsed->EntityToken;
                    s->playFabId = parsed->PlayFabId;
                }
            }
        }
        if (done) done(r);
    });
}

CallResult BackendClient::readAnswer(const std::string& apiEndpoint, const services::HttpReply& reply) {
    // Checked first, since without an answer there is no body to judge; the record gets HTTP code
    // 0.
    if (reply.transportCode != 0 || reply.status == 0)
        return failure(apiEndpoint, 0, "ConnectionError",
                       reply.transportError.empty() ? "no answer from the server" : reply.transportError);
    rapidjson::Document d;
    const engine::JsonParseResult parsed = engine::parseJson(reply.body, d);
    if (!parsed) {
        std::string what = "the answer is not JSON (" + parsed.reason + " at offset " + std::to_string(parsed.offset) + ")";
        if (!reply.contentType.empty()) what += ", content type " + reply.contentType;
        return failure(apiEndpoint, reply.status, "InvalidAnswer", what);
    }
    if (!d.IsObject() || !d.HasMember("code") || !d["code"].IsInt64())
        return failure(apiEndpoint, reply.status, "InvalidAnswer", "the answer is not a back-end envelope (no numeric code)");
    const auto code = d.FindMember("code");
    // HTTP 200 around an envelope with code 400 is rejected as InvalidAnswer, so the code below
    // can go by the status alone.
    if (code->value.GetInt64() != reply.status)
        return failure(apiEndpoint, reply.status, "InvalidAnswer",
                       "the envelope's code " + std::to_string(code->value.GetInt64()) + " disagrees with the HTTP status " +
                           std::to_string(reply.status));
    if (reply.status >= 200 && reply.status < 300) {
        const Value* data = object(d, "data");
        if (!data) return failure(apiEndpoint, reply.status, "InvalidAnswer", "the envelope has no data object");
        CallResult r;
        r.ok = true;
        // Serialised again because data points into d, which ends with this function.
        r.data = toJson(*data);
        return r;
    }
    CallResult r;
    BackendError& e = r.error;
    e.apiEndpoint = apiEndpoint;
    e.httpCode = reply.status;
    e.httpStatus = text(d, "status");
    e.error = text(d, "error");
    if (e.error.empty()) e.error = "ServiceError";
    if (auto it = d.FindMember("errorCode"); it != d.MemberEnd() && it->value.IsInt()) e.errorCode = it->value.GetInt();
    e.errorMessage = text(d, "errorMessage");
    if (const Value* details = object(d, "errorDetails")) {
        for (const auto& m : details->GetObject()) {
            // Indexing creates the entry at once, so a field whose value is neither an array nor a
            // string still shows up, with no messages.
            auto& list = e.errorDetails[std::string(m.name.GetString(), m.name.GetStringLength())];
            if (m.value.IsArray()) {
                for (const auto& msg : m.value.GetArray())
                    if (msg.IsString()) list.emplace_back(msg.GetString(), msg.GetStringLength());
            } else if (m.value.IsString()) {
                list.emplace_back(m.value.GetString(), m.value.GetStringLength());
            }
        }
    }
    if (auto it = d.FindMember("retryAfterSeconds"); it != d.MemberEnd() && it->value.IsNumber())
        e.retryAfterSeconds = it->value.GetDouble();
    return r;
}

// Ticket and PlayFabId are required; the other fields are optional and keep their defaults when
// absent.
std::optional<LoginResult> BackendClient::parseLogin(const std::string& dataJson) {
    rapidjson::Document d;
    engine::parseJson(dataJson, d);
    if (!d.IsObject()) return std::nullopt;
    LoginResult r;
    r.SessionTicket = text(d, "SessionTicket");
    r.PlayFabId = text(d, "PlayFabId");
    if (r.SessionTicket.empty() || r.PlayFabId.empty()) return std::nullopt;
    if (auto it = d.FindMember("NewlyCreated"); it != d.MemberEnd() && it->value.IsBool()) r.NewlyCreated = it->value.GetBool();
    if (d.HasMember("LastLoginTime")) r.LastLoginTime = text(d, "LastLoginTime");
    // The token sits one level down: the outer EntityToken is an object, and its member of the
    // same name holds the text.
    if (const Value* token = object(d, "EntityToken")) {
        r.EntityToken = text(*token, "EntityToken");
        r.TokenExpiration = text(*token, "TokenExpiration");
        if (const Value* entity = object(*token, "Entity")) r.Entity = {text(*entity, "Id"), text(*entity, "Type")};
    }
    r.json = dataJson;
    return r;
}

std::optional<GetTimeResult> BackendClient::parseTime(const std::string& dataJson) {
    rapidjson::Document d;
    engine::parseJson(dataJson, d);
    if (!d.IsObject()) return std::nullopt;
    GetTimeResult r;
    r.Time = text(d, "Time");
    if (r.Time.empty()) return std::nullopt;
    r.json = dataJson;
    return r;
}

// Demands only an object, unlike the other parsers here; absent parts keep their defaults. A
// script that failed still yields a result, with Error set.
std::optional<ExecuteCloudScriptResult> BackendClient::parseCloudScript(const std::string& dataJson) {
    rapidjson::Document d;
    engine::parseJson(dataJson, d);
    if (!d.IsObject()) return std::nullopt;
    ExecuteCloudScriptResult r;
    r.FunctionName = text(d, "FunctionName");
    // Any JSON type is accepted and kept as text, so a string result keeps its quotes: "hi" is
    // four characters.
    if (auto it = d.FindMember("FunctionResult"); it != d.MemberEnd()) r.FunctionResult = toJson(it->value);
    if (auto it = d.FindMember("Logs"); it != d.MemberEnd() && it->value.IsArray()) {
        for (const auto& l : it->value.GetArray()) {
            if (!l.IsObject()) continue;
            LogStatement s{text(l, "Level"), text(l, "Message"), "null"};
            if (auto data = l.FindMember("Data"); data != l.MemberEnd()) s.Data = toJson(data->value);
            r.Logs.push_back(std::move(s));
        }
    }
    if (auto it = d.FindMember("ExecutionTimeSeconds"); it != d.MemberEnd() && it->value.IsNumber())
        r.ExecutionTimeSeconds = it->value.GetDouble();
    if (const Value* e = object(d, "Error")) r.Error = ScriptExecutionError{text(*e, "Error"), text(*e, "Message"), text(*e, "StackTrace")};
    r.json = dataJson;
    return r;
}

void BackendClient::LoginWithAndroidDeviceID(const std::string& deviceId, bool createAccount, Done<LoginResult> ok, Failed fail) {
    typed<LoginResult>(*this, "LoginWithAndroidDeviceID",
                       "{\"AndroidDeviceId\":" + jsonQuote(deviceId) + ",\"CreateAccount\":" + (createAccount ? "true" : "false") + "}",
                       &parseLogin, std::move(ok), std::move(fail));
}

void BackendClient::LoginWithCustomID(const std::string& customId, bool createAccount, Done<LoginResult> ok, Failed fail) {
    typed<LoginResult>(*this, "LoginWithCustomID",
                       "{\"CustomId\":" + jsonQuote(customId) + ",\"CreateAccount\":" + (createAccount ? "true" : "false") + "}",
                       &parseLogin, std::move(ok), std::move(fail));
}

void BackendClient::GetTime(Done<GetTimeResult> ok, Failed fail) {
    typed<GetTimeResult>(*this, "GetTime", "{}", &parseTime, std::move(ok), std::move(fail));
}

void BackendClient::ExecuteCloudScript(const std::string& functionName, const std::string& parameterJson,
                                       bool generatePlayStreamEvent, Done<ExecuteCloudScriptResult> ok, Failed fail) {
    std::string body = "{\"FunctionName\":" + jsonQuote(functionName);
    // Inserted as it is, so it must already be valid JSON; a plain string needs jsonQuote() first.
    // Empty leaves the member out.
    if (!parameterJson.empty()) body += ",\"FunctionParameter\":" + parameterJson;
    body += std::string(",\"GeneratePlayStreamEvent\":") + (generatePlayStreamEvent ? "true" : "false") + "}";
    typed<ExecuteCloudScriptResult>(*this, "ExecuteCloudScript", std::move(body), &parseCloudScript, std::move(ok), std::move(fail));
}

// One entry for score 5 gives {"Statistics":[{"StatisticName":"score","Value":5}]}; an empty list
// still sends an empty array.
void BackendClient::UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics, Done<std::string> ok, Failed fail) {
    std::string body = "{\"Statistics\":[";
    for (size_t i = 0; i < statistics.size(); ++i) {
        if (i) body += ',';
        body += "{\"StatisticName\":" + jsonQuote(statistics[i].StatisticName) + ",\"Value\":" + std::to_string(statistics[i].Value) + "}";
    }
    body += "]}";
    typed<std::string>(*this, "UpdatePlayerStatistics", std::move(body), &identity, std::move(ok), std::move(fail));
}

void BackendClient::UpdateUserTitleDisplayName(const std::string& displayName, Done<std::string> ok, Failed fail) {
    typed<std::string>(*this, "UpdateUserTitleDisplayName", "{\"DisplayName\":" + jsonQuote(displayName) + "}", &identity,
                       std::move(ok), std::move(fail));
}

void BackendClient::UpdateAvatarUrl(const std::string& imageUrl, Done<std::string> ok, Failed fail) {
    typed<std::string>(*this, "UpdateAvatarUrl", "{\"ImageUrl\":" + jsonQuote(imageUrl) + "}", &identity, std::move(ok),
                       std::move(fail));
}

}  // namespace backend
