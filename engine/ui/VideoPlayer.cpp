// Video player settings.
#include "engine/ui/VideoPlayer.h"

#include "engine/core/Camera.h"
#include "engine/core/RenderTexture.h"

namespace engine {

// Describes the video player's settings to the class registry, each under its own field name. The
// static local builds the description on the first call, and later calls return that same object,
// so references to it stay valid.
const ClassInfo& VideoPlayer::staticClass() {
    static const ClassInfo& c = ClassBuilder<VideoPlayer>("VideoPlayer")
                                    .base<Component>()
                                    .field("url", &VideoPlayer::url)
                                    .field("renderMode", &VideoPlayer::renderMode)
                                    .field("targetCamera", &VideoPlayer::targetCamera)
                                    .field("isLooping", &VideoPlayer::isLooping)
                                    .field("playOnCreate", &VideoPlayer::playOnCreate)
                                    .done();
    return c;
}
SLOT_REGISTER(VideoPlayer);

}  // namespace engine
