// The built asset folder my/: every picture the games load, the marble track, the sounds and the font.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "tests/support/ParamName.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// `rel` carries no leading slash: "bg/bg.jpg" becomes the asset root followed by "/my/bg/bg.jpg".
// The root is fixed when the test is built, so the working directory matters only if that root is
// relative.
std::string assetPath(const std::string& rel) { return std::string(TG_ASSET_ROOT) + "/my/" + rel; }

// A file that cannot be opened gives an empty vector rather than an error, so callers check the
// size or content themselves. Binary mode keeps the bytes from being translated on platforms that
// rewrite line ends.
std::vector<unsigned char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lets a failed ASSERT, which returns from the test at once, still free the surface.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Loads a picture converted to RGBA8888 so pixels can be read the same way for PNG and JPEG.
Surface loadRgba(const std::string& rel) {
    // A missing or undecodable file gives null, which the scale test uses to tell that a variant
    // is absent.
    Surface raw(IMG_Load(assetPath(rel).c_str()));
    if (!raw) {
        return nullptr;
    }
    // The conversion makes a new surface, so `raw` can be freed on return. RGBA32 means the bytes
    // lie as R, G, B, A in memory on either endianness, which is the order pixelAt reads.
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Rgba {
    int r, g, b, a;
};

// Needs a surface from loadRgba, since it assumes four bytes a pixel, and a position inside the
// picture, since it checks no bounds. Rows are stepped by `pitch` because they may be padded: with
// a pitch of 240, pixel (3, 2) starts at byte 2 * 240 + 3 * 4 = 492. Row 0 is the top one.
Rgba pixelAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// --- pictures ------------------------------------------------------------------------------

struct PictureCase {
    const char* path;
    // The size of the 1x file in pixels; the 2x and 3x files are measured as multiples of it.
    int width, height;
};

const PictureCase kPictures[] = {
    {"bg/bg.jpg", 900, 1600},
    {"bg/bg2.jpg", 900, 1600},
    {"bg/jigsaw.jpg", 600, 600},
    {"bg/billiard.png", 343, 640},
    {"bg/path.png", 450, 616},
    {"btn/score.png", 450, 150},
    {"btn/ti_shi_k.jpg", 450, 180},
    {"btn/ti_shi_k2.jpg", 450, 250},
    {"btn/card.jpg", 400, 440},
    {"btn/pause.png", 60, 60},
    {"btn/resume.png", 84, 84},
    {"btn/howto.png", 84, 84},
    {"btn/finger.png", 48, 48},
    {"btn/home.png", 84, 84},
    {"btn/refresh.png", 84, 84},
    {"btn/music.png", 84, 84},
    {"btn/sound.png", 84, 84},
    {"btn/rate.png", 84, 84},
    {"btn/rank.png", 84, 84},
    {"btn/yes.png", 100, 60},
    {"btn/no.png", 100, 60},
    {"btn/play.png", 200, 76},
    {"btn/pt.png", 30, 30},
    {"btn/radio_normal.png", 40, 40},
    {"btn/radio_active.png", 40, 40},
    {"btn/JinDu.png", 400, 24},
    {"btn/JinDu2.png", 32, 32},
    {"btn/line.png", 450, 4},
    {"btn/link_k.png", 56, 56},
    {"btn/link_line.png", 8, 56},
    {"btn/stars.png", 32, 32},
    {"btn/tuo_wei.png", 32, 32},
    {"btn/shooter.png", 90, 90},
    {"btn/eye.png", 14, 14},
    {"btn/snake.png", 40, 40},
    {"btn/xuan_zhuan.png", 120, 80},
    {"btn/xuan_zhuan_icon.png", 40, 40},
    {"btn/down.png", 120, 80},
    {"btn/right.png", 120, 80},
    {"btn/bai_qiu.png", 50, 50},
    {"btn/qiu_gan.png", 12, 320},
    {"bubble/1/1.png", 56, 56},
    {"bubble/1/2.png", 56, 56},
    {"bubble/1/3.png", 56, 56},
    {"bubble/1/4.png", 56, 56},
    {"bubble/1/5.png", 56, 56},
    {"bubble/1/6.png", 56, 56},
    {"bubble/1/7.png", 56, 56},
    {"bubble/1/8.png", 56, 56},
    {"bubble/1/9.png", 56, 56},
    {"bubble/1/10.png", 56, 56},
    {"bubble/1/xx.png", 56, 56},
    {"bubble/1/zha_dan.png", 56, 56},
    {"bubble/2/1.png", 50, 50},
    {"bubble/2/2.png", 50, 50},
    {"bubble/2/3.png", 50, 50},
    {"bubble/2/4.png", 50, 50},
    {"bubble/2/5.png", 50, 50},
    {"bubble/2/6.png", 50, 50},
    {"bubble/2/7.png", 50, 50},
    {"bubble/2/8.png", 50, 50},
    {"bubble/2/9.png", 50, 50},
    {"bubble/2/10.png", 50, 50},
};

class PictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, DecodesAtItsLayoutSize) {
    const PictureCase& c = GetParam();
    // Only the size is read here, so the picture needs no conversion to RGBA.
    Surface s(IMG_Load(assetPath(c.path).c_str()));
    ASSERT_TRUE(s) << c.path << ": " << IMG_GetError();
    EXPECT_EQ(s->w, c.width) << c.path;
    EXPECT_EQ(s->h, c.height) << c.path;
}

