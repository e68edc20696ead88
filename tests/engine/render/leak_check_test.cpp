// The leak check still sees our own leaks that pass through SDL: only the video initialisation of the
// system libraries is excused (lsan_suppressions.cpp).

#include <gtest/gtest.h>

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

namespace {

__attribute__((noinline)) void forgetASurface() {
    SDL_Surface* volatile surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    surface = nullptr; // the only pointer is gone
}

TEST(LeakCheckTest, AForgottenSdlSurfaceIsReported) {
    EXPECT_EXIT(
        {
            forgetASurface();
            _exit(__lsan_do_recoverable_leak_check() ? 3 : 0);
        },
        ::testing::ExitedWithCode(3), "detected memory leaks[^$]*libSDL2");
}

} // namespace
#else
TEST(LeakCheckTest, AForgottenSdlSurfaceIsReported) {
    GTEST_SKIP() << "only the sanitizer build checks leaks";
}
#endif
