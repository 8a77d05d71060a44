// Turns a label wider than its clipping parent into a horizontal marquee: it scrolls left and
// jumps back to the far side once it has left the window.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
class RichText;
class RectMask;
class RectTransform;
}  // namespace engine

class MoveTextCenter : public engine::Component {
    SLOT_CLASS(MoveTextCenter)
public:
    bool bAutoRun = false;
    engine::Ref<engine::RectMask> parentMaskNode;
    // Units per second. Kept at what templates were made with; content sets its own.
    float scrollSpeed = 0.05f;
    int nAlignmentType = 0;  // 0 centred, 1 left, 2 right
    bool isMove = false;
    bool bReJudgeMove = false;
    float fMinPos = 0, fMaxPos = 0;
    glm::vec3 offsetVec{0};
    engine::Ref<engine::RectTransform> mRectTransform;
    glm::vec2 oriPos{0};
    bool bInit = false;
    engine::Ref<engine::Text> mText;
    engine::Ref<engine::RichText> mRichText;
    std::string LastTextStr;

    void ReBuild();

    void onFirstFrame() override { SetUp(); }
    void onUpdate() override;

private:
    void SetUp();
    void Judge();
    const std::string& LabelText() const;
};
