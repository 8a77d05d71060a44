// Script export of the ads, attribution and notification classes.
#pragma once

namespace luabind {
class Exporter;
}

void ExportAds(luabind::Exporter& ex);

// Registers the classes that templates name (the notifications object) before any is loaded.
void RegisterAdsClasses();
