#pragma once
// Textures are decoded on the CPU even headless (sizes are always real); the renderer uploads them to the
// GPU on first use and keeps its handle in `gpu`.
//
// A picture file may come in several densities beside each other: "a/b.png" (1x, one pixel a design
// unit), "a/b@2x.png" and "a/b@3x.png". The cache loads the one that suits the window's pixels per design
// unit; the texture's content size is the 1x size in design units whichever is loaded, so layouts, bounding
// boxes and touch areas never depend on the density. Texture rectangles (sprites, nine-slices) are given in
// those units too.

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
    Texture2D(std::string key, Image image) : key_(std::move(key)) { setImage(std::move(image)); }
    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    // Design units (the 1x picture's pixels).
    const Size& getContentSize() const { return contentSize_; }
    // Pixels per design unit of what is loaded (1 for 1x art).
    float getPixelsPerUnit() const {
        return contentSize_.width > 0 ? float(image_.width) / contentSize_.width : 1;
    }
    const std::string& getKey() const { return key_; }
    const Image& getImage() const { return image_; }
    // Bumped when the pixels change, so the renderer re-uploads.
    unsigned getRevision() const { return revision_; }
    void setImage(Image image) {
        const Size pixels(float(image.width), float(image.height));
        setImage(std::move(image), pixels);
    }
    // Pixels that stand for `contentSize` design units (a denser variant of a picture).
    void setImage(Image image, Size contentSize) {
        image_ = std::move(image);
        contentSize_ = contentSize;
        ++revision_;
    }

    std::shared_ptr<void> gpu; // renderer-owned handle

private:
    std::string key_;
    Image image_;
    Size contentSize_;
    unsigned revision_ = 0;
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
    // itself. Null if it cannot be read or decoded; each such name is logged once.
    Texture2D* addImage(const std::string& path);
    // Adds or replaces a texture made in memory (`pixelsPerUnit` above 1 for dense pixels).
    Texture2D* addImage(const std::string& key, Image image, float pixelsPerUnit = 1);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAll();

    // The densest variant loaded (3 by default; 1 loads only the 1x art: comparisons, tests). Pictures
    // already loaded follow when the choice changes, as they do when the window's scale does.
    void setMaxVariant(int variant);
    int getMaxVariant() const { return maxVariant_; }
    // The variant pictures are loaded in now.
    int currentVariant() const;
    // Decoded pixels held by the cache, in bytes (what the textures take on the GPU as well).
    size_t getPixelBytes() const;

private:
    struct Entry {
        std::unique_ptr<Texture2D> texture;
        bool fromFile = false;
    };
    // Reads `path` in `variant` or the nearest lower one; false (and the error) when none decodes.
    bool load(const std::string& path, int variant, Image& image, Size& contentSize, std::string& error);
    // Reloads the pictures read from files when the variant they should be in has changed.
    void followVariant();

    std::map<std::string, Entry> textures_;
    std::set<std::string> failed_;
    int maxVariant_ = kMaxVariant;
    int loadedVariant_ = 0; // 0: nothing loaded from a file yet
};

} // namespace eng
