#include "engine/core/Texture.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace eng {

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
    return addImage(path, std::move(img));
}

Texture2D* TextureCache::addImage(const std::string& key, Image image) {
    failed_.erase(key);
    auto& slot = textures_[key];
    if (slot)
        slot->setImage(std::move(image));
    else
        slot = std::make_unique<Texture2D>(key, std::move(image));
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
