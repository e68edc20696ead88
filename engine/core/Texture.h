#pragma once
// Textures are decoded on the CPU even headless (sizes are always real); the renderer uploads them to the
// GPU on first use and keeps its handle in `gpu`.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Image.h"

namespace eng {

class Texture2D {
public:
    Texture2D(std::string key, Image image) : key_(std::move(key)), image_(std::move(image)) {}
    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    const std::string& getKey() const { return key_; }
    const Image& getImage() const { return image_; }
    // Bumped when the pixels change, so the renderer re-uploads.
    unsigned getRevision() const { return revision_; }
    void setImage(Image image) {
        image_ = std::move(image);
        ++revision_;
    }

    std::shared_ptr<void> gpu; // renderer-owned handle

private:
    std::string key_;
    Image image_;
    unsigned revision_ = 0;
};

class TextureCache {
public:
    static TextureCache& getInstance();
    // Loads and caches a picture (asset name or absolute path). Null if it cannot be read or decoded;
    // each such name is logged once.
    Texture2D* addImage(const std::string& path);
    // Adds or replaces a texture made in memory.
    Texture2D* addImage(const std::string& key, Image image);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAll();

private:
    std::map<std::string, std::unique_ptr<Texture2D>> textures_;
    std::set<std::string> failed_;
};

} // namespace eng
