/*
 * Turns UTF-8 text into line-broken blocks: it measures them, draws them as white RGBA pixels, or
 * reports how far their ink reaches. The public functions share one path: take the font mutex,
 * round the size to whole pixels, fetch a handle through font(), then use splitLines(),
 * textWidth() and lineSkip() on it. Because measuring and drawing use the same helpers, they break
 * lines alike at equal pixel sizes. Without a usable font, measuring falls back to estimates while
 * drawing returns an empty image. releaseFonts() closes the handles and empties the cache they
 * came from.
 */
#include "engine/core/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// Held for the whole of a public call, not just the lookup, because releaseFonts() would otherwise
// close a handle still in use. It is not recursive, so the public functions here must not call one
// another while holding it.
std::mutex g_fontMutex;
// Never destroyed: the open fonts stay reachable until the process ends (closing them during static
// destruction could run after the font library is gone).
auto& g_fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>();
auto& g_brokenFonts = *new std::set<std::string>(); // fonts that failed to draw, reported once
// Keyed by file without the size, so opening a second size does not read the entire file again.
auto& g_wholeFonts = *new std::set<std::string>();  // font files checked whole
// A file that failed its check or its opening is refused here without another try or log line,
// until releaseFonts() clears the set.
auto& g_missingFonts = *new std::set<std::string>();

// Starts the library on first need; after a failure the next call tries again.
bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        ENG_LOGE("font", "cannot start the font library: %s", TTF_GetError());
        return false;
    }
    return true;
}

// A font file whose table directory points past its end was cut short: FreeType would open it and then
// draw nothing, silently.
bool fontIsWhole(const std::string& path, std::string& why) {
    const std::vector<uint8_t> d = FileUtils::getInstance().getDataFromFile(path);
    // The header takes 12 bytes, and the reads below index without checks of their own, so this
    // test must come first.
    if (d.size() < 12) {
        why = "too short to be a font";
        return false;
    }
    auto be16 = [&](size_t i) { return static_cast<uint32_t>(d[i] << 8 | d[i + 1]); };
    auto be32 = [&](size_t i) { return be16(i) << 16 | be16(i + 2); };
    const uint32_t tables = be16(4);
    // Each table has a 16-byte record after the header: 10 tables need 12 + 160 = 172 bytes.
    // Passing this test keeps the record reads in the loop within the data.
    if (12 + 16 * static_cast<size_t>(tables) > d.size()) {
        why = "truncated in its table directory";
        return false;
    }
    for (uint32_t t = 0; t < tables; ++t) {
        const size_t rec = 12 + 16 * static_cast<size_t>(t);
        // Offset plus length is added in 64 bits; in 32 bits 0xFFFFFFF0 + 0x20 would wrap to 0x10
        // and pass as inside the file.
        const uint64_t end = static_cast<uint64_t>(be32(rec + 8)) + be32(rec + 12);
        if (end > d.size()) {
            why = "truncated: a table runs past the end of the file";
            return false;
        }
    }
    return true;
}

// Caller holds g_fontMutex.
TTF_Font* font(const std::string& file, int pixelSize) {
    if (!ensureTtf() || file.empty()) return nullptr;
    auto key = std::make_pair(file, pixelSize);
    // Looked up before the missing set, so sizes already open keep working even if another size of
    // the file failed to open.
    if (auto it = g_fonts.find(key); it != g_fonts.end()) return it->second;
    if (g_missingFonts.count(file)) return nullptr;
    std::string path = FileUtils::getInstance().fullPath(file);
    std::string why;
    if (!g_wholeFonts.count(file) && !fontIsWhole(file, why)) {
        g_missingFonts.insert(file);
        ENG_LOGE("font", "cannot use font \"%s\": %s", file.c_str(), why.c_str());
        return nullptr;
    }
    g_wholeFonts.insert(file);
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        g_missingFonts.insert(file);
        ENG_LOGE("font", "cannot open font \"%s\": %s", file.c_str(), TTF_GetError());
        return nullptr;
    }
    g_fonts[key] = f;
    return f;
}

// Rounds to the nearest pixel and gives at least 1: size 12 at scale 1.5 is 18, and size 0 becomes
// 1.
int pixelSize(float fontSize, float scale) {
    return std::max(1, static_cast<int>(std::lround(fontSize * scale)));
}

// Text width in pixels; without a font an estimate keeps layouts sensible.
int textWidth(TTF_Font* f, const std::string& s, int px) {
    if (s.empty()) return 0;
    // Counts bytes, not characters, so non-ASCII text is estimated wider. Ten bytes at 20 px give
    // 110.
    if (!f) return static_cast<int>(std::lround(px * 0.55 * s.size()));
    int w = 0, h = 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
}

int lineSkip(TTF_Font* f, int px) {
    return f ? TTF_FontLineSkip(f) : static_cast<int>(std::lround(px * 1.15));
}

// Wraps greedily and returns at least one line: empty text gives one empty line, and a trailing
// newline adds another. A limit of 0 or less turns wrapping off, leaving the breaks at newlines.
std::vector<std::string> splitLines(TTF_Font* f, int px, const std::string& text, float maxWidthPx) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (maxWidthPx <= 0 || textWidth(f, para, px) <= maxWidthPx) {
            lines.push_back(para);
        } else {
            std::string line;
            size_t i = 0;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                // A line is closed only when it already holds something, so a word wider than the
                // limit stands alone and overflows instead of being split. With a limit of 100, if
                // "aa bb" measures 60 and "aa bb cc" 110, "aa bb" is stored and "cc" starts the
                // next line.
                if (!line.empty() && textWidth(f, candidate, px) > maxWidthPx) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

} // namespace

