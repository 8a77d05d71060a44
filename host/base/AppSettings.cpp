// Settings file parsing, command-line overrides and machine defaults.
#include "host/base/AppSettings.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <limits>
#include <fstream>
#include <functional>
#include <sstream>

#include <rapidjson/document.h>
#include "engine/core/Log.h"
#include "engine/io/JsonParse.h"

#include "host/base/Rc4Helper.h"

namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

using StringMember = std::string AppSettings::*;

const std::map<std::string, StringMember>& stringMembers() {
    static const std::map<std::string, StringMember> members = {
        {"appVersion", &AppSettings::appVersion},
        {"packageId", &AppSettings::packageId},
        {"deviceId", &AppSettings::deviceId},
        {"contentServerRoot", &AppSettings::contentServerRoot},
        {"dataFolder", &AppSettings::dataFolder},
        {"packagedDataFolder", &AppSettings::packagedDataFolder},
        {"persistentDataFolder", &AppSettings::persistentDataFolder},
        {"builtinResourcesFolder", &AppSettings::builtinResourcesFolder},
        {"caFile", &AppSettings::caFile},
        {"logFile", &AppSettings::logFile},
    };
    return members;
}

}  // namespace

const char* AppSettings::platformName(AppPlatform p) {
    switch (p) {
        case AppPlatform::Android: return "Android";
        case AppPlatform::IPhonePlayer: return "IPhonePlayer";
        case AppPlatform::Desktop: break;
    }
    return "LinuxDesktop";
}

std::optional<AppPlatform> AppSettings::parsePlatform(const std::string& name) {
    if (name == "Android" || name == "android") return AppPlatform::Android;
    if (name == "IPhonePlayer" || name == "iOS" || name == "ios") return AppPlatform::IPhonePlayer;
    if (name == "LinuxDesktop" || name == "Desktop" || name == "desktop") return AppPlatform::Desktop;
    return std::nullopt;
}

void AppSettings::resetDefaults(const std::string& dataFolderPath) {
    *this = AppSettings();
    dataFolder = dataFolderPath;
}

bool AppSettings::set(const std::string& key, const std::string& value, std::string& error) {
    if (key == "platform") {
        auto p = parsePlatform(value);
        if (!p) {
            error = "settings: unknown platform \"" + value + "\" (Android, IPhonePlayer or LinuxDesktop)";
            return false;
        }
        platform = *p;
        return true;
    }
    const auto& strings = stringMembers();
    if (auto it = strings.find(key); it != strings.end()) {
        this->*(it->second) = value;
        return true;
    }
    if (key.empty()) {
        error = "settings: empty key";
        return false;
    }
    values[key] = value;
    return true;
}

bool AppSettings::loadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;  // no settings file: defaults
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    rapidjson::Document doc;
    if (auto parsed = engine::parseJson<rapidjson::kParseValidateEncodingFlag>(text, doc); !parsed) {
        error = "settings: " + path + " is " + parsed.describe();
        return false;
    }
    if (!doc.IsObject()) {
        error = "settings: " + path + " must hold a JSON object";
        return false;
    }
    for (auto& m : doc.GetObject()) {
        std::string key = m.name.GetString();
        std::string value;
        if (m.value.IsString()) value = m.value.GetString();
        else if (m.value.IsBool()) value = m.value.GetBool() ? "true" : "false";
        else if (m.value.IsInt64()) value = std::to_string(m.value.GetInt64());
        else {
            error = "settings: value of \"" + key + "\" in " + path + " must be a string, number or bool";
            return false;
        }
        if (!set(key, value, error)) return false;
    }
    return true;
}

bool AppSettings::applyOverride(const std::string& keyValue, std::string& error) {
    auto eq = keyValue.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "settings: override \"" + keyValue + "\" must be key=value";
        return false;
    }
    return set(keyValue.substr(0, eq), keyValue.substr(eq + 1), error);
}

void AppSettings::finish() {
    if (dataFolder.empty()) dataFolder = ".";
    // Absolute, so the file URLs built from it are well formed.
    std::error_code ec;
    auto absolute = std::filesystem::absolute(dataFolder, ec);
    if (!ec) dataFolder = absolute.lexically_normal().string();
    while (dataFolder.size() > 1 && dataFolder.back() == '/') dataFolder.pop_back();
    if (packagedDataFolder.empty()) packagedDataFolder = dataFolder + "/StreamingAssets";
    if (persistentDataFolder.empty()) persistentDataFolder = dataFolder + "/Persistent";
    if (builtinResourcesFolder.empty()) builtinResourcesFolder = dataFolder + "/Resources";
    if (trim(deviceId).empty()) deviceId = machineDeviceId();
}

bool AppSettings::check(std::string& error) const {
    if (Rc4Helper::IsBlank(packageId)) {
        error = "settings: packageId is missing or blank; set it in " + dataFolder + "/" + kFileName +
                " or with --set packageId=ID";
        return false;
    }
    return true;
}

std::string AppSettings::get(const std::string& key) const {
    if (key == "platform") return platformName(platform);
    const auto& strings = stringMembers();
    if (auto it = strings.find(key); it != strings.end()) return this->*(it->second);
    auto v = values.find(key);
    return v == values.end() ? std::string() : v->second;
}

int64_t AppSettings::getInteger(const std::string& key, int64_t min, int64_t max, int64_t fallback) const {
    const std::string text = get(key);
    if (text.empty()) return fallback;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc() && end == text.data() + text.size() && v >= min && v <= max) return v;
    const std::string range = max == std::numeric_limits<int64_t>::max()
                                  ? "a whole number of at least " + std::to_string(min)
                                  : "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    engine::Log::warning("setting " + key + " \"" + text + "\" is not " + range + "; " + std::to_string(fallback) +
                         " is used");
    return fallback;
}

std::string AppSettings::machineDeviceId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        if (in && std::getline(in, id) && !trim(id).empty()) return trim(id);
    }
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::ostringstream out;
    out << std::hex << std::hash<std::string>{}(std::string("slot-host:") + host);
    return out.str();
}
