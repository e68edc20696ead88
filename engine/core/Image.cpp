#include "engine/core/Image.h"

#include <SDL.h>
#include <SDL_image.h>

namespace eng {

Image decodeImage(const std::vector<uint8_t>& bytes, std::string* error) {
    Image img;
    if (bytes.empty()) {
        if (error) *error = "no data";
        return img;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return img;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return img;
    }
    img.width = rgba->w;
    img.height = rgba->h;
    img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        uint8_t* dst = img.pixels.data() + static_cast<size_t>(y) * img.width * 4;
        for (int x = 0; x < img.width; ++x) {
            unsigned a = src[x * 4 + 3];
            dst[x * 4 + 0] = static_cast<uint8_t>(src[x * 4 + 0] * a / 255);
            dst[x * 4 + 1] = static_cast<uint8_t>(src[x * 4 + 1] * a / 255);
            dst[x * 4 + 2] = static_cast<uint8_t>(src[x * 4 + 2] * a / 255);
            dst[x * 4 + 3] = static_cast<uint8_t>(a);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& straightRgba) {
    if (width <= 0 || height <= 0 || straightRgba.size() < static_cast<size_t>(width) * height * 4)
        return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(straightRgba.data()), width,
                                                        height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

} // namespace eng
