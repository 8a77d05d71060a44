// Rolls a whole number up to a new value over a given time and shows it with digits grouped
// in threes, on the first label kind of its object (UI text, text mesh, rich text).
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
class TextMesh;
class RichText;
}  // namespace engine

class NumberAddAni : public engine::Component {
    SLOT_CLASS(NumberAddAni)
public:
    int64_t nTargetNumber = 0;
    int64_t nAddNumber = 0;
    float fBeginUpdateTime = 0;
    float fDuringTime = 0;
    bool bUpdate = false;

    void ChangeTo(int64_t nTarget, float fDuringTime);
    void End(int64_t nTarget);
    // "N0": grouped in threes with ',' and a leading minus; 0 is the empty string.
    static void Format(int64_t n, std::string& out);

    void onFirstFrame() override;
    void onUpdate() override { Step(); }

private:
    void FindLabels();
    void Step();
    void Show(int64_t n);
    float now() const;

    engine::Ref<engine::Text> mUIText;
    engine::Ref<engine::TextMesh> mTextMesh;
    engine::Ref<engine::RichText> mRichText;   // world
    engine::Ref<engine::RichText> mRichTextUI;
    bool found_ = false;
    std::string shown_;
};
