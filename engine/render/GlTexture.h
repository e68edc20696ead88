#pragma once
// An empty RGBA texture to render into: linear filtering, clamped edges. Needs a current GL ES 2 context.

#include <GLES2/gl2.h>

namespace eng {

GLuint createRenderTargetTexture(int width, int height);

} // namespace eng
