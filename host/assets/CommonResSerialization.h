// Mixed named asset lists for the scripts: template objects, sprites and atlases, textures,
// sound clips, shaders and materials, each found by its exact name.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "engine/scene/TemplateLoader.h"

// The first entry that is present and whose name equals `name` exactly; empty slots skipped.
template <class T>
T* FindByName(const std::vector<std::shared_ptr<T>>& list, std::string_view name) {
    for (const auto& e : list)
        if (e && !e->destroyed() && e->name() == name) return e.get();
    return nullptr;
}

// The same lookup giving the list's own shared entry (what the scripts receive, so they can
// hand it on to fields that hold their assets).
template <class T>
std::shared_ptr<T> FindSharedByName(const std::vector<std::shared_ptr<T>>& list, std::string_view name) {
    for (const auto& e : list)
        if (e && !e->destroyed() && e->name() == name) return e;
    return nullptr;
}

class CommonResSerialization : public engine::Component {
    SLOT_CLASS(CommonResSerialization)
public:
    std::vector<std::shared_ptr<engine::Template>> m_TemplateList;
    std::vector<std::shared_ptr<engine::SpriteAtlas>> m_AtlasList;
    std::vector<std::shared_ptr<engine::Sprite>> m_SpriteList;
    std::vector<std::shared_ptr<engine::Texture>> m_TextureList;
    std::vector<std::shared_ptr<engine::AudioClip>> m_AudoClipList;
    std::vector<std::shared_ptr<engine::Shader>> m_ShaderList;
    std::vector<std::shared_ptr<engine::Material>> m_MaterialList;

    engine::Template* FindTemplate(std::string_view name) const { return FindByName(m_TemplateList, name); }
    engine::Sprite* FindSprite(std::string_view name) const { return FindByName(m_SpriteList, name); }
    engine::Texture* FindTexture(std::string_view name) const { return FindByName(m_TextureList, name); }
    engine::AudioClip* FindAudioClip(std::string_view name) const { return FindByName(m_AudoClipList, name); }
    engine::Shader* FindShader(std::string_view name) const { return FindByName(m_ShaderList, name); }
    engine::Material* FindMaterial(std::string_view name) const { return FindByName(m_MaterialList, name); }
    engine::SpriteAtlas* GetAtlas(std::string_view atlasName) const { return FindByName(m_AtlasList, atlasName); }
    engine::Sprite* GetSpriteByAtlas(std::string_view atlasName, std::string_view spriteName) const;
};
