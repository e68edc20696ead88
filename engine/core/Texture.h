#pragma once
// Textures are decoded on the CPU even headless (sizes are always real); the renderer uploads them to the
// GPU on first use and keeps its handle in `gpu`. A picture loaded from a file gives its decoded pixels
// back once uploaded (they are the bulk of our memory) and decodes them again if anyone asks.
//
// A picture file may come in several densities beside each other: "a/b.png" (1x, one pixel a design
// unit), "a/b@2x.png" and "a/b@3x.png". The cache loads the one that suits the window's pixels per design
// unit; the texture's content size is the 1x size in design units whichever is loaded, so layouts, bounding
// boxes and touch areas never depend on the density. Texture rectangles (sprites, nine-slices) are given in
// those units too.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Image.h"

namespace eng {

class Texture2D {
public:
    // A picture made in memory: one pixel a design unit.
    Texture2D(std::string key, Image image);
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Design units (the 1x picture's pixels).
    const Size& getContentSize() const { return contentSize_; }
    // Pixels per design unit of what is loaded (1 for 1x art).
    float getPixelsPerUnit() const { return contentSize_.width > 0 ? float(width_) / contentSize_.width : 1; }
    const std::string& getKey() const { return key_; }
    // The pixels; decoded again from the file when they were released after upload.
    const Image& getImage() const;
    // Bumped when the pixels change, so the renderer re-uploads.
    unsigned getRevision() const { return revision_; }
    // Unique in the process for this texture's current pixels: a new texture, or new pixels, never
    // repeat an earlier id (a texture made where a freed one lived still reads as changed).
    uint64_t getContentId() const { return contentId_; }
    // One pixel a design unit.
    void setImage(Image image);
    // Pixels that stand for `contentSize` design units (a denser variant of a picture).
    void setImage(Image image, Size contentSize);

    // The pixels can be decoded again from `file` (the variant that was loaded; the cache sets this).
    void setReloadable(bool on, std::string file = {}) {
        reloadable_ = on;
        sourceFile_ = std::move(file);
    }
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
    std::string sourceFile_; // the file the pixels came from, when it is not the key
    mutable Image image_;
    int width_ = 0, height_ = 0;
    Size contentSize_;
    unsigned revision_ = 0;
    uint64_t contentId_ = 0;
    bool reloadable_ = false;
    bool mipmaps_ = false;
};

class TextureCache {
public:
    static constexpr int kMaxVariant = 3;

    static TextureCache& getInstance();
    // The variant (1, 2 or 3) for a window of `pixelsPerUnit`: the smallest that is not magnified by more
    // than a tenth, so 1.5 takes the 2x art and 4 the 3x.
    static int chooseVariant(float pixelsPerUnit, int maxVariant = kMaxVariant);
    // "a/b.png", 2 -> "a/b@2x.png"; 1 gives the name itself.
    static std::string variantName(const std::string& path, int variant);

    // Loads and caches a picture (asset name or absolute path) under the name asked for, in the variant
    // for the current window (the director's view scale: its frame is in drawable pixels, so the display's
    // pixel ratio is in it); a missing variant falls back to the next lower one and finally to the name
    // itself, and when none of those is there, to the nearest denser one. Null if it cannot be read or
    // decoded; each such name is logged once.
    Texture2D* addImage(const std::string& path);
    // Adds or replaces a texture made in memory (`pixelsPerUnit` above 1 for dense pixels).
    Texture2D* addImage(const std::string& key, Image image, float pixelsPerUnit = 1);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAll();
    // Every texture the cache holds (the renderer frees the GPU copies of those a new screen does not draw).
    void forEachTexture(const std::function<void(Texture2D&)>& fn);

    // The densest variant loaded (3 by default; 1 loads only the 1x art: comparisons, tests). Pictures
    // already loaded follow when the choice changes, as they do when the window's scale does.
    void setMaxVariant(int variant);
    int getMaxVariant() const { return maxVariant_; }
    // The variant pictures are loaded in now.
    int currentVariant() const;
    // Bytes of every texture's pixels (what they take on the GPU; a file picture's CPU copy is dropped
    // after upload).
    size_t getPixelBytes() const;

private:
    struct Entry {
        std::unique_ptr<Texture2D> texture;
        bool fromFile = false;
    };
    // Reads `path` in `variant` or the nearest lower one; false (and the error) when none decodes.
    // `file` names the file read.
    bool load(const std::string& path, int variant, Image& image, Size& contentSize, std::string& error,
              std::string& file);
    // Reloads the pictures read from files when the variant they should be in has changed.
    void followVariant();

    std::map<std::string, Entry> textures_;
    std::set<std::string> failed_;
    int maxVariant_ = kMaxVariant;
    int loadedVariant_ = 0; // 0: nothing loaded from a file yet
};

} // namespace eng
