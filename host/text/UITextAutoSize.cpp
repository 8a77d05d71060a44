// UI text auto size in integer arithmetic, as the labels were authored against.
#include "host/text/UITextAutoSize.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/text/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "luabind/Declare.h"

// Adds up the glyph advances at the font's own size and scales that size by label width over text
// width, capped at m_maxFontSize. It measures from the font rather than from the current fontSize,
// so repeating it each late update does not compound earlier results.
void UITextAutoSize::Build() {
    if (!m_text && sceneObject()) m_text = sceneObject()->getComponent<engine::Text>();
    if (!m_text) return;
    const std::shared_ptr<engine::Font>& font = m_text->resolvedFont();
    if (!font) return;
    int sum = 0;
    engine::CharacterInfo ci;
    const std::string& s = m_text->text;
    for (size_t i = 0; i < s.size();) {
        const uint32_t cp = engine::Font::nextCodePoint(s, i);
        if (!font->getCharacterInfo(cp, ci)) {
            engine::Log::info("字体信息获取失败");
            // The index has already moved past this character, so skipping it cannot stall the
            // loop; it just adds no width.
            continue;
        }
        sum += ci.advance;
    }
    if (sum <= 0) return;
    // The font's size is stored as the cap once; a later change of font keeps that cap.
    if (m_maxFontSize == 0) m_maxFontSize = font->fontSize();
    const engine::RectTransform* rt = m_text->rectTransform();
    const int width = rt ? int(rt->sizeDelta().x) : 0;
    // Multiplies in 64 bits before dividing, to avoid overflow and early rounding: font size 40,
    // width 300 and sum 500 give 24. Fractions are dropped.
    const int size = int((int64_t(font->fontSize()) * width) / sum);
    m_text->fontSize = std::min(size, m_maxFontSize);
}

SLOT_DECLARE(UITextAutoSize, "UITextAutoSize") {
    c.base<engine::Component>()
        .field<&UITextAutoSize::m_text>("m_text")
        .field<&UITextAutoSize::m_maxFontSize>("m_maxFontSize")
        .property("maxFontSize", &UITextAutoSize::maxFontSize, &UITextAutoSize::setMaxFontSize)
        .method<&UITextAutoSize::Build>("Build");
}
