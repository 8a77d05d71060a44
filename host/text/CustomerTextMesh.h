// A single-line world label of our own: the string laid out into one mesh of glyph quads,
// scaled by a character size, aligned on the object's origin, optionally shrunk to a width.
// Its buffers only grow; a rebuild tells its listeners (the beat) through
// mProperityChangedEvent.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Listener.h"
#include "engine/core/Object.h"
#include "engine/text/Font.h"

namespace engine {
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

class CustomerTextMesh : public engine::Component {
    SLOT_CLASS(CustomerTextMesh)
public:
    std::string m_Text;
    glm::u8vec4 m_Color{255, 255, 255, 255};
    std::shared_ptr<engine::Font> m_Font;
    int mTextAlignment = 1;  // 0 left, 1 centre, 2 right
    float m_OffsetY = 0;
    float m_CharacterSize = 1;
    bool m_AutoSize = false;
    float m_AutoSizeMaxWidth = 0;
    float m_AutoSizeMaxSize = 1;

    engine::Ref<engine::MeshFilter> mMeshFilter;
    engine::Ref<engine::MeshRenderer> mMeshRenderer;
    std::shared_ptr<engine::Mesh> m_Mesh;

    int vertexCount = 0;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uvs0;
    std::vector<glm::u8vec4> colors32;
    std::vector<int> triangles;

    // Raised at the end of every rebuild; entries are called in the order added. Host code adds
    // by function and removes by the id it got; scripts add and remove by the Lua function
    // (its identity: the same function twice is one entry).
    struct ChangedEvent {
        struct Entry {
            int id = 0;
            std::function<void()> f;
            engine::ListenerIdentity who;  // empty for host entries
        };
        std::vector<Entry> list;
        int next = 1;
        int add(std::function<void()> f, engine::ListenerIdentity who = {}) {
            if (who.target || who.function)
                for (const Entry& e : list)
                    if (e.who == who) return e.id;
            list.push_back({next, std::move(f), who});
            return next++;
        }
        void remove(int id) { std::erase_if(list, [id](const Entry& e) { return e.id == id; }); }
        void remove(engine::ListenerIdentity who) { std::erase_if(list, [&](const Entry& e) { return e.who == who; }); }
        void clear() { list.clear(); }
    } mProperityChangedEvent;

    const std::string& text() const { return m_Text; }
    void setText(const std::string& s);
    glm::vec4 color() const { return glm::vec4(m_Color) / 255.0f; }
    void setColor(glm::vec4 c);
    float characterSize() const { return m_CharacterSize; }
    void setCharacterSize(float s) { m_CharacterSize = s; }
    const std::shared_ptr<engine::Font>& font() const { return m_Font; }
    engine::Mesh* mesh() const { return m_Mesh.get(); }
    int alignment() const { return mTextAlignment; }

    void Init();
    void UpdateMesh();
    void ForceUpdateMesh() { UpdateMesh(); }
    void ResetMeshSize(int fSize);
    void ClearUnusedVertices();
    // The vertices, UVs and colours in use go to the mesh; bounds recomputed.
    void UploadMesh();
    // The atlas version the mesh's UVs were taken at (0 before the first rebuild).
    uint64_t builtAtlasVersion() const { return builtAtlas_; }
    // Sum of the advances of the characters the font has glyphs for, in font units.
    float TextWidth() const;
    // Calls `f(codePoint, glyph)` for each character the font has a glyph for, in order.
    template <class F>
    void ForEachGlyph(F&& f) const;

    // The smallest of the vertex, UV and colour buffers: scripts may write each of them.
    size_t bufferCapacity() const { return std::min({vertices.size(), uvs0.size(), colors32.size()}); }

    void onCreated() override { Init(); }
    // The callbacks go with the component (a Lua one would otherwise stay referenced).
    void onDestroyed() override { mProperityChangedEvent.clear(); }
    void onEnabled() override { UpdateMesh(); }
    // A grown atlas moves the UVs the mesh was built with.
    void onLateUpdate() override;

private:
    const engine::Material* fontMaterialSet_ = nullptr;  // what the last rebuild gave the renderer
    uint64_t builtAtlas_ = 0;
};

template <class F>
void CustomerTextMesh::ForEachGlyph(F&& f) const {
    if (!m_Font) return;
    engine::CharacterInfo ci;
    for (size_t i = 0; i < m_Text.size();) {
        const uint32_t cp = engine::Font::nextCodePoint(m_Text, i);
        if (!m_Font->hasCharacter(cp) || !m_Font->getCharacterInfo(cp, ci)) continue;
        f(cp, ci);
    }
}
