// A snapshot of a custom text mesh: quad k is vertices 4k … 4k + 3 and belongs to character k.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "host/text/InterfaceCanRecycleObj.h"

namespace TextBeat {

class CustomerTextMeshMeshInfo {
public:
    class CharacterInfo : public InterfaceCanRecycleObj {
    public:
        uint32_t character = 0;  // the code point (one per glyph of the text)
        bool isVisible = true;
        float characterSize = 0;
        void Clear() override {}
    };

    CustomerTextMeshMeshInfo() = default;
    CustomerTextMeshMeshInfo(const CustomerTextMeshMeshInfo&) = delete;
    CustomerTextMeshMeshInfo& operator=(const CustomerTextMeshMeshInfo&) = delete;
    ~CustomerTextMeshMeshInfo() { Clear(); }

    std::vector<CharacterInfo*> mCharacterList;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uvs0;
    std::vector<glm::u8vec4> colors32;
    std::vector<int> triangles;  // never filled

    int characterCount() const { return int(mCharacterList.size()); }
    void ReplaceQuad(int nBeginVertex, const CustomerTextMeshMeshInfo& OtherMeshInfo, int nOhterBeginVertex);
    void AddQuad(const CustomerTextMeshMeshInfo& OtherMeshInfo, int nOhterBeginVertex);
    void InsertQuadAt(int nBeginVertex, const CustomerTextMeshMeshInfo& OtherMeshInfo, int nOhterBeginVertex);
    void RemoveQuadAt(int nBeginVertex);
    void ReplaceCharacter(int nIndex, const CharacterInfo& OtherCharacterInfo);
    void AddCharacter(const CharacterInfo& OtherCharacterInfo);
    void RemoveCharacter(int nIndex);
    void Clear();
};

}  // namespace TextBeat
