// Sizes of the bundles still to download (header-only requests, summed) and the display
// text of a byte count.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

class WebDownloadSizeHelper {
public:
    using FinishFunc = std::function<void(bool bHaveError, int64_t nSumSize)>;

    // Starts the size routine on GlobalComponent.
    static void GetAllUrlDownloadSize(std::vector<std::string> urlList, FinishFunc finishFunc);
    // HEAD of every URL at once, answers read in list order; the first failure or unusable "Content-Length" stops the sum
    // with the error flag set.
    static engine::Routine GetAllUrlDownloadSizeByIEnumerator(std::vector<std::string> urlList, FinishFunc finishFunc);
    static std::string GetDownLoadSizeStr(int64_t nSumSize);

    // "www Load Error:" + code + " | " + url + " | " + error text.
    static std::string NetErrorText(long responseCode, const std::string& url, const std::string& error);
};
