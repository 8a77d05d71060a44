// Named asset lists for the scripts.
#include "host/assets/CommonResSerialization.h"
#include "luabind/Declare.h"

// Serves named assets from the component's lists to C++ callers and to scripts through parallel
// lookups. C++ callers get plain pointers that the lists keep alive, while scripts get the lists'
// shared entries. A sprite in an atlas takes two steps, first the atlas by name and then the
// sprite inside it, and a miss at either step gives null.
engine::Sprite* CommonResSerialization::GetSpriteByAtlas(std::string_view atlasName, std::string_view spriteName) const {
    const engine::SpriteAtlas* atlas = GetAtlas(atlasName);
    return atlas ? atlas->getSprite(spriteName) : nullptr;
}

// The lists hold their assets; scripts read and replace them whole.
using S = CommonResSerialization;

// Each lookup is bound as a lambda over FindSharedByName instead of the member of the same name,
// because the members return plain pointers that carry no ownership a script could pass on.
SLOT_DECLARE(CommonResSerialization, "CommonResSerialization") {
    c.base<engine::Component>()
        .field<&CommonResSerialization::m_TemplateList>("m_TemplateList")
        .field<&CommonResSerialization::m_AtlasList>("m_AtlasList")
        .field<&CommonResSerialization::m_SpriteList>("m_SpriteList")
        .field<&CommonResSerialization::m_TextureList>("m_TextureList")
        .field<&CommonResSerialization::m_AudoClipList>("m_AudoClipList")
        .field<&CommonResSerialization::m_ShaderList>("m_ShaderList")
        .field<&CommonResSerialization::m_MaterialList>("m_MaterialList")
        .method("FindTemplate", [](const S& s, std::string_view n) { return FindSharedByName(s.m_TemplateList, n); })
        .params({"name"})
        .method("FindSprite", [](const S& s, std::string_view n) { return FindSharedByName(s.m_SpriteList, n); })
        .params({"name"})
        .method("FindTexture", [](const S& s, std::string_view n) { return FindSharedByName(s.m_TextureList, n); })
        .params({"name"})
        .method("FindAudioClip", [](const S& s, std::string_view n) { return FindSharedByName(s.m_AudoClipList, n); })
        .params({"name"})
        .method("FindShader", [](const S& s, std::string_view n) { return FindSharedByName(s.m_ShaderList, n); })
        .params({"name"})
        .method("FindMaterial", [](const S& s, std::string_view n) { return FindSharedByName(s.m_MaterialList, n); })
        .params({"name"})
        .method("GetAtlas", [](const S& s, std::string_view n) { return FindSharedByName(s.m_AtlasList, n); })
        .params({"name"})
        .method("GetSpriteByAtlas", [](const S& s, std::string_view atlasName, std::string_view spriteName) {
            // Searches the atlas's own sprite list, since getSprite gives only a plain pointer;
            // destroyed atlases and sprites are skipped like empty slots.
            auto atlas = FindSharedByName(s.m_AtlasList, atlasName);
            return atlas ? FindSharedByName(atlas->sprites, spriteName) : nullptr;
        })
        .params({"atlasName", "spriteName"});
}
