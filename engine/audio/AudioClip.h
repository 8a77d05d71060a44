// A sound clip as loaded from a bundle: its encoded bytes and length. Playing sound belongs to
// an audio backend; lists of clips only need the asset and its name.
#pragma once
#include <string>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"

namespace engine {

class AudioClip : public Object {
    SLOT_CLASS(AudioClip)
public:
    AudioClip() = default;
    AudioClip(std::string name, std::string bytes) : bytes_(std::move(bytes)) { setName(std::move(name)); }
    const std::string& bytes() const { return bytes_; }
    float length = 0;  // seconds, when known

private:
    std::string bytes_;
};

}  // namespace engine
