// The device queries, answered by the ads library layer (a setting on the desktop).
#include "host/ads/AdsHelper.h"

#include "host/ads/AdsServices.h"
#include "services/ads/AdsLibrary.h"

std::string AdsHelper::GetAdvertisingID() {
    services::ads::AdsLibrary* library = AdsServices::Instance().ads();
    if (!library) return "none";
    std::string id = library->AdvertisingId();
    return id.empty() ? "none" : id;
}

bool AdsHelper::CheckGooglePlayServiceAvailable() {
    services::ads::AdsLibrary* library = AdsServices::Instance().ads();
    return library && library->PlayServicesAvailable();
}
