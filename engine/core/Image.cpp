/*
 * Turns PNG or JPEG bytes into premultiplied RGBA pixels, and straight RGBA pixels back into a
 * PNG. Decoding goes through gates in a fixed order: signature, claimed size, a walk over the
 * chunks or segments, and only then the SDL_image decoder, which reads through a bounded in-memory
 * stream. The result is copied into a tightly packed buffer, premultiplied, and box-filtered down
 * when a side is too long for a texture. Encoding collects the PNG in a vector first and touches
 * the file only once that has succeeded. Failures are reported as text, with an empty string
 * standing for success.
 */
#include "engine/core/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/FileUtils.h"

namespace eng {

namespace {

// The size test comes first because std::equal would otherwise run past the end of a shorter
// buffer.
bool isPng(const std::vector<uint8_t>& b) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::equal(sig, sig + 8, b.begin());
}
bool isJpeg(const std::vector<uint8_t>& b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// Reads a big-endian pair with no bounds check: the caller makes sure that i + 1 is inside the
// data.
unsigned be16(const std::vector<uint8_t>& b, size_t i) { return static_cast<unsigned>(b[i] << 8 | b[i + 1]); }

uint32_t be32(const std::vector<uint8_t>& b, size_t i) {
    return static_cast<uint32_t>(b[i]) << 24 | static_cast<uint32_t>(b[i + 1]) << 16 |
           static_cast<uint32_t>(b[i + 2]) << 8 | b[i + 3];
}

// A PNG is whole when its chunks, each inside the data, lead from IHDR to IEND. The decoder reads a cut
// chunk from whatever its buffer last held, and a cut ancillary chunk then repeats for ever.
std::string pngDefect(const std::vector<uint8_t>& b) {
    // Starts after the signature. The caller has already matched those 8 bytes, so `b.size() - at`
    // cannot wrap here.
    size_t at = 8;
    bool first = true;
    // 12 bytes is the smallest chunk: a 4-byte length, a 4-byte type and a 4-byte checksum around
    // no data.
    while (b.size() - at >= 12) {
        const uint32_t length = be32(b, at);
        const bool ihdr =
            std::equal(b.begin() + static_cast<long>(at) + 4, b.begin() + static_cast<long>(at) + 8, "IHDR");
        if (first && !ihdr) return "the picture does not start with its header chunk";
        first = false;
        // The loop condition makes the subtraction non-negative, and comparing this way round
        // avoids adding a huge length to `at`. With 57 bytes and `at` at 8, up to 37 data bytes
        // fit, so a 13-byte header chunk passes and `at` becomes 33.
        if (length > 0x7fffffffu || length > b.size() - at - 12) break;
        if (std::equal(b.begin() + static_cast<long>(at) + 4, b.begin() + static_cast<long>(at) + 8, "IEND"))
            return {};
        at += 12 + length;
    }
    return "the data ends early: the picture is truncated";
}

// A JPEG is whole when its segments, each inside the data, lead from the start marker through the scans to
// the end-of-image marker.
std::string jpegDefect(const std::vector<uint8_t>& b) {
    // Skips the two bytes of the start marker, which isJpeg has matched.
    size_t i = 2;
    while (i + 1 < b.size()) {
        if (b[i] != 0xFF) return "the picture's markers are broken";
        const uint8_t marker = b[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9) return {};
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // markers without a length
            i += 2;
            continue;
        }
        // The two length bytes at i + 2 and i + 3 must exist before be16 reads them.
        if (i + 3 >= b.size()) break;
        const size_t length = be16(b, i + 2);
        // The length counts its own two bytes but not the marker, so less than 2 is impossible. A
        // segment at 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
        if (length < 2 || length > b.size() - i - 2) break;
        i += 2 + length;
        // Only a start-of-scan segment is followed by data without a length. The scan below leaves
        // `i` on the next marker's 0xFF, or near the end of the data, where the outer loop stops
        // and reports truncation.
        if (marker != 0xDA) continue;
        // Entropy-coded data follows a scan header, up to the next marker that is not a stuffed zero or a
        // restart.
        while (i + 1 < b.size() && !(b[i] == 0xFF && b[i + 1] != 0 && (b[i + 1] < 0xD0 || b[i + 1] > 0xD7)))
            ++i;
    }
    return "the data ends early: the picture is truncated";
}

// Memory the decoder reads through. Past the end it reads zeros, never what its buffer held before: a
// decoder that ignores a short read then meets a chunk or marker that is no such thing and stops.
struct BoundedReader {
    // Borrowed, not owned: the bytes must outlive the stream.
    const uint8_t* data;
    // `at` stays within 0 and `size`, which is what lets boundedRead subtract the two without
    // wrapping.
    size_t size, at = 0;
};

// The whole request is filled, but only whole items backed by real data are counted. Asking for
// 100 single bytes with 30 left copies 30, zeroes 70 and returns 30.
size_t boundedRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    auto* r = static_cast<BoundedReader*>(rw->hidden.unknown.data1);
    if (size == 0 || count == 0) return 0;
    const size_t want = size * count;
    const size_t have = std::min(want, r->size - r->at);
    std::copy(r->data + r->at, r->data + r->at + have, static_cast<uint8_t*>(out));
    std::fill(static_cast<uint8_t*>(out) + have, static_cast<uint8_t*>(out) + want, uint8_t{0});
    r->at += have;
    return have / size;
}

