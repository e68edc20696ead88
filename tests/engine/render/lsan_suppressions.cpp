// The GL driver and SDL's video initialisation keep allocations until exit by design; they are not ours to
// free. Only those frames are named: a leak of ours that merely passes through SDL (a surface we forget to
// free) is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:_dri.so\n"
           "leak:libLLVM\n"
           "leak:SDL_VideoInit\n"
           "leak:SDL_GL_LoadLibrary\n"
           "leak:SDL_GL_CreateContext\n"
           "leak:SDL_CreateWindow\n";
}
