// Head icons (avatars): built-in pictures from the "global" bundle, or pictures downloaded by
// URL or social-network user id and kept for the rest of the run.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture.h"
#include "host/base/SingleTonComponent.h"

class HeadIconManager : public SingleTonComponent<HeadIconManager> {
    SLOT_CLASS(HeadIconManager)
public:
    using FinishEvent = std::function<void(engine::Texture*)>;

    // Avatar string exactly as requested → downloaded texture. Built-in avatars are not kept.
    std::map<std::string, std::shared_ptr<engine::Texture>> mCacheTexDic;
    // Profile picture root of the social network ("profilePictureRoot" setting unless set).
    std::string mProfilePictureRoot;

    void Init() {}
    // Resolves `avatarUrl` to a texture and reports it (or none) to `mFinishEvent` when given.
    engine::Routine AsyncRequestOrUpdateHeadIcon(std::string avatarUrl, FinishEvent mFinishEvent);

    // The address a non-built-in avatar is fetched from: the string itself when it holds a
    // URL scheme, else root + the user id (percent-encoded) + "/picture?width=128&height=128".
    static std::string GetRequestAddress(std::string_view avatarUrl, std::string_view profilePictureRoot);

private:
    std::string profileRoot() const;
};
