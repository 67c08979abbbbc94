#pragma once
// The GL entry points of this module: libepoxy's loader for OpenGL 3.3 core on the desktop, the
// browser's WebGL 2 (OpenGL ES 3.0) in the browser build. Code written against both uses only
// what ES 3.0 has (no geometry shaders, no polygon modes).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
