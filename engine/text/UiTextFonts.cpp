// UI text font lookups, cached per label.
#include "engine/text/UiTextFonts.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/Font.h"
#include "engine/ui/Text.h"

namespace engine {

// Remembers, per label address, the font the host's lookup returned, together with the name, size
// and style asked for. Setting a lookup empties that memory, so labels ask the new one and may
// warn again.
void UiTextFonts::setLookup(FontLookup lookup) {
    lookup_ = std::move(lookup);
    fonts_.clear();
}

Font* UiTextFonts::fontFor(const Text& t) {
    Entry& f = fonts_[&t];
    const int style = int(t.fontStyle);
    // An entry without a font asks again at every call, while logged holds the warning to one.
    if (!f.font || f.name != t.font || f.size != t.fontSize || f.style != style) {
        f.name = t.font;
        f.size = t.fontSize;
        f.style = style;
        f.font = lookup_ ? lookup_(t.font, t.fontSize, style) : nullptr;
        if (!f.font && !f.logged) {
            f.logged = true;
            Log::warning("text: UI text '" + (t.sceneObject() ? t.sceneObject()->name() : std::string()) + "' names font '" +
                         t.font + "', which " + (lookup_ ? "the font lookup does not find" : "no font lookup was set to find") +
                         "; not drawn");
        }
    }
    return f.font.get();
}

}  // namespace engine