// Twice and three times the pixels beside the 1x file, for dense screens; the large backgrounds, already
// drawn at more than a pixel a unit, come in one size.
TEST_P(PictureTest, Has2xAnd3xOfTheSamePictureBesideIt) {
    const PictureCase& c = GetParam();
    const std::string path = c.path;
    const size_t dot = path.rfind('.');
    // rfind with position 0 matches only at the start, so this means "a JPEG in bg/". "bg/bg2.jpg"
    // is single, while "bg/path.png" and "btn/card.jpg" need both larger sizes.
    const bool single = path.rfind("bg/", 0) == 0 && path.find(".jpg") != std::string::npos;
    Surface base = loadRgba(path);
    ASSERT_TRUE(base) << path;
    for (int scale = 2; scale <= 3; ++scale) {
        const std::string variant =
            path.substr(0, dot) + "@" + std::to_string(scale) + "x" + path.substr(dot);
        Surface s = loadRgba(variant);
        if (single) {
            EXPECT_FALSE(s) << variant << " is not needed";
            // For a single-size picture `s` is expected to be null, so the checks below must not
            // be reached.
            continue;
        }
        ASSERT_TRUE(s) << variant << ": " << IMG_GetError();
        EXPECT_EQ(s->w, c.width * scale) << variant;
        EXPECT_EQ(s->h, c.height * scale) << variant;
        // The same picture: each 1x pixel's alpha is close to the mean of the block it stands for.
        int far = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        sum += pixelAt(s.get(), x * scale + dx, y * scale + dy).a;
                    }
                }
                // The comparison adds 1 for a pixel that is too far off. At scale 2, alphas 255,
                // 255, 0, 0 sum to 510 and average 127; against a 1x alpha of 255 the gap is 128,
                // which counts. The slack of 64 absorbs different smoothing along edges.
                far += std::abs(sum / (scale * scale) - pixelAt(base.get(), x, y).a) > 64;
            }
        }
        // About one pixel in fifty may differ, and the added 1 keeps the limit above zero for tiny
        // pictures. A 56x56 picture has the limit 3136 / 50 + 1 = 63, so 62 far pixels still pass.
        EXPECT_LT(far, c.width * c.height / 50 + 1) << variant << " does not match " << path;
    }
}

INSTANTIATE_TEST_SUITE_P(AllPictures, PictureTest, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique within the suite, so two paths must not become equal
                             // here. "bubble/1/1.png" turns into "bubble_1_1_png".
                             std::string name = info.param.path;
                             for (char& ch : name) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// Colour-blind players tell the candies apart by outline: no two silhouettes may be near copies.
TEST(CandyTest, TenCandiesHaveDistinctSilhouettes) {
    std::vector<std::vector<bool>> masks;
    for (int i = 1; i <= 10; ++i) {
        Surface s = loadRgba("bubble/1/" + std::to_string(i) + ".png");
        ASSERT_TRUE(s) << i;
        std::vector<bool> mask;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                // Only nearly opaque pixels belong to the shape, so soft edges and faint shadows
                // do not make two outlines look different. Colour is ignored on purpose of the
                // comparison.
                mask.push_back(pixelAt(s.get(), x, y).a > 200);
            }
        }
        masks.push_back(mask);
    }
    for (size_t a = 0; a < masks.size(); ++a) {
        // Starting at a + 1 compares each pair once and never a candy with itself. The masks are
        // matched index by index, which relies on all ten pictures having the same size.
        for (size_t b = a + 1; b < masks.size(); ++b) {
            size_t differ = 0;
            for (size_t k = 0; k < masks[a].size(); ++k) {
                differ += masks[a][k] != masks[b][k];
            }
            // For 56x56 pictures the limit is 3136 / 20 = 156, so at least 157 pixels must differ.
            EXPECT_GT(differ, masks[a].size() / 20) << "candies " << a + 1 << " and " << b + 1;
        }
    }
}

