// Raw image geometry.
#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Draws a texture, or plain white when none is set, over the base graphic's geometry with its UVs
// replaced by the corners of uvRect.
const ClassInfo& RawImage::staticClass() {
    static const ClassInfo& c = ClassBuilder<RawImage>("RawImage")
                                    .base<Graphic>()
                                    .field("texture", &RawImage::texture)
                                    .field("uvRect", &RawImage::uvRect)
                                    .done();
    return c;
}
SLOT_REGISTER(RawImage);

Texture* RawImage::mainTexture() const { return texture ? texture.get() : Texture::white().get(); }

void RawImage::buildGeometry(SpriteGeometry& out) const {
    // The base must run first, as its UVs are then overwritten in corner order: bottom left, top
    // left, top right, bottom right.
    Graphic::buildGeometry(out);
    const Rect& u = uvRect;
    out.uvs = {{u.x, u.y}, {u.x, u.y + u.height}, {u.x + u.width, u.y + u.height}, {u.x + u.width, u.y}};
}

}  // namespace engine
