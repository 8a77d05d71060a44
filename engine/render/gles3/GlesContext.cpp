// Headless EGL context creation.
#include "engine/render/gles3/GlesContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace engine::gles3 {

namespace {
// Holds the outcome of the single attempt, so later callers get the same answer and the same
// reason without touching EGL again.
struct State {
    bool tried = false;
    bool ok = false;
    std::string why;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

State& state() {
    static State s;
    return s;
}

// Each step needs the result of the one before it, so the first failure stores its reason and
// stops.
bool make(State& s) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        s.why = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    s.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (s.display == EGL_NO_DISPLAY) {
        s.why = "no surfaceless EGL display";
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(s.display, &major, &minor)) {
        s.why = "eglInitialize failed";
        return false;
    }
    const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                              EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be tested as well.
    if (!eglChooseConfig(s.display, attribs, &config, 1, &count) || count < 1) {
        s.why = "no EGL config for OpenGL ES 3 with RGBA8";
        return false;
    }
    // eglCreateContext makes a context for whichever API is bound on this thread at that moment.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        s.why = "eglBindAPI(OpenGL ES) failed";
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttribs);
    if (s.context == EGL_NO_CONTEXT) {
        s.why = "eglCreateContext(OpenGL ES 3) failed";
        return false;
    }
    // With no surface there is no default framebuffer to draw to, so users of this context must
    // bind a framebuffer object of their own.
    if (!eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) {
        s.why = "eglMakeCurrent without a surface failed";
        return false;
    }
    return true;
}
}  // namespace

bool EnsureContext(std::string* why) {
    State& s = state();
    if (!s.tried) {
        // Set before the attempt, so a failure is remembered and not retried.
        s.tried = true;
        s.ok = make(s);
    }
    if (!s.ok && why) *why = s.why;
    return s.ok;
}

}  // namespace engine::gles3
