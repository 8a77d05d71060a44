// Named asset lists for the scripts.
#include "host/assets/CommonResSerialization.h"
#include "luabind/Declare.h"

engine::Sprite* CommonResSerialization::GetSpriteByAtlas(std::string_view atlasName, std::string_view spriteName) const {
    const engine::SpriteAtlas* atlas = GetAtlas(atlasName);
    return atlas ? atlas->getSprite(spriteName) : nullptr;
}

// The lists hold their assets; scripts read and replace them whole.
SLOT_DECLARE(CommonResSerialization, "CommonResSerialization") {
    c.base<engine::Component>()
        .field<&CommonResSerialization::m_TemplateList>("m_TemplateList")
        .field<&CommonResSerialization::m_AtlasList>("m_AtlasList")
        .field<&CommonResSerialization::m_SpriteList>("m_SpriteList")
        .field<&CommonResSerialization::m_TextureList>("m_TextureList")
        .field<&CommonResSerialization::m_AudoClipList>("m_AudoClipList")
        .field<&CommonResSerialization::m_ShaderList>("m_ShaderList")
        .field<&CommonResSerialization::m_MaterialList>("m_MaterialList")
        .method<&CommonResSerialization::FindTemplate>("FindTemplate")
        .method<&CommonResSerialization::FindSprite>("FindSprite")
        .method<&CommonResSerialization::FindTexture>("FindTexture")
        .method<&CommonResSerialization::FindAudioClip>("FindAudioClip")
        .method<&CommonResSerialization::FindShader>("FindShader")
        .method<&CommonResSerialization::FindMaterial>("FindMaterial")
        .method<&CommonResSerialization::GetAtlas>("GetAtlas")
        .method<&CommonResSerialization::GetSpriteByAtlas>("GetSpriteByAtlas");
}
