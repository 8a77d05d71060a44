// The process's one headless EGL context (surfaceless display, pbuffer-capable config,
// OpenGL ES 3), made on first use and kept current on the thread that made it. It is never
// terminated: the driver's unload leaks and a second context buys nothing headless.
#pragma once
#include <string>

namespace engine::gles3 {

// Whether a context is current after the call; `why` says why not (asked once, remembered).
bool EnsureContext(std::string* why);

}  // namespace engine::gles3
