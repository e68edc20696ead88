/*
 * Keeps pictures by key and chooses, for files, the density variant that suits the current view.
 * addImage() for a path first lets followVariant() bring loaded file pictures to the wanted
 * density, then load() finds and decodes the best file there is. Changes go into the existing
 * Texture2D through setImage(), so pointers handed out earlier see the new pixels. A texture
 * loaded from a file may drop its pixels and decode them again on demand; one made in memory may
 * not.
 */
#include "engine/core/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// One counter serves all textures and starts at 1, so a texture recreated under an old key still
// gets a different id.
uint64_t nextContentId() {
    static uint64_t counter = 0;
    return ++counter;
}

Image decodeFile(const std::string& path, std::string* error) {
    auto bytes = FileUtils::getInstance().getDataFromFile(path);
    if (bytes.empty()) {
        if (error) *error = "cannot be read";
        return {};
    }
    return decodeImage(bytes, error);
}

} // namespace

// The sizes are read from the member image_, not from the moved parameter, so image_ has to be
// declared before them in the class.
Texture2D::Texture2D(std::string key, Image image)
    : key_(std::move(key)), image_(std::move(image)), width_(image_.width), height_(image_.height),
      contentSize_(float(width_), float(height_)), contentId_(nextContentId()) {}

void Texture2D::setImage(Image image) {
    // Taken before the move, so the size does not depend on a moved-from image.
    const Size pixels(float(image.width), float(image.height));
    setImage(std::move(image), pixels);
}

void Texture2D::setImage(Image image, Size contentSize) {
    image_ = std::move(image);
    // Kept apart from the pixels, so the size stays known after releasePixels() and getImage() can
    // compare against it.
    width_ = image_.width, height_ = image_.height;
    contentSize_ = contentSize;
    ++revision_;
    contentId_ = nextContentId();
}

void Texture2D::releasePixels() {
    if (!reloadable_ || image_.pixels.empty()) return;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(image_.pixels);
}

// Although const, this may decode the file and refill image_. Pixels still held, a texture that is
// not reloadable, or an empty size return what is there at once.
const Image& Texture2D::getImage() const {
    if (!image_.pixels.empty() || !reloadable_ || width_ <= 0 || height_ <= 0) return image_;
    std::string error;
    Image again = decodeFile(sourceFile_.empty() ? key_ : sourceFile_, &error);
    if (again.width != width_ || again.height != height_) {
        // The file changed or went away since it was loaded: keep the size, show nothing.
        ENG_LOGE("texture", "picture \"%s\" cannot be decoded again (%s); it draws transparent", key_.c_str(),
                 error.empty() ? "its size changed" : error.c_str());
        // The blank picture has pixels, so later calls return it without decoding or logging again
        // until it is released.
        again = Image{width_, height_, std::vector<uint8_t>(size_t(width_) * height_ * 4, 0)};
    }
    image_ = std::move(again);
    return image_;
}

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

int TextureCache::chooseVariant(float pixelsPerUnit, int maxVariant) {
    maxVariant = std::clamp(maxVariant, 1, kMaxVariant);
    // Written as a negation so that NaN, like zero and negative values, also falls back to 1x.
    if (!(pixelsPerUnit > 0)) return 1;
    // A little magnification does not show; a 1.05 window keeps the 1x art (and a quarter of the memory).
    constexpr float kTolerance = 1.1f;
    // Takes the lowest density that, stretched by the tolerance, covers the need. With a maximum
    // of 3, 1.05 gives 1, 1.5 gives 2 (2.2 covers it) and 2.3 gives 3.
    for (int v = 1; v < maxVariant; ++v)
        if (v * kTolerance >= pixelsPerUnit) return v;
    return maxVariant;
}

std::string TextureCache::variantName(const std::string& path, int variant) {
    if (variant <= 1) return path;
    const std::string tag = "@" + std::to_string(variant) + "x";
    const size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + tag;
    return path.substr(0, dot) + tag + path.substr(dot);
}

int TextureCache::currentVariant() const {
    float ppu = 1;
    // The denser axis decides, so neither is short of pixels. Without a view the value stays 1.
    if (const GLView* view = Director::getInstance()->getOpenGLView())
        ppu = std::max(view->getScaleX(), view->getScaleY()) * view->getDrawScale();
    return chooseVariant(ppu, maxVariant_);
}

