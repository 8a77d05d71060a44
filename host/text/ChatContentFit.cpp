// The bubble is the message's width (at most the label's) plus its padding; the row is the
// text's height plus the row's margins.
#include "host/text/ChatContentFit.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/text/RichText.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "luabind/Declare.h"

void ChatContentFit::DoFit() {
    if (!bInit && sceneObject()) {
        bInit = true;
        rectTransform = sceneObject()->getComponent<engine::RectTransform>();
    }
    if (!mText) return;
    if (mText->text == lastText) return;
    lastText = mText->text;
    // The label's rectangle is its layout rectangle: the width it wraps at.
    const float w = std::min(mText->preferredWidth(), mText->rectSize.x);
    const float h = mText->preferredHeight();
    if (textBg)
        if (auto* bg = textBg->rectTransform()) bg->setSizeDelta({w + 120, h + 50});
    fHeight = h + 150;
    if (rectTransform) rectTransform->setSizeDelta({rectTransform->sizeDelta().x, fHeight});
}

SLOT_DECLARE(ChatContentFit, "ChatContentFit") {
    c.base<engine::Component>()
        .field<&ChatContentFit::textBg>("textBg")
        .field<&ChatContentFit::mText>("mText")
        .field<&ChatContentFit::fHeight>("fHeight")
        .method<&ChatContentFit::DoFit>("DoFit");
}
