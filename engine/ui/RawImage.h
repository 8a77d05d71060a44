// A UI image of a whole texture (or a part of it through the UV rect).
#pragma once
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
    SLOT_CLASS(RawImage)
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    Texture* mainTexture() const override;
    void buildGeometry(SpriteGeometry& out) const override;
};

}  // namespace engine
