# The libraries of the web build as imported targets under the names the desktop's packages give them,
# so the engine links the same way on both. TENGAMES_WEB_PREFIX is what host/web/build-libs.sh built.
set(TENGAMES_WEB_PREFIX "" CACHE PATH "Prefix holding the libraries built for the web")
if(NOT EXISTS "${TENGAMES_WEB_PREFIX}/lib/libSDL2.a")
    message(FATAL_ERROR "no web libraries in '${TENGAMES_WEB_PREFIX}': run host/web/build-libs.sh (make web)")
endif()

function(tg_web_library target archive)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        IMPORTED_LOCATION "${TENGAMES_WEB_PREFIX}/lib/${archive}"
        INTERFACE_INCLUDE_DIRECTORIES "${TENGAMES_WEB_PREFIX}/include/SDL2;${TENGAMES_WEB_PREFIX}/include")
    if(ARGN)
        set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
    endif()
endfunction()

tg_web_library(tg_web_freetype libfreetype.a)
tg_web_library(SDL2::SDL2 libSDL2.a)
tg_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
tg_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 tg_web_freetype)
tg_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
tg_web_library(box2d::box2d libbox2d.a)
# GL ES 2 comes with Emscripten (WebGL 1); SDL's audio and threads need nothing more.
add_library(PkgConfig::GLES2 INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
