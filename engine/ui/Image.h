// A UI image: a sprite drawn simple, sliced, tiled or filled over its rect. Sprite borders
// count in canvas units at 100 sprite pixels per unit, as sprites drawn in the world do.
#pragma once
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };

class Image : public Graphic {
    SLOT_CLASS(Image)
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    bool fillOrigin = false;  // false: from the left or bottom; true: from the right or top
    bool preserveAspect = false;

    Texture* mainTexture() const override;
    void buildGeometry(SpriteGeometry& out) const override;
    // The sprite's size in canvas units (100 pixels per unit), or 0.
    glm::vec2 preferredSize() const;
};

}  // namespace engine