// The physics of the table uses fixed pocket centres (table coordinates, origin bottom left): the
// picture must show a hole at each of them and cloth in the middle.
TEST(BilliardTableTest, PocketsAreDrawnWhereThePocketBodiesAre) {
    Surface s = loadRgba("bg/billiard.png");
    ASSERT_TRUE(s);
    const int pockets[][2] = {{34, 604}, {23, 322}, {34, 41}, {304, 604}, {316, 322}, {305, 41}};
    for (const auto& p : pockets) {
        // Flips the vertical axis, as picture rows count down from the top: in a picture 640 high,
        // table height 604 is row 640 - 1 - 604 = 35.
        Rgba c = pixelAt(s.get(), p[0], s->h - 1 - p[1]);
        EXPECT_LT(c.r + c.g + c.b, 120) << "pocket at " << p[0] << "," << p[1];
        // A fully transparent pixel can also have dark colour values, so the hole must be opaque
        // as well as dark.
        EXPECT_EQ(c.a, 255);
    }
    Rgba cloth = pixelAt(s.get(), s->w / 2, s->h / 2);
    EXPECT_GT(cloth.g, 120);
    // Grey and white have equal channels, so brightness in green alone would not show that this is
    // cloth.
    EXPECT_GT(cloth.g, cloth.r);
}

// --- marble track --------------------------------------------------------------------------

struct Point {
    float x, y;
};

std::vector<Point> readTrack() {
    std::vector<unsigned char> bytes = readAll(assetPath("data/data"));
    // Each point takes eight bytes, two 32-bit floats with x first. The division drops an
    // incomplete last point, which is why the spacing test checks the file size separately; a
    // missing file gives no points.
    std::vector<Point> points(bytes.size() / 8);
    for (size_t i = 0; i < points.size(); ++i) {
        // The file is little-endian; assemble the words byte by byte so the test holds anywhere.
        uint32_t w[2];
        for (int k = 0; k < 2; ++k) {
            const unsigned char* b = &bytes[8 * i + 4 * k];
            // Widening before the shift keeps a top byte of 128 or more from overflowing a signed
            // int. The bytes 00 00 80 3f become 0x3f800000, the bit pattern of 1.0f.
            w[k] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        }
        // Copies the bits; a plain assignment would convert the integer's value to a float
        // instead.
        std::memcpy(&points[i].x, &w[0], 4);
        std::memcpy(&points[i].y, &w[1], 4);
    }
    return points;
}

