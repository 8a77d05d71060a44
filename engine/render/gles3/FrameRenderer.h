// The drawing backend seen from the engine: a world joins it as a system, and what the
// collection step (DrawCollector) finds for each camera is drawn into an offscreen frame that
// can be read back. No GL types here.
//
// Drawing order inside one camera (the render system's list): render queue, then sorting
// layer, then sorting order, then farther first (distance along the view axis), then the
// order the renderers were registered (world rich-text labels are renderers like the rest);
// then the canvases drawn with that camera. Screen-space overlay canvases are drawn last,
// over every camera, canvas by canvas in sorting order and each in hierarchy order (graphics
// and UI rich-text labels alike).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

struct FrameStats {
    int drawCalls = 0;
    int batches = 0;
    int vertices = 0;
    int programsCompiled = 0;  // over the whole run
    double drawSeconds = 0;    // wall time of the last frame's drawing calls (CPU side, no wait)
    // Of it, the wall time inside the GL calls that do the driver's work (clears, buffer
    // uploads, draw calls, blits): on a software rasteriser, vertex shading and binning.
    double driverSeconds = 0;
    int textures = 0;          // textures uploaded and still alive, after the last frame
    int programs = 0;          // shader variants kept for shaders still alive, after the last frame
    int warnedMaterials = 0;   // materials still alive with a warning on record, after the last frame
};

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    // Joins the world's frame: every camera is drawn from then on.
    virtual void attach(World& world) = 0;
    virtual void detach() = 0;
    virtual void resize(int width, int height) = 0;
    // The last finished frame, rows top to bottom, RGBA8.
    virtual bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    virtual const FrameStats& stats() const = 0;
    // Waits until the GPU finished what was asked of it; the seconds waited.
    virtual double finish() = 0;
};

// The OpenGL ES 3 backend on a headless EGL context; none (and `why` set) when no context
// can be made here.
std::unique_ptr<FrameRenderer> MakeGlesRenderer(int width, int height, std::string* why);

// Writes the last finished frame as a PNG file; false and `error` set on failure.
bool WriteFramePng(FrameRenderer& renderer, const std::string& path, std::string* error);

}  // namespace engine