// Seeking exactly to the end is allowed. A target outside the data returns SDL's error value of -1
// and leaves the position as it was.
Sint64 boundedSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* r = static_cast<BoundedReader*>(rw->hidden.unknown.data1);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(r->at) : Sint64(r->size);
    const Sint64 to = base + offset;
    if (to < 0 || to > Sint64(r->size)) return SDL_SetError("seek outside the picture");
    r->at = static_cast<size_t>(to);
    return to;
}

Sint64 boundedSize(SDL_RWops* rw) {
    return Sint64(static_cast<BoundedReader*>(rw->hidden.unknown.data1)->size);
}
size_t noWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }
// Frees just the stream object. The BoundedReader is a local of decodeImage and the bytes belong
// to that function's caller.
int boundedClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// Box-filters a premultiplied image down so that neither side exceeds `maxSide`.
Image shrinkToFit(const Image& src, int maxSide) {
    // Rounds the division up, so the longer side is sure to fit. For 6000 x 3000 and a limit of
    // 4096 this gives (6000 + 4095) / 4096 = 2, hence 3000 x 1500.
    const int factor = (std::max(src.width, src.height) + maxSide - 1) / maxSide;
    if (factor <= 1) return src;
    Image out;
    out.width = std::max(1, src.width / factor);
    out.height = std::max(1, src.height / factor);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                // Averaging needs premultiplied input: a fully transparent pixel then adds nothing
                // to the colour sums and cannot tint the edges of a shape.
                unsigned sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += src.pixels[((static_cast<size_t>(y) * factor + dy) * src.width + x * factor +
                                           dx) *
                                              4 +
                                          c];
                // The mean is rounded down: with a factor of 2, samples 10, 20, 30 and 41 add up
                // to 101 and give 25.
                out.pixels[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<uint8_t>(sum / static_cast<unsigned>(factor * factor));
            }
    return out;
}

} // namespace

// The two walkers start past the signature without checking it, so they may be called only after
// the matching test here.
std::string pictureDefect(const std::vector<uint8_t>& bytes) {
    if (isPng(bytes)) return pngDefect(bytes);
    if (isJpeg(bytes)) return jpegDefect(bytes);
    return "not a PNG or JPEG picture";
}

// `width` and `height` are left untouched when the result is false.
bool pictureSize(const std::vector<uint8_t>& b, int& width, int& height) {
    if (isPng(b)) {
        // The signature, chunk length and chunk type take 16 bytes; width and height follow as 4
        // bytes each, ending at 24.
        if (b.size() < 24) return false;
        auto be32 = [&](size_t i) {
            return static_cast<uint32_t>(b[i]) << 24 | static_cast<uint32_t>(b[i + 1]) << 16 |
                   static_cast<uint32_t>(b[i + 2]) << 8 | b[i + 3];
        };
        const uint32_t w = be32(16), h = be32(20);
        // Clamped rather than cast, since a claim of 0x80000000 would turn negative as an int and
        // slip under the caller's upper limit.
        width = w > 0x7fffffffu ? 0x7fffffff : static_cast<int>(w);
        height = h > 0x7fffffffu ? 0x7fffffff : static_cast<int>(h);
        return true;
    }
    if (isJpeg(b)) {
        // Walk the markers to the first start-of-frame.
        size_t i = 2;
        while (i + 9 < b.size()) {
            if (b[i] != 0xFF) return false;
            const uint8_t marker = b[i + 1];
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            // 0xC4, 0xC8 and 0xCC lie in the same range but are not frame headers, so their bytes
            // must not be read as a size.
            const bool sof =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                // Past the marker come two length bytes and one precision byte, which puts the
                // height at i + 5 and the width at i + 7.
                height = static_cast<int>(be16(b, i + 5));
                width = static_cast<int>(be16(b, i + 7));
                return true;
            }
            if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;
                continue;
            }
            i += 2 + be16(b, i + 2);
        }
    }
    return false;
}

