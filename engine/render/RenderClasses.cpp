// Registration of the render, particle, UI, text and sound classes.
#include "engine/render/RenderClasses.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Camera.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "engine/text/TextMesh.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VideoPlayer.h"

namespace engine {

// Calls staticClass() on one class after another for the effect of the call and drops the returned
// references. Where the description is built in a function-local static, as Renderer's is, running
// this again builds nothing twice. A class added to the list needs its declaration from the
// includes above, though one header may bring in several: Sprite and Graphic have no include of
// their own name.
void registerRenderClasses() {
    Shader::staticClass();
    Material::staticClass();
    Sprite::staticClass();
    SpriteAtlas::staticClass();
    Mesh::staticClass();
    AudioClip::staticClass();
    Camera::staticClass();
    // The first call assembles Renderer's field table, with accessors for the sorting layer and
    // the shared material. Those accessors receive the Renderer as an argument, so no instance has
    // to exist yet.
    Renderer::staticClass();
    SpriteRenderer::staticClass();
    MeshFilter::staticClass();
    MeshRenderer::staticClass();
    ParticleSystem::staticClass();
    ParticleSystemRenderer::staticClass();
    RectTransform::staticClass();
    Canvas::staticClass();
    Graphic::staticClass();
    Image::staticClass();
    RawImage::staticClass();
    Text::staticClass();
    Button::staticClass();
    RectMask::staticClass();
    ScrollRect::staticClass();
    VideoPlayer::staticClass();
    Font::staticClass();
    TextSpriteSheet::staticClass();
    TextMesh::staticClass();
    RichText::staticClass();
    AnimationClip::staticClass();
    AnimationPlayer::staticClass();
    SkeletonData::staticClass();
    SkeletonAtlasAsset::staticClass();
    SkeletonAnimation::staticClass();
    SkeletonGraphic::staticClass();
    SkeletonAnimator::staticClass();
}

}  // namespace engine
