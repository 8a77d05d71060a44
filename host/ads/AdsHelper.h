// Device queries for advertising: the advertising id and whether the play services are there.
#pragma once
#include <string>

struct AdsHelper {
    // "none" when there is none or the query fails.
    static std::string GetAdvertisingID();
    static bool CheckGooglePlayServiceAvailable();
};
