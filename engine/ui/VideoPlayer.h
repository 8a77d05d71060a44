// A video player's settings: where it draws (camera or render texture) and its play state.
// Frames are not decoded.
#pragma once
#include <string>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Camera;
class RenderTexture;

enum class VideoRenderMode { CameraFarPlane = 0, CameraNearPlane = 1, RenderTexture = 2 };

class VideoPlayer : public Component {
    SLOT_CLASS(VideoPlayer)
public:
    std::string url;
    VideoRenderMode renderMode = VideoRenderMode::CameraFarPlane;
    Ref<Camera> targetCamera;
    Ref<RenderTexture> targetTexture;
    bool isLooping = false;
    bool playOnCreate = true;

    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

private:
    bool playing_ = false;
};

}  // namespace engine
