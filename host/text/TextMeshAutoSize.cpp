// Text mesh auto size: one font pixel is a tenth of a unit at character size 1.
#include "host/text/TextMeshAutoSize.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/text/Font.h"
#include "engine/text/TextMesh.h"
#include "luabind/Declare.h"

// Measures the text by adding up glyph advances, then sets the character size that makes the sum
// fit the maximum width. The first frame zeroes font size and style before measuring, so Build
// starts from the font's own size. Build runs again on each late update and from both setters,
// which is how text changes are picked up.
void TextMeshAutoSize::onFirstFrame() {
    if (!m_textMesh && sceneObject()) m_textMesh = sceneObject()->getComponent<engine::TextMesh>();
    if (m_textMesh) {
        m_textMesh->fontSize = 0;
        m_textMesh->fontStyle = 0;
    }
    Build();
}

void TextMeshAutoSize::Build() {
    if (!m_textMesh && sceneObject()) m_textMesh = sceneObject()->getComponent<engine::TextMesh>();
    if (!m_textMesh || !m_textMesh->font) return;
    engine::Font& font = *m_textMesh->font;
    // A font size of 0 means the font's own size, hence factor 1; size 32 on a font of size 16
    // doubles each advance.
    const float scale = m_textMesh->fontSize > 0 ? float(m_textMesh->fontSize) / float(font.fontSize()) : 1.0f;
    float sum = 0;
    engine::CharacterInfo ci;
    const std::string& s = m_textMesh->text;
    // nextCodePoint moves i forward itself, so the loop header has no increment.
    for (size_t i = 0; i < s.size();) {
        if (font.getCharacterInfo(engine::Font::nextCodePoint(s, i), ci)) sum += float(ci.advance) * scale;
    }
    // An advance sum of 200 is 20 units wide at size 1, so a maximum width of 10 gives 0.5. A zero
    // sum keeps the previous size and avoids the division.
    if (sum > 0) m_textMesh->characterSize = std::min(m_maxCharacterSize, m_maxWidth / (sum * 0.1f));
}

SLOT_DECLARE(TextMeshAutoSize, "TextMeshAutoSize") {
    c.base<engine::Component>()
        .field<&TextMeshAutoSize::m_maxWidth>("m_maxWidth")
        .field<&TextMeshAutoSize::m_maxCharacterSize>("m_maxCharacterSize")
        .field<&TextMeshAutoSize::m_textMesh>("m_textMesh")
        .property("maxWitdh", &TextMeshAutoSize::maxWitdh, &TextMeshAutoSize::setMaxWitdh)
        .property("maxCharacterSize", &TextMeshAutoSize::maxCharacterSize, &TextMeshAutoSize::setMaxCharacterSize)
        .method<&TextMeshAutoSize::Build>("Build");
}
