// Shrinks a UI text's font size so that its text, measured at the font's own size, fits the
// label's width; never above maxFontSize.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class UITextAutoSize : public engine::Component {
    SLOT_CLASS(UITextAutoSize)
public:
    engine::Ref<engine::Text> m_text;
    int m_maxFontSize = 0;  // 0: not yet set (the font's own size on the first build)

    int maxFontSize() const { return m_maxFontSize; }
    void setMaxFontSize(int size) {
        m_maxFontSize = size;
        Build();
    }
    void Build();

    void onFirstFrame() override { Build(); }
    void onLateUpdate() override { Build(); }
};
