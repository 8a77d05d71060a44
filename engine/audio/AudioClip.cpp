// Sound clip assets.
#include "engine/audio/AudioClip.h"

#include "engine/io/AssetTypes.h"

namespace engine {

const ClassInfo& AudioClip::staticClass() {
    static const ClassInfo& c = ClassBuilder<AudioClip>("AudioClip").done();
    return c;
}
SLOT_REGISTER(AudioClip);

// Sound files are kept as stored; decoding belongs to an audio backend.
static const AssetTypeRegistration audioAssets(AudioClip::staticClass(), {".wav", ".ogg", ".mp3"},
                                               [](AssetSource& s, std::string*) -> std::shared_ptr<Object> {
                                                   return std::make_shared<AudioClip>(s.name, std::move(s.bytes));
                                               });

}  // namespace engine
