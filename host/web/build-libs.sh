#!/usr/bin/env bash
# Builds the libraries the web front end links (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, freetype, Box2D)
# for WebAssembly from Debian's own source packages, into PREFIX (static .a files and headers). Emscripten's
# ports download at build time, which this machine cannot do, so the libraries are linked by path.
#
# usage: build-libs.sh WORKDIR PREFIX
# PREFIX/.stamp holds the versions it was built from: a prefix with the same stamp is kept as it is.
set -euo pipefail

work=$1
prefix=$2
jobs=${JOBS:-3}

# The bookworm versions; the security archive has newer sources for some, but not always their files.
packages=(libsdl2=2.26.5+dfsg-1 libsdl2-image=2.6.3+dfsg-1 libsdl2-ttf=2.20.1+dfsg-2
          libsdl2-mixer=2.6.2+dfsg-2 freetype=2.12.1+dfsg-5+deb12u4 box2d=2.4.1-3)
here=$(cd "$(dirname "$0")" && pwd)
# Size first: a phone fetches the program over its link. Link-time optimisation goes through to our code.
opt=(-Oz -flto)
stamp="${packages[*]} build-libs 3 $(cksum <"$here/ftmodule.inc")"
if [[ -f $prefix/.stamp && "$(cat "$prefix/.stamp")" == "$stamp" ]]; then
    echo "web libraries: cached in $prefix"
    exit 0
fi

src=$work/src
mkdir -p "$src"
cd "$src"
for p in "${packages[@]}"; do
    name=${p%%=*}
    version=${p#*=}
    upstream=${version%-*}
    if ! compgen -G "$src/$name-${upstream}" >/dev/null; then
        echo "web libraries: fetching the source of $name $version"
        apt-get source -qq "$p" >/dev/null
    fi
done

rm -rf "$prefix"
mkdir -p "$prefix/lib" "$prefix/include/SDL2"
obj=$work/obj
rm -rf "$obj"
mkdir -p "$obj"

# Compiles the C files given after `--` with the flags before it into PREFIX/lib/lib<name>.a.
compile_lib() {
    local name=$1
    shift
    local flags=()
    while [[ $1 != -- ]]; do
        flags+=("$1")
        shift
    done
    shift
    mkdir -p "$obj/$name"
    printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
        'f="$1"; shift; o="$0/$(echo "$f" | tr / _).o"; emcc "$@" -c "$f" -o "$o"' \
        "$obj/$name" {} "${opt[@]}" "${flags[@]}"
    emar rcs "$prefix/lib/lib$name.a" "$obj/$name"/*.o
}

echo "web libraries: SDL2"
sdl=$src/libsdl2-2.26.5+dfsg
# SDL2's own configure spends minutes on try-compiles; its shipped Emscripten config header says it all.
sdl_files=()
for dir in . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file \
           filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten libm loadso/dlopen locale \
           locale/emscripten misc misc/emscripten power power/emscripten render render/opengles2 \
           render/software sensor sensor/dummy stdlib thread thread/generic timer timer/unix video \
           video/emscripten video/yuv2rgb; do
    for f in "$sdl/src/$dir"/*.c; do sdl_files+=("$f"); done
done
sdl_files+=("$sdl/src/joystick/controller_type.c")
# We draw with GL ourselves: SDL's own 2D renderer stays out. SDL's own text conversions (UTF-8, -16, -32)
# are all we need, not the C library's iconv with its tables of every legacy encoding (150 KB).
sed -i '/#define HAVE_ICONV/d' "$sdl/include/SDL_config_emscripten.h"
compile_lib SDL2 -I"$sdl/include" -I"$sdl/src" -DSDL_RENDER_DISABLED=1 -Wno-everything -- "${sdl_files[@]}"
cp "$sdl"/include/*.h "$prefix/include/SDL2/"

echo "web libraries: freetype"
ft=$src/freetype-2.12.1+dfsg
cp "$here/ftmodule.inc" "$ft/include/freetype/config/ftmodule.h"
emcmake cmake -S "$ft" -B "$obj/freetype-build" -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="${opt[*]}" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON >/dev/null
cmake --build "$obj/freetype-build" -j"$jobs" >/dev/null
cmake --install "$obj/freetype-build" >/dev/null

echo "web libraries: SDL2_image"
img=$src/libsdl2-image-2.6.3+dfsg
compile_lib SDL2_image -I"$prefix/include/SDL2" -DUSE_STBIMAGE -DLOAD_PNG -DLOAD_JPG -Wno-everything -- \
    "$img"/IMG*.c
cp "$img/SDL_image.h" "$prefix/include/SDL2/"

echo "web libraries: SDL2_ttf"
ttf=$src/libsdl2-ttf-2.20.1+dfsg
compile_lib SDL2_ttf -I"$prefix/include/SDL2" -I"$prefix/include/freetype2" -DTTF_USE_HARFBUZZ=0 \
    -Wno-everything -- "$ttf/SDL_ttf.c"
cp "$ttf/SDL_ttf.h" "$prefix/include/SDL2/"

echo "web libraries: SDL2_mixer"
mix=$src/libsdl2-mixer-2.6.2+dfsg
compile_lib SDL2_mixer -I"$prefix/include/SDL2" -I"$mix/include" -I"$mix/src" -I"$mix/src/codecs" \
    -DMUSIC_MP3_DRMP3 -DMUSIC_WAV -Wno-everything -- "$mix"/src/*.c "$mix"/src/codecs/*.c
cp "$mix/include/SDL_mixer.h" "$prefix/include/SDL2/"

echo "web libraries: Box2D"
b2=$src/box2d-2.4.1
emcmake cmake -S "$b2" -B "$obj/box2d-build" -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_CXX_FLAGS="${opt[*]}" \
    -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF >/dev/null
cmake --build "$obj/box2d-build" -j"$jobs" >/dev/null
cmake --install "$obj/box2d-build" >/dev/null

rm -rf "$obj"
echo "$stamp" >"$prefix/.stamp"
echo "web libraries: built into $prefix"