// Opens the font at scale 1, so the pixels measured are also units. Empty text still has the
// height of one line.
Size measureText(const TextStyle& style, const std::string& text, float maxWidth) {
    std::lock_guard<std::mutex> lock(g_fontMutex);
    int px = pixelSize(style.fontSize, 1);
    TTF_Font* f = font(style.fontFile, px);
    auto lines = splitLines(f, px, text, maxWidth);
    int w = 0;
    for (auto& l : lines) w = std::max(w, textWidth(f, l, px));
    return Size(static_cast<float>(w), static_cast<float>(lineSkip(f, px) * lines.size()));
}

float lineHeight(const TextStyle& style) {
    std::lock_guard<std::mutex> lock(g_fontMutex);
    int px = pixelSize(style.fontSize, 1);
    return static_cast<float>(lineSkip(font(style.fontFile, px), px));
}

Image rasterizeText(const TextStyle& style, const std::string& text, const Size& area, TextHAlignment h,
                    TextVAlignment v, float scale, float raise) {
    std::lock_guard<std::mutex> lock(g_fontMutex);
    Image img;
    // The font is opened at the scaled size, so glyphs are drawn at their final resolution instead
    // of being stretched.
    int px = pixelSize(style.fontSize, scale);
    TTF_Font* f = font(style.fontFile, px);
    if (!f) return img;
    auto lines = splitLines(f, px, text, area.width * scale);
    int skip = lineSkip(f, px);
    int blockW = 0;
    for (auto& l : lines) blockW = std::max(blockW, textWidth(f, l, px));
    int blockH = skip * static_cast<int>(lines.size());
    // Rounded up so that a fractional box is not cut: 10.2 units at scale 1.5 are 15.3, giving 16
    // pixels.
    img.width = area.width > 0 ? static_cast<int>(std::ceil(area.width * scale)) : blockW;
    img.height = area.height > 0 ? static_cast<int>(std::ceil(area.height * scale)) : blockH;
    if (img.width <= 0 || img.height <= 0) return Image{};
    img.pixels.assign(static_cast<size_t>(img.width) * img.height * 4, 0);

    int top = 0;
    // A block taller than the box gives a negative top, for example (40 - 50) / 2 = -5; the row
    // check below then clips it evenly at both ends.
    if (v == TextVAlignment::CENTER) top = (img.height - blockH) / 2;
    if (v == TextVAlignment::BOTTOM) top = img.height - blockH;
    top -= static_cast<int>(std::lround(raise * scale));
    for (size_t i = 0; i < lines.size(); ++i) {
        // An empty line has no surface to draw, but it keeps its height because y0 is computed
        // from the line's index.
        if (lines[i].empty()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) {
            // A truncated font opens but fails on its glyphs: say so once for the file.
            if (g_brokenFonts.insert(style.fontFile).second)
                ENG_LOGE("font", "cannot draw text with font \"%s\": %s", style.fontFile.c_str(),
                         TTF_GetError());
            continue;
        }
        // RGBA32 fixes the byte order in memory on either endianness, which is why the alpha can
        // be read at byte 3 below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) continue;
        int left = 0;
        if (h == TextHAlignment::CENTER) left = (img.width - rgba->w) / 2;
        if (h == TextHAlignment::RIGHT) left = img.width - rgba->w;
        int y0 = top + static_cast<int>(i) * skip;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            int dy = y0 + y;
            if (dy < 0 || dy >= img.height) continue;
            const uint8_t* src =
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                int dx = left + x;
                if (dx < 0 || dx >= img.width) continue;
                uint8_t a = src[x * 4 + 3];
                uint8_t* d = &img.pixels[(static_cast<size_t>(dy) * img.width + dx) * 4];
                // Where lines overlap, the stronger coverage wins, so a faint edge cannot erase
                // ink already drawn. Writing it to all four bytes gives premultiplied white:
                // coverage 128 becomes 128, 128, 128, 128.
                uint8_t m = std::max(d[3], a);
                d[0] = d[1] = d[2] = d[3] = m;
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    return img;
}

InkExtent measureInk(const TextStyle& style, const std::string& text) {
    std::lock_guard<std::mutex> lock(g_fontMutex);
    const int px = pixelSize(style.fontSize, 1);
    TTF_Font* f = font(style.fontFile, px);
    if (!f || text.empty()) return {};
    int low = 0, high = 0;
    bool any = false;
    for (unsigned char ch : text) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        // Only visible ASCII counts; spaces, newlines and the bytes of multi-byte characters are
        // skipped.
        if (ch < 0x21 || ch > 0x7e || TTF_GlyphMetrics(f, ch, &minx, &maxx, &miny, &maxy, &advance) != 0)
            continue;
        // The first glyph sets the range rather than widening one that starts at 0, so ink lying
        // wholly above the baseline keeps its true bottom.
        low = any ? std::min(low, miny) : miny;
        high = any ? std::max(high, maxy) : maxy;
        any = true;
    }
    if (!any) return {};
    // The line's bottom lies its skip less the ascent below the baseline.
    const float baseline = static_cast<float>(lineSkip(f, px) - TTF_FontAscent(f));
    // With a skip of 24 and an ascent of 18 the baseline is 6 above the line's bottom, so glyphs
    // from 0 to 14 reach from 6 to 20.
    return {baseline + low, baseline + high};
}

// Clearing the sets lets a later call check and open the files afresh. The set of fonts that
// failed to draw is kept, so that message is not repeated.
void releaseFonts() {
    std::lock_guard<std::mutex> lock(g_fontMutex);
    for (auto& [key, f] : g_fonts) TTF_CloseFont(f);
    g_fonts.clear();
    g_missingFonts.clear();
    g_wholeFonts.clear();
}

} // namespace eng
