// Makes a rich-text label beat when its text changes: at every position whose character
// changed, the old glyph rises and fades out while the new one rises from below into place.
// It lays out nothing itself: it snapshots the label's quads after each regeneration and,
// as the label's geometry source, rewrites the label's buffers from its snapshots every time
// the label is drawn.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "engine/text/RichText.h"
#include "host/text/RichTextMeshInfo.h"

namespace TextBeat {

class RichTextBeat : public engine::Component, public engine::GeometrySource {
    SLOT_CLASS(RichTextBeat)
public:
    float fAlphaTime = 0.4f;
    float fAniHeight = 100;

    RichTextMeshInfo lastInput;      // per position, the glyph shown before its transition
    RichTextMeshInfo Input;          // per position, the glyph shown or rolled towards
    RichTextMeshInfo mWillFillInput; // the label's latest layout, not yet taken in
    std::vector<float> mWorldAniBeginTimeList;
    std::vector<bool> mWorldisPlayingAniList;
    std::vector<int> mVisibleCharacterList1, mVisibleCharacterList2;
    engine::Ref<engine::RichText> mText;
    static constexpr int oneSize = 4;

    void ON_TEXT_CHANGED(engine::RichText* obj);
    void PlayAni();

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFirstFrame() override;
    void onDestroyed() override;
    void emitFor(engine::Renderer& renderer, engine::DrawSink& sink) override;

private:
    using MeshInfo = RichTextMeshInfo::MeshInfo;
    using CharacterInfo = RichTextMeshInfo::CharacterInfo;

    float now() const;
    bool finished(int p, float now) const { return fAlphaTime < now - mWorldAniBeginTimeList[size_t(p)]; }
    float progress(int p, float now) const;
    void ReSizeWorldAniBeginTimeList(const RichTextMeshInfo& a, const RichTextMeshInfo& b);
    void resetCursors();
    void FillLastInput(float now);
    void FillInput(float now);
    void InitUV2ScaleY(RichTextMeshInfo& info);
    void UpdateMesh();
    // Takes the label's buffers as the pending layout; `sameText` when the label regenerated
    // for another reason (colour, size, rectangle): then every position takes its new quad.
    void takeLayout(bool sameText);
    // Glyph UVs of both kept snapshots looked up again in the font's grown atlas.
    void refreshUVs(RichTextMeshInfo& info);
    void emitQuad(const MeshInfo& from, int quad, int material, float dy, float alpha);
    void subscribe();
    void unsubscribe();

    int listener_ = 0;
    uint64_t seenBuild_ = 0, seenAtlas_ = 0;
    bool retake_ = false;
    float scaleY_ = 1;  // world y-scale, read once per pass
    // What the buffers were last rebuilt for: a draw at the same moment of the same layout
    // (the change's own pass, another camera) finds them as it would make them.
    struct Played {
        float time = -1, alphaTime = 0, height = 0, scaleY = 0;
        uint64_t build = 0;
        bool any = false;
        bool operator==(const Played&) const = default;
    } played_;
    Played current(float t) const;
};

}  // namespace TextBeat
