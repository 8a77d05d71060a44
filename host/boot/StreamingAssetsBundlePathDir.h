// The list of bundle files the app carries in its packaged "LocalWeb/" folder. The content
// build writes it next to the packaged files; the boot loads it once.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class StreamingAssetsBundlePathDir {
public:
    // The list file inside the packaged folder: {"mBundleNameList": ["name_hash", ...]}.
    static constexpr const char* mListFileName = "StreamingAssetsBundlePathDir.json";

    // File names (bundleNameWithHash), lower case.
    static std::vector<std::string> mBundleNameList;

    // Whether the lower-cased name is exactly one of the packaged names.
    static bool orExistFile(std::string_view subfilePath);

    // Replaces the list from the list file's text, names lower-cased. False (list emptied,
    // `error` set) when the text is not such a JSON object or a name would lead outside the folder.
    static bool SetFromJson(std::string_view text, std::string* error = nullptr);
    // The list file's text for `names`, as the content build writes it.
    static std::string ToJson(const std::vector<std::string>& names, bool pretty = true);
    // Reads `packagedFolder` + mListFileName; false (list emptied, logged) when it cannot be read.
    static bool LoadFromFolder(const std::string& packagedFolder);
};
