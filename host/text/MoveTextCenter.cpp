// The marquee: a decision when the text changed, then a scroll each frame between two limits
// worked out from the window, the label's width and its alignment.
#include "host/text/MoveTextCenter.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/text/RichText.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "luabind/Declare.h"

// Scrolls a label that is at least as wide as its mask. SetUp runs once, finds the label and gives
// it the window's size and centred anchors. After that, onUpdate watches the text if bAutoRun is
// set, lets Judge decide whether to move and between which limits, and advances the position.
// ReBuild links the two by putting the label back and requesting a new decision.
void MoveTextCenter::SetUp() {
    if (bInit) return;
    engine::SceneObject* o = sceneObject();
    if (!o) return;
    // Set before the transform is checked, so a missing transform is not looked for again.
    bInit = true;
    mText = o->getComponent<engine::Text>();
    mRichText = o->getComponent<engine::RichText>();
    mRectTransform = o->getComponent<engine::RectTransform>();
    if (!mRectTransform) return;
    if (parentMaskNode)
        if (auto* window = parentMaskNode->sceneObject()->getComponent<engine::RectTransform>())
            mRectTransform->setSizeDelta(window->sizeDelta());
    // The anchors are set before oriPos is read, so ReBuild restores a position measured against
    // them.
    mRectTransform->setAnchorMin({0.5f, 0.5f});
    mRectTransform->setAnchorMax({0.5f, 0.5f});
    oriPos = mRectTransform->anchoredPosition();
}

const std::string& MoveTextCenter::LabelText() const {
    static const std::string none;
    if (mText) return mText->text;
    if (mRichText) return mRichText->text;
    return none;
}

// The position is reset first because Judge takes the current one as the start of the scroll.
void MoveTextCenter::ReBuild() {
    if (mRectTransform) mRectTransform->setAnchoredPosition(oriPos);
    isMove = false;
    bReJudgeMove = true;
}

void MoveTextCenter::onUpdate() {
    if (!bInit) SetUp();
    if (bAutoRun && LabelText() != LastTextStr) {
        ReBuild();
        LastTextStr = LabelText();
    }
    if (bReJudgeMove) Judge();
    if (isMove && mRectTransform) {
        const engine::World* w = world();
        offsetVec.x -= scrollSpeed * float(w ? w->time().deltaTime : 0.0);
        mRectTransform->setAnchoredPosition({offsetVec.x, offsetVec.y});
        if (offsetVec.x <= fMinPos) offsetVec.x = fMaxPos;  // shows on the next frame
    }
}

void MoveTextCenter::Judge() {
    // Both flags drop before the early returns, so a label that fits stays still until the next
    // ReBuild.
    isMove = false;
    bReJudgeMove = false;
    if (!parentMaskNode || !mRectTransform) return;
    const auto* window = parentMaskNode->sceneObject()->getComponent<engine::RectTransform>();
    if (!window) return;
    const float M = window->rect().width;
    const float P = mText ? mText->preferredWidth() : mRichText ? mRichText->preferredWidth() : 0.0f;
    if (M > P) return;
    nAlignmentType = 0;
    if (mText) {
        const auto a = mText->alignment;
        if (a == engine::TextAnchor::UpperLeft || a == engine::TextAnchor::MiddleLeft || a == engine::TextAnchor::LowerLeft)
            nAlignmentType = 1;
        else if (a == engine::TextAnchor::UpperRight || a == engine::TextAnchor::MiddleRight ||
                 a == engine::TextAnchor::LowerRight)
            nAlignmentType = 2;
    } else if (mRichText) {
        if (mRichText->alignment == engine::Left) nAlignmentType = 1;
        else if (mRichText->alignment == engine::Right) nAlignmentType = 2;
    }
    // The label's box is as wide as the window, so the limits are where the text has just left on
    // either side. With M = 200 and P = 300, left-aligned runs from 200 to -300, right-aligned
    // from 300 to -200, centred from 250 to -250.
    if (nAlignmentType == 2) fMinPos = -M, fMaxPos = P;
    else if (nAlignmentType == 1) fMinPos = -P, fMaxPos = M;
    else fMinPos = -(M + P) / 2, fMaxPos = (M + P) / 2;
    const glm::vec2 at = mRectTransform->anchoredPosition();
    offsetVec = {at.x, at.y, 0};
    isMove = true;
}

SLOT_DECLARE(MoveTextCenter, "MoveTextCenter") {
    c.base<engine::Component>()
        .field<&MoveTextCenter::bAutoRun>("bAutoRun")
        .field<&MoveTextCenter::parentMaskNode>("parentMaskNode")
        .field<&MoveTextCenter::scrollSpeed>("scrollSpeed")
        .method<&MoveTextCenter::ReBuild>("ReBuild");
}
