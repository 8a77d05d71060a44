// A UI image seen only through a UI-image slice mask; the regions go into its material.
#pragma once
#include "host/render/mask/BaseUISoftSliceMasked.h"

class CustomerUIImageForSliceMask : public BaseUISoftSliceMasked {
    SLOT_CLASS(CustomerUIImageForSliceMask)
public:
    std::shared_ptr<engine::Material> m_CommonMat;  // shared by images that author it
    std::shared_ptr<engine::Material> mMat;
    engine::Ref<engine::Image> mImage;

    void onFirstFrame() override;
    void onLateUpdate() override;

private:
    void writeMaterial();
};
