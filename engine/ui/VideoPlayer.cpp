// Video player settings.
#include "engine/ui/VideoPlayer.h"

#include "engine/scene/Camera.h"
#include "engine/render/RenderTexture.h"

namespace engine {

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

}  // namespace engine
