// The slice-masked UI image: the regions under the material's own names.
#include "host/render/mask/CustomerUIImageForSliceMask.h"

#include "engine/core/SceneObject.h"
#include "host/render/mask/MaskMaterials.h"
#include "luabind/Declare.h"

// Feeds a slice mask's regions to a UI image through the values of its material. The first frame
// takes the image on the same object, settles on a material and fills it before the image receives
// it. Each late update runs UpdateMask and then writes the material again, a step that changes
// nothing while the values stay the same.
SLOT_DECLARE(CustomerUIImageForSliceMask, "CustomerUIImageForSliceMask") {
    c.base<BaseUISoftSliceMasked>()
        .field<&CustomerUIImageForSliceMask::m_CommonMat>("m_CommonMat")
        .field<&CustomerUIImageForSliceMask::mMat>("mMat")
        .field<&CustomerUIImageForSliceMask::mImage>("mImage");
}

void CustomerUIImageForSliceMask::onFirstFrame() {
    auto* image = sceneObject()->getComponent<engine::Image>();
    if (!image) return;
    mImage.reset(image);
    // An authored material is used as it stands, not copied, so images that share it also share
    // the regions written into it.
    mMat = m_CommonMat ? m_CommonMat : mask::NewMaterial("Customer/CustomerUIImageSliceMasked");
    UpdateMask();
    writeMaterial();
    image->setMaterial(mMat);
}

void CustomerUIImageForSliceMask::onLateUpdate() {
    if (!mImage || !mMat) return;
    UpdateMask();
    writeMaterial();
}

void CustomerUIImageForSliceMask::writeMaterial() {
    const mask::SliceMaskLists l{&uvScaleOffsetList, &_ClipRectList, &_TiledCountList, nSliceCount, nTiledSliceCount};
    mask::WriteSliceValues(mMat->values(), l, m_mask ? m_mask->mainTexture() : maskTexture(), mask::kUIImageNames);
}
