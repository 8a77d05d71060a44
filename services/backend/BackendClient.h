// Client of the game back-end's HTTP protocol: POST {endpoint}/Client/{Method} with a JSON body,
// the session ticket in X-Authorization after login, and the answer envelope checked strictly:
// anything but a well-formed success reaches the failure callback with an error record.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/backend/BackendError.h"
#include "services/http/HttpTransport.h"

namespace backend {

struct BackendSettings {
    std::string titleId;
    std::string endpoint;  // empty: "https://{titleId}.playfabapi.com"
    std::string caFile;    // extra trusted CA (tests)
};

struct EntityKey {
    std::string Id, Type;
};

struct LoginResult {
    std::string SessionTicket;
    std::string PlayFabId;
    bool NewlyCreated = false;
    std::optional<std::string> LastLoginTime;
    std::string EntityToken;
    std::string TokenExpiration;
    EntityKey Entity;
    std::string json;  // the whole data object
};

struct GetTimeResult {
    std::string Time;  // UTC text as the service sent it
    std::string json;
};

struct LogStatement {
    std::string Level, Message;
    std::string Data;  // JSON, "null" when absent
};

struct ScriptExecutionError {
    std::string Error, Message, StackTrace;
};

struct ExecuteCloudScriptResult {
    std::string FunctionName;
    std::string FunctionResult = "null";  // JSON
    std::vector<LogStatement> Logs;
    double ExecutionTimeSeconds = 0;
    std::optional<ScriptExecutionError> Error;
    std::string json;
};

struct StatisticUpdate {
    std::string StatisticName;
    long long Value = 0;
};

// The answer of any call: the data object as JSON text, or the error.
struct CallResult {
    bool ok = false;
    std::string data;
    BackendError error;
};

class BackendClient {
public:
    template <class R>
    using Done = std::function<void(const R&)>;
    using Failed = std::function<void(const BackendError&)>;

    BackendClient(services::HttpTransport& transport, BackendSettings settings);

    void setTitleId(std::string titleId) { settings_.titleId = std::move(titleId); }
    const std::string& titleId() const { return settings_.titleId; }
    void setEndpoint(std::string endpoint) { settings_.endpoint = std::move(endpoint); }
    std::string endpoint() const;
    bool loggedIn() const { return !session_->sessionTicket.empty(); }
    const std::string& playFabId() const { return session_->playFabId; }
    // Forgets the session (a later call goes without a ticket).
    void forgetSession();

    // Any client method by name. Login methods get TitleId when the request lacks it, and a
    // successful login keeps its session ticket and entity token for later calls.
    void call(const std::string& method, std::string requestJson, std::function<void(CallResult&)> done);

    void LoginWithAndroidDeviceID(const std::string& deviceId, bool createAccount, Done<LoginResult> ok, Failed fail);
    void LoginWithCustomID(const std::string& customId, bool createAccount, Done<LoginResult> ok, Failed fail);
    void GetTime(Done<GetTimeResult> ok, Failed fail);
    void ExecuteCloudScript(const std::string& functionName, const std::string& parameterJson, bool generatePlayStreamEvent,
                            Done<ExecuteCloudScriptResult> ok, Failed fail);
    void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics, Done<std::string> ok, Failed fail);
    void UpdateUserTitleDisplayName(const std::string& displayName, Done<std::string> ok, Failed fail);
    void UpdateAvatarUrl(const std::string& imageUrl, Done<std::string> ok, Failed fail);

    // Reads an answer (exposed for tests of the envelope rules).
    static CallResult readAnswer(const std::string& apiEndpoint, const services::HttpReply& reply);
    static std::optional<LoginResult> parseLogin(const std::string& dataJson);
    static std::optional<GetTimeResult> parseTime(const std::string& dataJson);
    static std::optional<ExecuteCloudScriptResult> parseCloudScript(const std::string& dataJson);

private:
    // The session lives apart from the client so an answer arriving after the client is gone
    // still reaches its callback without touching freed memory.
    struct Session {
        std::string sessionTicket, entityToken, playFabId;
    };
    services::HttpTransport& transport_;
    BackendSettings settings_;
    std::shared_ptr<Session> session_ = std::make_shared<Session>();
};

// JSON text of a string, quoted and escaped.
std::string jsonQuote(const std::string& text);

}  // namespace backend
