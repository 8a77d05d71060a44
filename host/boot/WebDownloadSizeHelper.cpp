// The size query of the hot update.
#include "host/boot/WebDownloadSizeHelper.h"

#include <deque>

#include <charconv>

#include "engine/core/Log.h"
#include "engine/io/WebRequest.h"
#include "host/boot/HotUpdateRules.h"
#include "host/base/GlobalComponent.h"
#include "luabind/Declare.h"

namespace {

// Whole text as a decimal 64-bit integer (blanks around it allowed).
bool parseLength(const std::string& text, int64_t& out) {
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    auto r = std::from_chars(text.data() + b, text.data() + e + 1, out);
    return r.ec == std::errc() && r.ptr == text.data() + e + 1;
}

}  // namespace

std::string WebDownloadSizeHelper::NetErrorText(long responseCode, const std::string& url, const std::string& error) {
    return "www Load Error:" + std::to_string(responseCode) + " | " + url + " | " + error;
}

std::string WebDownloadSizeHelper::GetDownLoadSizeStr(int64_t nSumSize) { return HotUpdateRules::DownLoadSizeStr(nSumSize); }

void WebDownloadSizeHelper::GetAllUrlDownloadSize(std::vector<std::string> urlList, FinishFunc finishFunc) {
    if (GlobalComponent* holder = GlobalComponent::Instance())
        holder->startRoutine(GetAllUrlDownloadSizeByIEnumerator(std::move(urlList), std::move(finishFunc)));
}

engine::Routine WebDownloadSizeHelper::GetAllUrlDownloadSizeByIEnumerator(std::vector<std::string> urlList,
                                                                          FinishFunc finishFunc) {
    int64_t total = 0;
    bool error = false;
    // Every question goes out at once (the web request system spreads them over the connections
    // it keeps per host), and each answer is taken as it arrives, even between frames; they are
    // still read in list order, and the first problem in that order ends the query as before.
    std::deque<std::shared_ptr<engine::WebRequest>> asked;
    for (const std::string& url : urlList) asked.push_back(engine::WebRequest::head(url)->send());
    for (const std::string& url : urlList) {
        auto request = asked.front();
        asked.pop_front();
        co_await request;
        if (!request->success()) {
            engine::Log::error(NetErrorText(request->responseCode(), url, request->error()));
            error = true;
            break;
        }
        auto header = request->responseHeader("Content-Length");
        int64_t length = 0;
        if (!header || !parseLength(*header, length)) {
            engine::Log::error(std::string("WebDownloadSizeHelper: ") +
                               (header ? "\"Content-Length\" is not a number: \"" + *header + "\""
                                       : std::string("the answer has no \"Content-Length\"")) +
                               " | HEAD " + url);
            error = true;
            break;
        }
        if (length >= 0) total += length;
    }
    for (auto& r : asked) r->abort();  // asked beyond the first problem
    if (finishFunc) finishFunc(error, total);
}

SLOT_EXPORT(WebDownloadSizeHelper, "WebDownloadSizeHelper") {
    c.staticFunction<&WebDownloadSizeHelper::GetAllUrlDownloadSize>("GetAllUrlDownloadSize")
        .params({"urlList", "finishFunc: fun(bHaveError: boolean, nSumSize: integer)"})
        .staticFunction<&WebDownloadSizeHelper::GetAllUrlDownloadSizeByIEnumerator>("GetAllUrlDownloadSizeByIEnumerator")
        .params({"urlList", "finishFunc: fun(bHaveError: boolean, nSumSize: integer)"})
        .staticFunction<&WebDownloadSizeHelper::GetDownLoadSizeStr>("GetDownLoadSizeStr")
        .params({"nSumSize"});
}
