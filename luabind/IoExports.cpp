// Web requests and preferences as the scripts see them: Host.WebRequest (any method, headers
// and body; text, bytes, texture or file answers; a wait object for script waits) and
// Host.Preferences (the app's store: strings, integers and floats).
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/AsciiText.h"
#include "engine/io/Preferences.h"
#include "engine/io/WebRequest.h"
#include "engine/io/WebRequestSystem.h"
#include "engine/render/Texture.h"
#include "luabind/IoExports.h"
#include "luabind/LuaEnv.h"

namespace luabind {

namespace {

using engine::WebRequest;
using Request = std::shared_ptr<WebRequest>;

// One slot for the whole process, built on first use, so the host can fill it before any Lua state
// exists. The reference is to the live slot: send reads whatever was stored last.
engine::WebRequest::CertificateCheck& scriptCheck() {
    static engine::WebRequest::CertificateCheck check;
    return check;
}

// Only these schemes go out; anything else (ftp:, data:, a bare path) is refused at once.
std::string checkedUrl(std::string url) {
    const size_t colon = url.find("://");
    const std::string scheme = colon == std::string::npos ? std::string() : engine::toLowerAscii(url.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "file")
        throw std::invalid_argument("scheme " + (scheme.empty() ? std::string("(none)") : "'" + scheme + "'") + " of '" + url +
                                    "' is refused: only http, https and file");
    return url;
}

// Turns a script's method name into the enum. Both sides are lower-cased, so "post", "Post" and
// "POST" are the same. An unknown or empty name throws instead of falling back to GET.
engine::WebMethod methodNamed(std::string_view name) {
    const std::string lower = engine::toLowerAscii(name);
    // This list has to stay in step with the enumeration in exportWebRequest: a method added to
    // one of them alone could be chosen by only one of the two Create overloads.
    for (engine::WebMethod m : {engine::WebMethod::Get, engine::WebMethod::Head, engine::WebMethod::Post,
                                engine::WebMethod::Put, engine::WebMethod::Delete})
        if (lower == engine::toLowerAscii(engine::webMethodName(m))) return m;
    throw std::invalid_argument("unknown method '" + std::string(name) + "' (GET, HEAD, POST, PUT or DELETE)");
}

// Guard for the setters below. It throws once the request has gone out, so a late change is
// reported to the caller and not silently lost. The script-side name in what starts the message,
// as in "SetBody must come before SendWebRequest".
void notSent(const WebRequest& r, const char* what) {
    if (r.sent()) throw std::logic_error(std::string(what) + " must come before SendWebRequest");
}

// Fills in the script-wide certificate check at the moment of sending, not at creation, so a check
// installed between Create and SendWebRequest still counts. A request that already has its own
// check keeps it, and an empty slot leaves the request as it is.
Request send(WebRequest& r) {
    if (!r.hasCertificateCheck() && scriptCheck()) r.setCertificateCheck(scriptCheck());
    return r.send();
}

// Raw Lua function: self is argument 1 and the one result is a fresh table, so a script may change
// it without touching the request. Names become lower case: "Content-Type" is read as
// t["content-type"].
int responseHeaders(lua_State* L) {
    // Holding the shared pointer by value keeps the request, and the headers being walked, alive
    // for the whole function, whatever the Lua allocations below set off.
    const Request r = Stack<Request>::check(L, 1);
    // The count is only a size hint. The table can end up with fewer entries when names fall
    // together in lower case.
    lua_createtable(L, 0, static_cast<int>(r->responseHeaders().size()));
    for (const auto& [name, value] : r->responseHeaders()) {
        // Two names that differ only in case share one key here, and the one visited last wins.
        const std::string key = engine::toLowerAscii(name);
        // Pushed with its length, so a zero byte inside a value does not cut it short.
        // lua_setfield then pops the value and leaves the table on top for the next round.
        lua_pushlstring(L, value.data(), value.size());
        lua_setfield(L, -2, key.c_str());
    }
    return 1;
}

// Each factory passes its url through checkedUrl, and send does not look at the url again, so a
// new factory has to do the same. The setters call notSent first, while Abort and the readers work
// before and after sending.
void exportWebRequest(Exporter& ex) {
    ex.enumeration<engine::WebMethod>("WebMethod", {{"Get", engine::WebMethod::Get},
                                                    {"Head", engine::WebMethod::Head},
                                                    {"Post", engine::WebMethod::Post},
                                                    {"Put", engine::WebMethod::Put},
                                                    {"Delete", engine::WebMethod::Delete}});
    // Each params call describes the function registered just before it, so the two have to stay
    // together when entries are moved or added.
    ex.cls<WebRequest>("WebRequest")
        .staticFunction("Create", [](engine::WebMethod method, std::string url) { return WebRequest::create(method, checkedUrl(std::move(url))); })
        .params({"method", "url"})
        .staticFunction("Create", [](std::string method, std::string url) { return WebRequest::create(methodNamed(method), checkedUrl(std::move(url))); })
        .params({"method", "url"})
        .staticFunction("Get", [](std::string url) { return WebRequest::get(checkedUrl(std::move(url))); })
        .params({"url"})
        .staticFunction("Head", [](std::string url) { return WebRequest::head(checkedUrl(std::move(url))); })
        .params({"url"})
        .staticFunction("Post", [](std::string url, std::string body) { return WebRequest::post(checkedUrl(std::move(url)), std::move(body)); })
        .params({"url", "body"})
        .staticFunction("Post", [](std::string url, std::string body, std::string contentType) {
            // The content type is a separate overload because a lambda passed this way exposes no
            // default argument. The two-argument form leaves the choice to WebRequest::post.
            return WebRequest::post(checkedUrl(std::move(url)), std::move(body), std::move(contentType));
        })
        .params({"url", "body", "contentType"})
        .staticFunction("Put", [](std::string url, std::string body) { return WebRequest::put(checkedUrl(std::move(url)), std::move(body)); })
        .params({"url", "body"})
        .staticFunction("Put", [](std::string url, std::string body, std::string contentType) {
            return WebRequest::put(checkedUrl(std::move(url)), std::move(body), std::move(contentType));
        })
        .params({"url", "body", "contentType"})
        .staticFunction("Delete", [](std::string url) { return WebRequest::del(checkedUrl(std::move(url))); })
        .params({"url"})
        .staticFunction("GetTexture", [](std::string url) { return WebRequest::getTexture(checkedUrl(std::move(url))); })
        .params({"url"})
        .staticFunction("DownloadToFile",
                        [](std::string url, std::string path) { return WebRequest::downloadToFile(checkedUrl(std::move(url)), std::move(path)); })
        .params({"url", "path"})
        .method("SetRequestHeader", [](WebRequest& r, std::string name, std::string value) {
            // The guard comes before the moves, so a refused call leaves the request unchanged.
            notSent(r, "SetRequestHeader");
            return r.setRequestHeader(std::move(name), std::move(value));
        })
        .params({"name", "value"})
        .method("SetBody", [](WebRequest& r, std::string body) {
            notSent(r, "SetBody");
            r.setBody(std::move(body));
        })
        .params({"body"})
        .method("SetBody", [](WebRequest& r, std::string body, std::string contentType) {
            notSent(r, "SetBody");
            r.setBody(std::move(body), std::move(contentType));
        })
        .params({"body", "contentType"})
        .method("SetDownloadPath", [](WebRequest& r, std::string path) {
            notSent(r, "SetDownloadPath");
            r.setDownloadPath(std::move(path));
        })
        .params({"path"})
        .method("SetTextureAnswer", [](WebRequest& r) {
            // Lets a request built with Create, such as a POST answered by a picture, deliver a
            // texture as one from GetTexture does.
            notSent(r, "SetTextureAnswer");
            r.setDecodeTexture();
        })
        .method("SendWebRequest", &send)
        .method<&WebRequest::abort>("Abort")
        .method("GetResponseHeader", [](const WebRequest& r, std::string_view name) { return r.responseHeader(name); })
        .params({"name"})
        .rawMethod("GetResponseHeaders", &responseHeaders)
        .params({}, "table<string, string>")
        .readonly("url", [](const WebRequest& r) { return r.url(); })
        .readonly("method", [](const WebRequest& r) { return std::string(engine::webMethodName(r.method())); })
        .readonly("isSent", &WebRequest::sent)
        .readonly("isDone", [](const WebRequest& r) { return r.isDone(); })
        .readonly("success", &WebRequest::success)
        .readonly("progress", [](const WebRequest& r) { return r.progress(); })
        .readonly("responseCode", [](const WebRequest& r) { return static_cast<int64_t>(r.responseCode()); })
        .readonly("error", [](const WebRequest& r) { return r.error(); })
        .readonly("text", [](const WebRequest& r) { return r.text(); })
        // Lua strings are byte strings: the same bytes, for binary answers.
        .readonly("bytes", [](const WebRequest& r) { return r.data(); })
        .readonly("texture", &WebRequest::texture)
        .readonly("filePath", [](const WebRequest& r) { return r.filePath(); })
        .readonly("downloadedBytes", &WebRequest::downloadedBytes)
        .readonly("contentLength", &WebRequest::contentLength);
}

// Asks for the current store on each call and keeps no pointer, so the host may open or replace
// the store while scripts run. With no store open a script gets an error, not a default value.
engine::Preferences& store() {
    engine::Preferences* p = engine::Preferences::current();
    if (!p) throw std::runtime_error("no preferences store is open");
    return *p;
}

// Everything here is static, so scripts never need an instance. The getters come in pairs: with
// one argument the store's own default applies to a missing key, with two the caller's.
void exportPreferences(Exporter& ex) {
    using engine::Preferences;
    ex.cls<Preferences>("Preferences")
        .staticFunction("GetString", [](std::string_view key) { return store().getString(key); })
        .params({"key"})
        .staticFunction("GetString", [](std::string_view key, std::string_view otherwise) { return store().getString(key, otherwise); })
        .params({"key", "otherwise"})
        .staticFunction("SetString", [](std::string_view key, std::string_view value) { store().setString(key, value); })
        .params({"key", "value"})
        .staticFunction("GetInt", [](std::string_view key) { return store().getInt(key); })
        .params({"key"})
        .staticFunction("GetInt", [](std::string_view key, int64_t otherwise) { return store().getInt(key, otherwise); })
        .params({"key", "otherwise"})
        .staticFunction("SetInt", [](std::string_view key, int64_t value) { store().setInt(key, value); })
        .params({"key", "value"})
        .staticFunction("GetFloat", [](std::string_view key) { return store().getFloat(key); })
        .params({"key"})
        .staticFunction("GetFloat", [](std::string_view key, double otherwise) { return store().getFloat(key, otherwise); })
        .params({"key", "otherwise"})
        .staticFunction("SetFloat", [](std::string_view key, double value) { store().setFloat(key, value); })
        .params({"key", "value"})
        .staticFunction("HasKey", [](std::string_view key) { return store().hasKey(key); })
        .params({"key"})
        .staticFunction("DeleteKey", [](std::string_view key) { store().deleteKey(key); })
        .params({"key"})
        .staticFunction("DeleteAll", [] { store().deleteAll(); })
        .staticFunction("Save", [] { return store().save(); });
}

}  // namespace

// Replaces the check for all environments at once. Requests sent later pick it up, and an empty
// function turns it off again, since send tests the slot before using it.
void setScriptCertificateCheck(engine::WebRequest::CertificateCheck check) { scriptCheck() = std::move(check); }

// Only adds declarations to the exporter. Scripts see them after LuaEnv::Install has run
// installExports on a state, so one exporter can serve several environments.
void ExportIoClasses(Exporter& ex) {
    exportWebRequest(ex);
    exportPreferences(ex);
}

}  // namespace luabind
