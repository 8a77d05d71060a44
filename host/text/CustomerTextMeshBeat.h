// The beat of the custom text mesh: changed positions roll, the old glyph up and out, the new
// one up from below. A change of character size, or of length by more than two, rolls the
// whole text once every running transition has ended; a smaller length change of a centred or
// right-aligned text waits for the same moment, then re-places every position.
#pragma once
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "host/text/CustomerTextMeshMeshInfo.h"

class CustomerTextMesh;

namespace TextBeat {

class CustomerTextMeshBeat : public engine::Component {
    SLOT_CLASS(CustomerTextMeshBeat)
public:
    float fAlphaTime = 0.4f;
    float fAniHeightScale = 1;

    CustomerTextMeshMeshInfo lastInput, Input, mWillFillInput;
    std::vector<float> mWorldAniBeginTimeList;
    std::vector<bool> mWorldisPlayingAniList;
    engine::Ref<CustomerTextMesh> mText;
    float lastCharacterSize = 0;
    bool bRefreshAllCharacter = false;
    bool bWillRefreshAllCharacter = false;
    bool bForceChangeOffsetXMeshInfo = false;

    void ON_TEXT_CHANGED();
    void PlayAni();

    void onCreated() override;
    void onFirstFrame() override;
    void onLateUpdate() override { PlayAni(); }
    void onDestroyed() override;

private:
    float now() const;
    bool finished(int p, float t) const { return fAlphaTime < t - mWorldAniBeginTimeList[size_t(p)]; }
    float progress(int p, float t) const;
    void ReSizeWorldAniBeginTimeList(int a, int b);
    void CheckRefreshAllCharacter();
    void FillLastInput(float t);
    void FillInput(float t);
    void UpdateMesh();
    void refreshUVs(CustomerTextMeshMeshInfo& info);
    void emitQuad(const CustomerTextMeshMeshInfo& from, int quad, float dy, float alpha);

    int listener_ = 0;
    uint64_t seenAtlas_ = 0;
};

}  // namespace TextBeat