Image decodeImage(const std::vector<uint8_t>& bytes, std::string* error) {
    Image img;
    if (bytes.empty()) {
        if (error) *error = "no data";
        return img;
    }
    // Only these two have their size checked below; the decoder would take other formats (a BMP header can
    // claim 40000 x 40000 as well) and allocate for them first.
    if (!isPng(bytes) && !isJpeg(bytes)) {
        if (error) *error = "not a PNG or JPEG picture";
        return img;
    }
    int claimedW = 0, claimedH = 0;
    // Tested before pictureDefect, so a picture that is both too large and cut short is reported
    // as too large.
    if (pictureSize(bytes, claimedW, claimedH) &&
        (claimedW > kMaxPictureSide || claimedH > kMaxPictureSide)) {
        if (error)
            *error = "claims " + std::to_string(claimedW) + " x " + std::to_string(claimedH) +
                     " pixels, more than " + std::to_string(kMaxPictureSide) + " a side";
        return img;
    }
    if (const std::string defect = pictureDefect(bytes); !defect.empty()) {
        if (error) *error = defect;
        return img;
    }
    // Lives on the stack, which is enough because the stream over it is closed before IMG_Load_RW
    // returns.
    BoundedReader reader{bytes.data(), bytes.size()};
    SDL_RWops* rw = SDL_AllocRW();
    if (rw) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->size = boundedSize;
        rw->seek = boundedSeek;
        rw->read = boundedRead;
        rw->write = noWrite;
        rw->close = boundedClose;
        rw->hidden.unknown.data1 = &reader;
    }
    // The 1 hands the stream over: SDL_image closes it on success and on failure alike, so it must
    // not be freed here. A failed allocation falls into the same error branch below.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return img;
    }
    // RGBA32 means the byte order R, G, B, A in memory on any endianness, which the indexing below
    // relies on.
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
        // Surface rows may be padded, so the source steps by `pitch` while the destination rows
        // are packed at width * 4.
        const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        uint8_t* dst = img.pixels.data() + static_cast<size_t>(y) * img.width * 4;
        for (int x = 0; x < img.width; ++x) {
            unsigned a = src[x * 4 + 3];
            // A red of 200 at alpha 128 becomes 25600 / 255 = 100. Alpha 255 leaves the colour as
            // it is, and alpha 0 makes it black.
            dst[x * 4 + 0] = static_cast<uint8_t>(src[x * 4 + 0] * a / 255);
            dst[x * 4 + 1] = static_cast<uint8_t>(src[x * 4 + 1] * a / 255);
            dst[x * 4 + 2] = static_cast<uint8_t>(src[x * 4 + 2] * a / 255);
            dst[x * 4 + 3] = static_cast<uint8_t>(a);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // Must come after premultiplying, as shrinkToFit averages the channels independently.
    if (img.width > kMaxTextureSide || img.height > kMaxTextureSide) img = shrinkToFit(img, kMaxTextureSide);
    return img;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& straightRgba,
              std::string* why) {
    std::string reason;
    // The signs are checked before the cast to size_t. A 2 x 2 picture needs 16 bytes; surplus
    // bytes are ignored.
    if (width <= 0 || height <= 0 || straightRgba.size() < static_cast<size_t>(width) * height * 4) {
        reason = "no picture to write";
    } else if (SDL_Surface* s =
                   SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(straightRgba.data()), width,
                                                      height, 32, width * 4, SDL_PIXELFORMAT_RGBA32)) {
        // Encoded in memory first: the encoder does not check its writes, the file is written by us.
        std::vector<uint8_t> png;
        SDL_RWops* rw = SDL_AllocRW();
        if (rw) {
            rw->type = SDL_RWOPS_UNKNOWN;
            rw->size = [](SDL_RWops* r) {
                return Sint64(static_cast<std::vector<uint8_t>*>(r->hidden.unknown.data1)->size());
            };
            rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
                // Only telling where it is: the encoder writes straight through.
                auto* out = static_cast<std::vector<uint8_t>*>(r->hidden.unknown.data1);
                // Everything is appended, so the current position and the end are the same and
                // both equal the vector's size.
                if (offset == 0 && whence != RW_SEEK_SET) return Sint64(out->size());
                return SDL_SetError("the picture is written straight through");
            };
            rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
            rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t count) -> size_t {
                auto* out = static_cast<std::vector<uint8_t>*>(r->hidden.unknown.data1);
                const auto* from = static_cast<const uint8_t*>(data);
                out->insert(out->end(), from, from + size * count);
                return count;
            };
            rw->close = [](SDL_RWops* r) {
                SDL_FreeRW(r);
                return 0;
            };
            rw->hidden.unknown.data1 = &png;
        }
        // The 1 makes the encoder close the stream, so `png` has to outlive this call. The empty
        // test catches an encoder that reports success without having written anything.
        if (!rw || IMG_SavePNG_RW(s, rw, 1) != 0 || png.empty())
            reason = std::string("cannot encode the picture: ") + SDL_GetError();
        // The surface only borrowed the caller's pixels, so freeing it leaves `straightRgba`
        // alone.
        SDL_FreeSurface(s);
        // An encoding failure skips this, leaving any existing file at `path` untouched. A write
        // failure is noticed through `reason`, not through the return value.
        if (reason.empty()) writeFileReplacing(path, png, &reason);
    } else {
        reason = SDL_GetError();
    }
    // Also assigned on success, when it clears whatever the caller's string held.
    if (why) *why = reason;
    return reason.empty();
}

} // namespace eng
