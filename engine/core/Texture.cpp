#include "engine/core/Texture.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

uint64_t nextContentId() {
    static uint64_t counter = 0;
    return ++counter;
}

Image decodeFile(const std::string& path, std::string* error, std::string* warning) {
    auto bytes = FileUtils::getInstance().getDataFromFile(path);
    if (bytes.empty()) {
        if (error) *error = "cannot be read";
        return {};
    }
    return decodeImage(bytes, error, warning);
}

} // namespace

Texture2D::Texture2D(std::string key, Image image)
    : key_(std::move(key)), image_(std::move(image)), width_(image_.width), height_(image_.height),
      contentId_(nextContentId()) {}

void Texture2D::setImage(Image image) {
    image_ = std::move(image);
    width_ = image_.width, height_ = image_.height;
    ++revision_;
    contentId_ = nextContentId();
}

void Texture2D::releasePixels() {
    if (!reloadable_ || image_.pixels.empty()) return;
    std::vector<uint8_t>().swap(image_.pixels);
}

const Image& Texture2D::getImage() const {
    if (!image_.pixels.empty() || !reloadable_ || width_ <= 0 || height_ <= 0) return image_;
    std::string error;
    Image again = decodeFile(key_, &error, nullptr);
    if (again.width != width_ || again.height != height_) {
        // The file changed or went away since it was loaded: keep the size, show nothing.
        ENG_LOGE("texture", "picture \"%s\" cannot be decoded again (%s); it draws transparent", key_.c_str(),
                 error.empty() ? "its size changed" : error.c_str());
        again = Image{width_, height_, std::vector<uint8_t>(size_t(width_) * height_ * 4, 0)};
    }
    image_ = std::move(again);
    return image_;
}

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    if (failed_.count(path)) return nullptr;
    auto bytes = FileUtils::getInstance().getDataFromFile(path);
    if (bytes.empty()) {
        failed_.insert(path); // FileUtils has logged the missing file
        return nullptr;
    }
    std::string error, warning;
    Image img = decodeImage(bytes, &error, &warning);
    if (img.empty()) {
        failed_.insert(path);
        ENG_LOGE("texture", "cannot decode picture \"%s\": %s", path.c_str(), error.c_str());
        return nullptr;
    }
    if (!warning.empty()) ENG_LOGW("texture", "picture \"%s\": %s", path.c_str(), warning.c_str());
    Texture2D* t = addImage(path, std::move(img));
    // A truncated file would decode differently from what was shown; only whole pictures are released.
    t->setReloadable(warning.empty());
    return t;
}

Texture2D* TextureCache::addImage(const std::string& key, Image image) {
    failed_.erase(key);
    auto& slot = textures_[key];
    if (slot)
        slot->setImage(std::move(image));
    else
        slot = std::make_unique<Texture2D>(key, std::move(image));
    slot->setReloadable(false); // made in memory: nothing to decode it from
    return slot.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
    failed_.erase(key);
}

void TextureCache::removeAll() {
    textures_.clear();
    failed_.clear();
}

} // namespace eng
