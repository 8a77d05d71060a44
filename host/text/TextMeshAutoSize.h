// Sets a text mesh's character size so that its text fits m_maxWidth units, never above
// m_maxCharacterSize.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class TextMesh;
}

class TextMeshAutoSize : public engine::Component {
    SLOT_CLASS(TextMeshAutoSize)
public:
    float m_maxWidth = 1;
    float m_maxCharacterSize = 1;
    engine::Ref<engine::TextMesh> m_textMesh;

    float maxWitdh() const { return m_maxWidth; }
    void setMaxWitdh(float w) {
        m_maxWidth = w;
        Build();
    }
    float maxCharacterSize() const { return m_maxCharacterSize; }
    void setMaxCharacterSize(float s) {
        m_maxCharacterSize = s;
        Build();
    }
    void Build();

    void onFirstFrame() override;
    void onLateUpdate() override { Build(); }
};
