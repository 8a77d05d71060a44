// A world rich-text member of a rect mask group: its own copy of the font material clips to the
// group's rectangle expressed in the label's local space.
#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Value.h"
#include "engine/text/RichText.h"
#include "host/render/mask/CustomerRectMaskGroupChildren.h"

class CustomerRichTextMasked : public CustomerRectMaskGroupChildren {
    SLOT_CLASS(CustomerRichTextMasked)
public:
    glm::vec4 mLastClipVector4{0.0f};
    engine::Rect mLastTextRect;
    engine::Ref<engine::RichText> mText;
    std::shared_ptr<engine::Material> m_Material;

    bool orInit() const override { return bool(mText); }
    void UpdateMaskGroupClipRect() override;

    void onCreated() override;
    void onFirstFrame() override;
    void onLateUpdate() override;

private:
    void assignMaterial();
};
