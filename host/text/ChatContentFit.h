// Sizes a chat bubble and its row to the text of a message, when the text changed.
#pragma once
#include <string>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class RichText;
class RectTransform;
}  // namespace engine

class ChatContentFit : public engine::Component {
    SLOT_CLASS(ChatContentFit)
public:
    engine::Ref<engine::Image> textBg;
    engine::Ref<engine::RichText> mText;
    float fHeight = 0;
    engine::Ref<engine::RectTransform> rectTransform;
    std::string lastText;
    bool bInit = false;

    void DoFit();
    void onLateUpdate() override { DoFit(); }
};
