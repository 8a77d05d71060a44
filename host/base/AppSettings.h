// The app's settings: a JSON file in the app's data folder, overridden from the command line.
// Everything that names an outside account, and every machine-specific path, comes from here.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/base/Singleton.h"

enum class AppPlatform { Desktop, Android, IPhonePlayer };

class AppSettings : public Singleton<AppSettings> {
public:
    // Names of the keys in "settings.json" (and of `--set key=value` overrides).
    static constexpr const char* kFileName = "settings.json";

    AppPlatform platform = AppPlatform::Desktop;
    std::string appVersion = "12";           // decimal integer; names the release folder
    std::string packageId;                   // the script codec key is derived from it
    std::string deviceId;                    // empty: the machine's identifier
    std::string contentServerRoot;           // HTTPS URL ending in "/", used on Android and iOS
    std::string dataFolder;                  // the app's data folder (settings file, Resources/)
    std::string packagedDataFolder;          // read-only packaged data (holds "LocalWeb/")
    std::string persistentDataFolder;        // preferences and download cache
    std::string builtinResourcesFolder;      // text resources and template objects by name
    std::string caFile;                      // extra trusted CA file (tests); empty: none
    std::string logFile;                     // headless log console output; empty: none
    // Keys this class does not know (ad unit ids, service ids…), kept for their own layers.
    std::map<std::string, std::string> values;

    // Defaults for a data folder: every folder setting derives from it unless set.
    void resetDefaults(const std::string& dataFolderPath);
    // Reads `<dataFolder>/settings.json` if it exists. Returns false with `error` set when the
    // file exists but is not a JSON object of strings/numbers/bools.
    bool loadFile(const std::string& path, std::string& error);
    // Applies one "key=value" override. Returns false for a malformed pair or a bad value.
    bool applyOverride(const std::string& keyValue, std::string& error);
    bool set(const std::string& key, const std::string& value, std::string& error);
    // Fills derived folders left empty, and the device id from the machine when empty.
    void finish();
    // False with `error` naming the setting when one the app cannot start without is blank.
    bool check(std::string& error) const;

    // Looks up any key, known or not; empty when unset.
    std::string get(const std::string& key) const;
    // An integer setting within min..max: `fallback` when unset; `fallback` too, with one warning
    // naming the key, the value and the range, when it is no whole number in the range.
    int64_t getInteger(const std::string& key, int64_t min, int64_t max, int64_t fallback) const;

    static const char* platformName(AppPlatform p);
    static std::optional<AppPlatform> parsePlatform(const std::string& name);
    // The machine's stable identifier (/etc/machine-id, else a digest of the host name).
    static std::string machineDeviceId();
};
