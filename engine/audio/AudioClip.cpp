// Sound clip assets.
#include "engine/audio/AudioClip.h"

namespace engine {

const ClassInfo& AudioClip::staticClass() {
    static const ClassInfo& c = ClassBuilder<AudioClip>("AudioClip").done();
    return c;
}

}  // namespace engine
