// Rolling numbers: linear in time in single precision, exact at the end.
#include "host/text/NumberAddAni.h"

#include <algorithm>
#include <cfloat>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/text/RichText.h"
#include "engine/text/TextMesh.h"
#include "engine/ui/Text.h"
#include "luabind/Declare.h"

// Shows a number with thousands separators and can count it up to a new target. ChangeTo stores
// the target, the distance and the start time; Step works backwards from the target by the share
// of time left, and Show writes the result to the label. nTargetNumber holds the final value from
// the start of a roll, not the number on display.
float NumberAddAni::now() const {
    const engine::World* w = world();
    return w ? float(w->time().time) : 0.0f;
}

// found_ stays false without a scene object, so the next Show searches again.
void NumberAddAni::FindLabels() {
    engine::SceneObject* o = sceneObject();
    if (!o) return;
    found_ = true;
    mUIText = o->getComponent<engine::Text>();
    mTextMesh = o->getComponent<engine::TextMesh>();
    mRichText = {};
    mRichTextUI = {};
    for (engine::RichText* r : o->getComponents<engine::RichText>()) {
        if (r->isUI && !mRichTextUI) mRichTextUI = r;
        if (!r->isUI && !mRichText) mRichText = r;
    }
}

// Zero gives an empty string. Digits are collected from the last to the first, then written in
// reverse with a comma wherever a multiple of three remains: 1234567 becomes 1,234,567.
void NumberAddAni::Format(int64_t n, std::string& out) {
    out.clear();
    if (n == 0) return;
    char digits[24];
    int k = 0;
    // Through the unsigned magnitude: the smallest int64 has no positive twin.
    uint64_t m = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    while (m > 0) {
        digits[k++] = char('0' + m % 10);
        m /= 10;
    }
    if (n < 0) out.push_back('-');
    for (int i = k - 1; i >= 0; --i) {
        out.push_back(digits[i]);
        if (i > 0 && i % 3 == 0) out.push_back(',');
    }
}

void NumberAddAni::Show(int64_t n) {
    if (!found_) FindLabels();
    Format(n, shown_);
    // One label is written, the first kind found in this order.
    if (mUIText) mUIText->text = shown_;
    else if (mTextMesh) mTextMesh->text = shown_;
    else if (mRichText) mRichText->text = shown_;
    else if (mRichTextUI) mRichTextUI->text = shown_;
}

// A roll still running is cut short at its target, and the new one starts from there. Only
// increases roll; a lower or equal target, or a duration near zero, is shown at once.
void NumberAddAni::ChangeTo(int64_t nTarget, float during) {
    Show(nTargetNumber);
    bUpdate = false;
    int64_t distance = 0;
    // A distance beyond 64 bits (from far below zero to far above) jumps instead of wrapping.
    if (nTargetNumber < nTarget && during > FLT_EPSILON && !__builtin_sub_overflow(nTarget, nTargetNumber, &distance)) {
        nAddNumber = distance;
        nTargetNumber = nTarget;
        fBeginUpdateTime = now();
        fDuringTime = during;
        bUpdate = true;
        return;
    }
    nTargetNumber = nTarget;
    Show(nTargetNumber);
}

void NumberAddAni::End(int64_t nTarget) {
    nTargetNumber = nTarget;
    Show(nTargetNumber);
    bUpdate = false;
}

void NumberAddAni::onFirstFrame() {
    FindLabels();
    if (bUpdate) Step();
    else Show(nTargetNumber);
}

void NumberAddAni::Step() {
    if (!bUpdate) return;
    const float elapsed = now() - fBeginUpdateTime;
    if (elapsed <= fDuringTime) {
        const float left = std::clamp(1.0f - elapsed / fDuringTime, 0.0f, 1.0f);
        // With target 1500, distance 500 and a quarter of the time gone, this shows 1500 - 0.75 *
        // 500 = 1125. Floats cannot hold every integer above 16,777,216, so the last Show below
        // uses the integer itself.
        Show(int64_t(float(nTargetNumber) - left * float(nAddNumber)));
        return;
    }
    Show(nTargetNumber);
    bUpdate = false;
}

SLOT_DECLARE(NumberAddAni, "NumberAddAni") {
    c.base<engine::Component>()
        .field<&NumberAddAni::nTargetNumber>("nTargetNumber")
        .field<&NumberAddAni::nAddNumber>("nAddNumber")
        .field<&NumberAddAni::fBeginUpdateTime>("fBeginUpdateTime")
        .field<&NumberAddAni::fDuringTime>("fDuringTime")
        .field<&NumberAddAni::bUpdate>("bUpdate")
        .method<&NumberAddAni::ChangeTo>("ChangeTo")
        .params({"nTarget", "fDuringTime"})
        .method<&NumberAddAni::End>("End")
        .params({"nTarget"});
}
