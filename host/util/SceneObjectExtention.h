// Scene-object helpers the components and scripts share: deep child search, alpha setting and
// a rectangle-overlap test on screen.
#pragma once
#include <string_view>

namespace engine {
class Camera;
class Graphic;
class RichText;
class RectTransform;
class Transform;
}  // namespace engine

class SceneObjectExtention {
public:
    // Direct lookup of a name or relative path first, then each child's subtree in child order,
    // depth first. None for a missing parent.
    static engine::Transform* FindDeepChild(engine::Transform* aParent, std::string_view aName);
    // Keeps the colour and replaces only its alpha (UI images, raw images and UI texts).
    static void SetAlpha(engine::Graphic* image, float alpha);
    static void SetTextAlpha(engine::RichText* text, float alpha);  // scripts call it SetAlpha too
    // Whether `mRectTransform1`'s position, or else one of its corners (bottom left, top left,
    // top right, bottom right), seen through `mCamera`, lies inside the root's rect taken
    // without a camera (world x, y as screen pixels). False when any of them is missing.
    static bool orContainRectTransform(engine::RectTransform* mRootRectTransform, engine::RectTransform* mRectTransform1,
                                       engine::Camera* mCamera);
};
