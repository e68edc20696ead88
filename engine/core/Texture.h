#pragma once
// Textures are decoded on the CPU even headless (sizes are always real); the renderer uploads them to the
// GPU on first use and keeps its handle in `gpu`. A picture loaded from a file gives its decoded pixels
// back once uploaded (they are the bulk of our memory) and decodes them again if anyone asks.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Image.h"

namespace eng {

class Texture2D {
public:
    Texture2D(std::string key, Image image);
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    const std::string& getKey() const { return key_; }
    // The pixels; decoded again from the file when they were released after upload.
    const Image& getImage() const;
    // Bumped when the pixels change, so the renderer re-uploads.
    unsigned getRevision() const { return revision_; }
    // Unique in the process for this texture's current pixels: a new texture, or new pixels, never
    // repeat an earlier id (a texture made where a freed one lived still reads as changed).
    uint64_t getContentId() const { return contentId_; }
    void setImage(Image image);

    // The pixels can be decoded again from the file named by the key (the cache sets this).
    void setReloadable(bool on) { reloadable_ = on; }
    bool isReloadable() const { return reloadable_; }
    // Drops the CPU copy of a reloadable picture (the renderer calls it after upload). Sizes stay.
    void releasePixels();
    bool hasPixels() const { return !image_.pixels.empty(); }

    // Sampled through mipmaps: set by the renderer once the texture is drawn well below its own size
    // (pictures of a higher density than the frame), or up front by whoever knows it will be.
    void setMipmaps(bool on) { mipmaps_ = on; }
    bool wantsMipmaps() const { return mipmaps_; }

    std::shared_ptr<void> gpu; // renderer-owned handle

private:
    std::string key_;
    mutable Image image_;
    int width_ = 0, height_ = 0;
    unsigned revision_ = 0;
    uint64_t contentId_ = 0;
    bool reloadable_ = false;
    bool mipmaps_ = false;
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
