// The GL driver and SDL's video layer keep allocations until exit by design; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:_dri.so\n"
           "leak:libLLVM\n"
           "leak:libSDL2\n";
}
