// The settings file: any bytes as the file are read or refused with a message.
#include <unistd.h>

#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "host/base/AppSettings.h"

FUZZ_TARGET(settings) {
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/slot-fuzz-settings-" + std::to_string(getpid()) + ".json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    AppSettings settings;
    settings.resetDefaults("/tmp");
    std::string error;
    if (!settings.loadFile(path, error)) FUZZ_CHECK(!error.empty());
    return 0;
}
