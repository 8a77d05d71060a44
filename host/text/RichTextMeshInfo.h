// A snapshot of a rich-text label's glyph quads: one MeshInfo per material (its quads four
// vertices at a time, in the order of the characters that use it) and one CharacterInfo per
// character. Parts come from the TextBeat pools and go back to them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "host/text/InterfaceCanRecycleObj.h"

namespace TextBeat {

class RichTextMeshInfo : public InterfaceCanRecycleObj {
public:
    class MeshInfo : public InterfaceCanRecycleObj {
    public:
        std::vector<glm::vec3> vertices;
        std::vector<glm::vec3> normals;
        std::vector<glm::vec4> tangents;
        std::vector<glm::vec2> uvs0;
        std::vector<glm::vec2> uvs2;
        std::vector<glm::u8vec4> colors32;
        std::vector<int> triangles;  // never filled
        std::vector<float> uvs2ScaleY;

        int quadCount() const { return int(vertices.size() / 4); }
        void ReplaceQuad(int nBeginVertex, const MeshInfo& OtherMeshInfo, int nOhterBeginVertex);
        void AddQuad(const MeshInfo& OtherMeshInfo, int nOhterBeginVertex);
        void InsertQuadAt(int nBeginVertex, const MeshInfo& OtherMeshInfo, int nOhterBeginVertex);
        void RemoveQuadAt(int nBeginVertex);
        void Clear() override;
    };

    class CharacterInfo : public InterfaceCanRecycleObj {
    public:
        uint16_t character = 0;
        int materialReferenceIndex = 0;
        bool isVisible = false;
        // The whole character drawn (beyond U+FFFF on the high surrogate): a glyph's UVs are
        // looked up again by it when the font's atlas grows.
        uint32_t codePoint = 0;

        void ReplaceCharacter(const CharacterInfo& OtherCharacterInfo);
        void Clear() override {}
    };

    RichTextMeshInfo() = default;
    RichTextMeshInfo(const RichTextMeshInfo&) = delete;
    RichTextMeshInfo& operator=(const RichTextMeshInfo&) = delete;
    ~RichTextMeshInfo() override { Clear(); }

    std::vector<MeshInfo*> mListMeshInfo;
    std::vector<CharacterInfo*> mListCharacterInfo;

    int characterCount() const { return int(mListCharacterInfo.size()); }
    // Recycles every part into its pool and empties both lists.
    void Clear() override;
    void RemoveCharacter(int index);
    // Appends a pooled copy of `c`.
    void AddCharacter(const CharacterInfo& c);
    // Pooled mesh infos until there is one per material.
    void EnsureMaterials(int count);
};

}  // namespace TextBeat
