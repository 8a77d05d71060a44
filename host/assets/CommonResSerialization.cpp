// Named asset lists for the scripts.
#include "host/assets/CommonResSerialization.h"
#include "luabind/Luabind.h"

const engine::ClassInfo& CommonResSerialization::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<CommonResSerialization>("CommonResSerialization").base<engine::Component>().done();
    return c;
}

engine::Sprite* CommonResSerialization::GetSpriteByAtlas(std::string_view atlasName, std::string_view spriteName) const {
    const engine::SpriteAtlas* atlas = GetAtlas(atlasName);
    return atlas ? atlas->getSprite(spriteName) : nullptr;
}

void ExportCommonResSerialization(luabind::Exporter& ex) {
    using S = CommonResSerialization;
    ex.cls<S>()
        .base<engine::Component>()
        .property("m_TemplateList", [](const S& s) { return s.m_TemplateList; }, [](S& s, std::vector<std::shared_ptr<engine::Template>> v) { s.m_TemplateList = std::move(v); })
        .property("m_AtlasList", [](const S& s) { return s.m_AtlasList; }, [](S& s, std::vector<std::shared_ptr<engine::SpriteAtlas>> v) { s.m_AtlasList = std::move(v); })
        .property("m_SpriteList", [](const S& s) { return s.m_SpriteList; }, [](S& s, std::vector<std::shared_ptr<engine::Sprite>> v) { s.m_SpriteList = std::move(v); })
        .property("m_TextureList", [](const S& s) { return s.m_TextureList; }, [](S& s, std::vector<std::shared_ptr<engine::Texture>> v) { s.m_TextureList = std::move(v); })
        .property("m_AudoClipList", [](const S& s) { return s.m_AudoClipList; }, [](S& s, std::vector<std::shared_ptr<engine::AudioClip>> v) { s.m_AudoClipList = std::move(v); })
        .property("m_ShaderList", [](const S& s) { return s.m_ShaderList; }, [](S& s, std::vector<std::shared_ptr<engine::Shader>> v) { s.m_ShaderList = std::move(v); })
        .property("m_MaterialList", [](const S& s) { return s.m_MaterialList; }, [](S& s, std::vector<std::shared_ptr<engine::Material>> v) { s.m_MaterialList = std::move(v); })
        .method("FindTemplate", [](const S& s, const std::string& n) { return s.FindTemplate(n); })
        .method("FindSprite", [](const S& s, const std::string& n) { return s.FindSprite(n); })
        .method("FindTexture", [](const S& s, const std::string& n) { return s.FindTexture(n); })
        .method("FindAudioClip", [](const S& s, const std::string& n) { return s.FindAudioClip(n); })
        .method("FindShader", [](const S& s, const std::string& n) { return s.FindShader(n); })
        .method("FindMaterial", [](const S& s, const std::string& n) { return s.FindMaterial(n); })
        .method("GetAtlas", [](const S& s, const std::string& n) { return s.GetAtlas(n); })
        .method("GetSpriteByAtlas", [](const S& s, const std::string& a, const std::string& n) { return s.GetSpriteByAtlas(a, n); });
}
