// Portrait camera fit and the resolution log line.
#include "host/util/Test_SceenSetting.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Camera.h"
#include "luabind/Declare.h"

// Fits the main camera to a portrait screen and logs the resolution. It runs on each update, so a
// changed screen size or flag takes effect without further calls.
void Test_SceenSetting::Apply() {
    engine::World* w = world();
    if (!w) return;
    const int width = w->screen().width, height = w->screen().height;
    // The size checks keep the ratio from dividing by zero. At 1080 x 1920 the ratio is 0.5625,
    // the visible height 2010 and the orthographic size 1005. In landscape mode the camera keeps
    // its size.
    if (!orLandScape && width > 0 && height > 0)
        if (engine::Camera* cam = w->mainCamera())
            cam->orthographicSize = float(1130.625 / (double(width) / double(height)) * 0.5);
    engine::Log::info("分辨率：" + std::to_string(width) + " | " + std::to_string(height));
}

SLOT_DECLARE(Test_SceenSetting, "Test_SceenSetting") {
    c.base<engine::Component>()
        .field<&Test_SceenSetting::orLandScape>("orLandScape")
        .field<&Test_SceenSetting::fActualReferenceWidth>("fActualReferenceWidth")
        .field<&Test_SceenSetting::fActualReferenceHeight>("fActualReferenceHeight")
        .property("bLandScape", &Test_SceenSetting::bLandScape, [](Test_SceenSetting& t, bool on) { t.setBLandScape(on); });
}