float dist(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(TrackTest, PointsAreEvenlySpacedInsideThePlayArea) {
    std::vector<unsigned char> bytes = readAll(assetPath("data/data"));
    ASSERT_EQ(bytes.size() % 8, 0u);
    std::vector<Point> pts = readTrack();
    ASSERT_GT(pts.size(), 1000u);
    const Point shooter{225, 300};
    for (size_t i = 0; i < pts.size(); ++i) {
        // Adds the point's index to a failure message. The checks are ASSERTs, so the first bad
        // point ends the test instead of flooding the log with thousands.
        SCOPED_TRACE(i);
        ASSERT_GE(pts[i].x, 0.0f);
        ASSERT_LE(pts[i].x, 450.0f);
        ASSERT_GE(pts[i].y, 35.0f);
        ASSERT_LE(pts[i].y, 640.0f);
        // Keeps the whole track clear of the shooter's position.
        ASSERT_GE(dist(pts[i], shooter), 70.0f);
        if (i > 0) {
            ASSERT_NEAR(dist(pts[i - 1], pts[i]), 0.4f, 0.05f);
        }
    }
    // n points have n - 1 gaps of about 0.4 units, so the accepted lengths correspond to roughly
    // 5000 to 6500 points.
    const float length = 0.4f * float(pts.size() - 1);
    EXPECT_GE(length, 2000.0f);
    EXPECT_LE(length, 2600.0f);
}

// Marbles 50 wide must never overlap another stretch of the track.
TEST(TrackTest, DistantStretchesKeepApart) {
    std::vector<Point> pts = readTrack();
    const size_t stride = 5, apart = 300; // 2-unit samples; 120 units along the track
    for (size_t i = 0; i < pts.size(); i += stride) {
        // Points less than 300 indices apart are skipped because neighbours on the same stretch
        // are naturally close. The limit of 55 leaves 5 units over the marble width, which also
        // covers the points passed over by sampling.
        for (size_t j = i + apart; j < pts.size(); j += stride) {
            ASSERT_GE(dist(pts[i], pts[j]), 55.0f) << i << " and " << j;
        }
    }
}

// The picture is drawn with its bottom edge 30 units above the design bottom, so pixel (px, py) from
// its top left is the design point (px, 30 + height - py): every point must land in the dark groove
// of the drawn track (not on its light rim), and the end on the hole.
TEST(TrackTest, PictureShowsTheTrackUnderEveryPoint) {
    std::vector<Point> pts = readTrack();
    ASSERT_FALSE(pts.empty());
    Surface s = loadRgba("bg/path.png");
    ASSERT_TRUE(s);
    const Point end = pts.back();
    for (size_t i = 0; i < pts.size(); i += 25) {
        // Stops at the first sample within 40 units of the end, as the ring there is too bright
        // for the groove check.
        if (dist(pts[i], end) < 40) {
            break; // the golden ring of the hole
        }
        const int px = std::lround(pts[i].x);
        // With a picture 616 high, a point at height 300 lies on row 30 + 616 - 300 = 346.
        const int py = std::lround(30 + s->h - pts[i].y);
        // Must come before pixelAt, which would read outside the surface for a point off the
        // picture.
        ASSERT_TRUE(px >= 0 && px < s->w && py >= 0 && py < s->h) << i;
        const Rgba c = pixelAt(s.get(), px, py);
        EXPECT_GT(c.a, 200) << "point " << i;
        EXPECT_LT(c.r + c.g + c.b, 480) << "point " << i;
    }
    Rgba hole = pixelAt(s.get(), std::lround(end.x), std::lround(30 + s->h - end.y));
    EXPECT_LT(hole.r + hole.g + hole.b, 90);
}

// --- sounds and font -----------------------------------------------------------------------

// Sums the playing time of an MP3 by walking its frame headers (MPEG 1 and 2, layer III).
double mp3Seconds(const std::vector<unsigned char>& d) {
    size_t pos = 0;
    if (d.size() > 10 && std::memcmp(d.data(), "ID3", 3) == 0) {
        // An ID3v2 tag stores its size in four bytes of seven bits each, without its own ten-byte
        // header. Size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the audio starts at 267.
        pos = 10 + ((d[6] & 0x7f) << 21 | (d[7] & 0x7f) << 14 | (d[8] & 0x7f) << 7 | (d[9] & 0x7f));
    }
    static const int kRate1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kRate2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int kHz1[] = {44100, 48000, 32000};
    double seconds = 0;
    int frames = 0;
    while (pos + 4 <= d.size()) {
        // The mask tests three sync bits and the two layer bits and ignores the version and
        // checksum bits: 0xfb & 0xe6 is 0xe2 and passes. Other data after a frame, such as a
        // trailing tag, ends the walk normally; before the first frame it means this is no MP3,
        // hence -1.
        if (d[pos] != 0xff || (d[pos + 1] & 0xe6) != 0xe2) { // sync, layer III
            return frames > 0 ? seconds : -1;
        }
        const bool mpeg1 = (d[pos + 1] & 0x18) == 0x18;
        const int version = (d[pos + 1] >> 3) & 3; // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
        const int bi = d[pos + 2] >> 4, si = (d[pos + 2] >> 2) & 3, pad = (d[pos + 2] >> 1) & 1;
        // These values have no usable table entry. Index 15 and rate 3 would read past the arrays,
        // and a bitrate of 0 could give a frame size of 0, so the walk would never advance.
        if (bi == 0 || bi == 15 || si == 3 || version == 1) {
            return -1;
        }
        // MPEG 2 halves the base rates and MPEG 2.5 quarters them: 44100 becomes 22050 or 11025.
        const int hz = kHz1[si] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
        const int kbps = mpeg1 ? kRate1[bi] : kRate2[bi];
        const int samples = mpeg1 ? 1152 : 576;
        // Multiplying before dividing keeps the precision: 1152 samples at 128 kbps and 44100 Hz
        // give 144 * 128 * 1000 / 44100 = 417 bytes, plus one if padded.
        const size_t size = samples / 8 * kbps * 1000 / hz + pad;
        // The encoder's leading "Xing"/"Info" frame carries only a tag; players do not sound it.
        const std::string head(d.begin() + pos, d.begin() + std::min(d.size(), pos + 64));
        const bool tag =
            frames == 0 && (head.find("Xing") != std::string::npos || head.find("Info") != std::string::npos);
        if (!tag) {
            seconds += double(samples) / hz;
        }
        pos += size;
        // The tag frame counts here too, so only the very first frame can be taken for one.
        ++frames;
    }
    return seconds;
}

struct SoundCase {
    const char* path;
    // Both limits are exclusive, so even a minimum of 0.0 rejects an empty walk and the -1 of a
    // bad file.
    double minSeconds, maxSeconds;
};

const SoundCase kSounds[] = {
    {"sound/bg.mp3", 20.0, 40.0},
    {"sound/btn.mp3", 0.0, 0.1},
    {"sound/pz.mp3", 0.0, 0.3},
};

class SoundTest : public testing::TestWithParam<SoundCase> {};

TEST_P(SoundTest, IsAnMp3OfTheRightLength) {
    const SoundCase& c = GetParam();
    std::vector<unsigned char> bytes = readAll(assetPath(c.path));
    ASSERT_FALSE(bytes.empty()) << c.path;
    const double seconds = mp3Seconds(bytes);
    EXPECT_GT(seconds, c.minSeconds) << c.path;
    EXPECT_LT(seconds, c.maxSeconds) << c.path;
}

INSTANTIATE_TEST_SUITE_P(AllSounds, SoundTest, testing::ValuesIn(kSounds),
                         [](const auto& info) { return tgtest::paramName(info.param.path); });

// Reads the family and subfamily names (ids 1 and 2, Windows Unicode records) of a TrueType file.
std::pair<std::string, std::string> ttfNames(const std::vector<unsigned char>& d) {
    // Font numbers are big-endian. A read past the end gives 0 instead of touching memory outside
    // the vector.
    auto u16 = [&](size_t p) { return p + 2 <= d.size() ? d[p] << 8 | d[p + 1] : 0; };
    auto u32 = [&](size_t p) { return uint32_t(u16(p)) << 16 | uint32_t(u16(p + 2)); };
    std::string family, style;
    const int tables = u16(4);
    for (int t = 0; t < tables; ++t) {
        // The table directory follows a 12-byte header, with 16 bytes a record; the table's offset
        // is at byte 8 of its record.
        const size_t rec = 12 + 16 * size_t(t);
        if (std::memcmp(&d[rec], "name", 4) != 0) {
            continue;
        }
        const size_t base = u32(rec + 8);
        const int count = u16(base + 2);
        const size_t strings = base + u16(base + 4);
        for (int k = 0; k < count; ++k) {
            const size_t r = base + 6 + 12 * size_t(k);
            // Platform 3 with encoding 1 selects the Windows Unicode records, whose text is two
            // bytes a character.
            if (u16(r) != 3 || u16(r + 2) != 1) {
                continue;
            }
            std::string text;
            for (int b = 0; b + 1 < u16(r + 8); b += 2) {
                // The cast keeps only the low byte of each character, which is enough for ASCII
                // names such as those expected below.
                text += char(u16(strings + u16(r + 10) + b));
            }
            // If several records carry the same id, for instance in different languages, the last
            // one wins.
            if (u16(r + 6) == 1) {
                family = text;
            } else if (u16(r + 6) == 2) {
                style = text;
            }
        }
    }
    return {family, style};
}

TEST(FontTest, IsABoldSansWithItsLicence) {
    std::vector<unsigned char> font = readAll(assetPath("font/Helvetica Bold.ttf"));
    // Comes first so that the signature comparison and the header reads have bytes to work on.
    ASSERT_GT(font.size(), 1000u);
    const unsigned char trueType[] = {0, 1, 0, 0};
    ASSERT_EQ(std::memcmp(font.data(), trueType, 4), 0);
    // The names come from inside the font, so the file's own name has no part in the check.
    auto [family, style] = ttfNames(font);
    EXPECT_EQ(family, "Liberation Sans");
    EXPECT_EQ(style, "Bold");
    std::vector<unsigned char> licence = readAll(assetPath("font/LICENSE.txt"));
    // A missing licence file reads as empty text, so the search fails and the test with it.
    EXPECT_NE(std::string(licence.begin(), licence.end()).find("Open Font License"), std::string::npos);
}

} // namespace
