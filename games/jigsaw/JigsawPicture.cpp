#include "games/jigsaw/JigsawPicture.h"

#include <algorithm>
#include <cmath>

#include "app/AppGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Texture.h"
#include "games/jigsaw/model/PictureFit.h"

namespace tg {

namespace {

constexpr size_t kSignatureBytes = 8; // a PNG's signature; a JPEG's is 3
constexpr int kMinStoredSide = 256;
constexpr int kMaxStoredSide = 2048;

bool isAsset(const std::string& path) { return path.rfind("my/", 0) == 0; }

eng::Texture2D* fail(const std::string& path, const std::string& why, std::string* error) {
    ENG_LOGE("jigsaw", "cannot use picture \"%s\": %s", path.c_str(), why.c_str());
    if (error) *error = why;
    return nullptr;
}

} // namespace

// Without a view the scale stays 1. A design width of 640 at scale 1.5 gives 960, and the result
// is held within 256 to 2048.
int puzzlePictureMaxSide() {
    float scale = 1;
    if (eng::GLView* view = eng::Director::getInstance()->getOpenGLView())
        scale = std::max(view->getScaleX(), view->getScaleY());
    const int side = static_cast<int>(std::ceil(g_designSize.width * scale));
    return std::clamp(side, kMinStoredSide, kMaxStoredSide);
}

eng::Texture2D* loadPuzzlePicture(const std::string& path, std::string* error) {
    if (path.empty()) return fail(path, "no picture given", error);
    if (isAsset(path)) {
        eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(path);
        if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0)
            return fail(path, "the picture cannot be read", error);
        return texture;
    }
    // Only a regular file no larger than the cap, whose first bytes are a PNG or JPEG signature, is read
    // whole: the player can pick a device, a pipe or a huge file as well as a photo.
    std::string unread;
    const std::vector<uint8_t> bytes = eng::FileUtils::getInstance().readFile(
        path, kMaxPhotoBytes, kSignatureBytes,
        [](const std::vector<uint8_t>& head, std::string& why) {
            if (readPictureHeader(head).format != PictureHeader::Format::Unknown) return true;
            why = "not a PNG or JPEG picture";
            return false;
        },
        &unread);
    if (bytes.empty()) return fail(path, unread, error);
    const std::string refusal = pictureRefusal(readPictureHeader(bytes));
    if (!refusal.empty()) return fail(path, refusal, error);
    std::string why;
    eng::Image image = eng::decodeImage(bytes, &why);
    if (image.empty()) return fail(path, "the picture cannot be decoded: " + why, error);
    const PictureSize fit = fitPictureSize(image.width, image.height, puzzlePictureMaxSide());
    if (fit.width != image.width || fit.height != image.height) {
        image.pixels = shrinkRgba(image.pixels, image.width, image.height, fit);
        image.width = fit.width;
        image.height = fit.height;
    }
    // The same path again (the host may save every pick under one name) replaces the cached pixels.
    return eng::TextureCache::getInstance().addImage(path, std::move(image));
}

} // namespace tg
