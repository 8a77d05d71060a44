// Group clip values.
#include "host/render/mask/GroupClipValues.h"

#include "engine/render/Material.h"
#include "host/render/mask/CustomerRectMaskGroup.h"

namespace mask {

// Writes a mask group's rectangle and its switch into a sheet; without a group only the switch
// changes, and a rectangle written earlier stays in the sheet.
template <class Sheet>
void WriteGroupClip(Sheet& s, const CustomerRectMaskGroup* group) {
    if (group) {
        const engine::Rect& m = group->mMaskRect;
        s.setVector("_ClipGroupRect", {m.x, m.y, m.width, m.height});
        s.setFloat("bUseGroupMask", 1);
    } else {
        s.setFloat("bUseGroupMask", 0);
    }
}

// The template body is visible in this file only, so another sheet type needs its own
// instantiation here to link.
template void WriteGroupClip(engine::PropertySheet&, const CustomerRectMaskGroup*);
template void WriteGroupClip(engine::Material&, const CustomerRectMaskGroup*);

}  // namespace mask
