// The world's font lookup.
#include "engine/text/FontLookup.h"

#include "engine/text/Font.h"

namespace engine {

// Registers itself with the world it is given for as long as it lives, and forwards each lookup to
// a callback, answering null without one.
FontLookup::FontLookup(World* world, Find find) : world_(world), find_(std::move(find)) {
    if (world_) world_->addSystem(this);
}

FontLookup::~FontLookup() {
    if (world_) world_->removeSystem(this);
}

std::shared_ptr<Font> FontLookup::find(const std::string& name, int size, FontStyle style) const {
    return find_ ? find_(name, size, style) : nullptr;
}

}  // namespace engine
