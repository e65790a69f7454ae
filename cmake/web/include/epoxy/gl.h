#pragma once
// The web build's stand-in for libepoxy: the browser's WebGL 2 context is
// OpenGL ES 3.0, whose functions emscripten links directly.

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