// Sets the image, its size and the file name only on success. On failure an empty error means that
// the cause is already logged.
bool TextureCache::load(const std::string& path, int variant, Image& image, Size& contentSize,
                        std::string& error, std::string& file) {
    const FileUtils& files = FileUtils::getInstance();
    // With neither this variant nor a lower one there, a denser one stands in (a front end that brought
    // in only the density of the window it started in, which has turned since).
    int first = variant;
    bool lower = false;
    // Despite its name, this also becomes true for the wanted variant itself; the search for a
    // denser one runs only if both are absent.
    for (int v = variant; v >= 1 && !lower; --v) lower = files.isFileExist(variantName(path, v));
    for (int v = variant + 1; !lower && v <= kMaxVariant; ++v)
        if (files.isFileExist(variantName(path, v))) {
            first = v;
            break;
        }
    // Walks down from the chosen density, so an unreadable or undecodable variant falls back to
    // the next lower one. The 1x file is tried even if absent, and its failure ends the search.
    for (int v = first; v >= 1; --v) {
        const std::string name = variantName(path, v);
        if (v > 1 && !files.isFileExist(name)) continue;
        const std::vector<uint8_t> bytes = files.getDataFromFile(name);
        if (bytes.empty()) {
            if (v > 1) continue;
            error.clear(); // FileUtils has logged the missing file
            return false;
        }
        std::string why;
        Image decoded = decodeImage(bytes, &why);
        if (decoded.empty()) {
            if (v == 1) {
                error = why;
                return false;
            }
            ENG_LOGW("texture", "cannot decode picture \"%s\" (%s); using a lower density", name.c_str(),
                     why.c_str());
            continue;
        }
        contentSize = Size(float(decoded.width) / float(v), float(decoded.height) / float(v));
        // The 1x file is the size every layout sees; a variant only adds pixels.
        int w1 = 0, h1 = 0;
        if (v > 1 && files.isFileExist(path) && pictureSize(files.getDataFromFile(path), w1, h1) && w1 > 0 &&
            h1 > 0) {
            if (decoded.width != w1 * v || decoded.height != h1 * v)
                ENG_LOGW("texture", "picture \"%s\" is %dx%d, not %d times %dx%d", name.c_str(),
                         decoded.width, decoded.height, v, w1, h1);
            // Layout keeps the 1x size even when the variant does not match: a 201x99 "@2x" beside
            // a 100x50 original is still 100x50 units.
            contentSize = Size(float(w1), float(h1));
        }
        image = std::move(decoded);
        file = name;
        return true;
    }
    // For a variant of 1 or more the loop returns at 1x at the latest, so this is reached only
    // when it made no turn.
    error = "no file";
    return false;
}

void TextureCache::followVariant() {
    const int want = currentVariant();
    if (want == loadedVariant_) return;
    // Zero means that no density has been chosen yet, so there is nothing to reload and recording
    // the choice is enough.
    const bool first = loadedVariant_ == 0;
    loadedVariant_ = want;
    if (first) return;
    for (auto& [key, entry] : textures_) {
        if (!entry.fromFile) continue;
        Image image;
        Size content;
        std::string error, file;
        // A picture that has gone away since keeps the pixels it has.
        if (load(key, want, image, content, error, file)) {
            entry.texture->setImage(std::move(image), content);
            entry.texture->setReloadable(true, file);
        }
    }
}

// The callback must not remove textures from the cache, as that would invalidate the running loop.
void TextureCache::forEachTexture(const std::function<void(Texture2D&)>& fn) {
    for (auto& [key, entry] : textures_) fn(*entry.texture);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    // Must precede the lookup, so that a picture found in the cache already has the current
    // density.
    followVariant();
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.texture.get();
    // A failed path is not read again until its key is removed, the cache is emptied or an
    // in-memory picture takes the key.
    if (failed_.count(path)) return nullptr;
    Image image;
    Size content;
    std::string error, file;
    if (!load(path, loadedVariant_, image, content, error, file)) {
        failed_.insert(path);
        if (!error.empty())
            ENG_LOGE("texture", "cannot decode picture \"%s\": %s", path.c_str(), error.c_str());
        return nullptr;
    }
    Entry& slot = textures_[path];
    // Created empty and then filled, because the constructor would take the pixel size as the
    // content size, which is wrong for a variant.
    slot.texture = std::make_unique<Texture2D>(path, Image{});
    slot.texture->setImage(std::move(image), content);
    slot.texture->setReloadable(true, file);
    slot.fromFile = true;
    return slot.texture.get();
}

Texture2D* TextureCache::addImage(const std::string& key, Image image, float pixelsPerUnit) {
    failed_.erase(key);
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    const Size content(float(image.width) / ppu, float(image.height) / ppu);
    Entry& slot = textures_[key];
    // An existing texture is reused, so pointers to it stay valid even if it came from a file
    // before. An image 300 pixels wide at 2 pixels per unit is 150 units wide.
    if (!slot.texture) slot.texture = std::make_unique<Texture2D>(key, Image{});
    slot.texture->setImage(std::move(image), content);
    // Keeps followVariant() from replacing these pixels with a file that has the same name as the
    // key.
    slot.fromFile = false;
    slot.texture->setReloadable(false); // made in memory: nothing to decode it from
    return slot.texture.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

// Forgetting the failure too lets the next addImage() try the file again.
void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
    failed_.erase(key);
}

void TextureCache::removeAll() {
    textures_.clear();
    failed_.clear();
}

void TextureCache::setMaxVariant(int variant) {
    maxVariant_ = std::clamp(variant, 1, kMaxVariant);
    // Before the first load there is nothing to switch; the first addImage() will use the new
    // limit.
    if (loadedVariant_ != 0) followVariant();
}

// Computed from the sizes at 4 bytes a pixel, so textures whose pixels were released still count
// in full: 200x100 adds 80000.
size_t TextureCache::getPixelBytes() const {
    size_t bytes = 0;
    for (const auto& [key, entry] : textures_)
        bytes += size_t(entry.texture->getPixelsWide()) * size_t(entry.texture->getPixelsHigh()) * 4;
    return bytes;
}

} // namespace eng
