// Registers the classes that the notifications template names before any template is loaded.
#pragma once

void RegisterAdsClasses();
