#pragma once
// The renderer's insides, shared by its files (not for use outside engine/render):
//   RenderGather.cpp   walking the tree into commands (projection, clips, mipmap marks)
//   RenderBatch.cpp    commands into batches, the upload and the draw calls, stencils of clips
//   GlResources.cpp    GPU textures and programs, the GL state cache
//   FrameCompare.cpp   what a frame draws, told by signatures, and whether it equals the last one
//   FrameDamage.cpp    the rectangles where two frames differ
//   KeptFrame.cpp      drawing a changed frame in place or into the kept copy of the picture
//   RenderTargets.cpp  render textures and binding a target
//   Screenshot.cpp     reading pixels back
//   Renderer.cpp       the renderer's life and a frame

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Texture.h"
#include "engine/render/DamageRects.h"
#include "engine/render/Renderer.h"

namespace eng {

class ClippingNode;

namespace rendering {

// GPU handles remember the renderer (context) that made them; a handle of another one is stale.
extern unsigned g_liveGeneration;

constexpr size_t kMaxBatchVertices = 65535;
constexpr size_t kExactRectsPerBatch = 24;

// The GPU side of a Texture2D (its `gpu` handle).
struct GpuTexture {
    unsigned generation = 0;
    GLuint id = 0;
    unsigned revision = 0;
    uint64_t lastGathered = 0; // the last frame that drew it
    bool renderTarget = false;
    bool mipmapped = false;
};

// The GPU side of a GLProgram.
struct GpuProgram {
    unsigned generation = 0;
    GLuint id = 0;
    bool failed = false;
    GLint uAlphaValue = -1;
};

// The deleter of a GpuTexture handle: frees the GL texture when its context is still the live one.
void deleteGpuTexture(void* p);
// Whether a command's texture is a render target (its pixels change without a new content id).
inline bool isRenderTarget(const Texture2D* texture) {
    auto* g = texture ? static_cast<GpuTexture*>(texture->gpu.get()) : nullptr;
    return g && g->renderTarget;
}

// The fragment program of a clip's stencil with an alpha threshold.
extern const char* const kAlphaTestFragment;

// Clip space.
struct Bounds {
    float minX, minY, maxX, maxY;
    bool overlaps(const Bounds& o) const {
        return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
    void add(const Bounds& o) {
        minX = std::min(minX, o.minX), minY = std::min(minY, o.minY);
        maxX = std::max(maxX, o.maxX), maxY = std::max(maxY, o.maxY);
    }
};

// One gathered draw: its state and its range of the gathered vertices and indices.
struct Cmd {
    float globalZ = 0;
    Texture2D* texture = nullptr;
    const GLProgram* program = nullptr;
    BlendMode blend = BlendMode::Premultiplied;
    int clip = -1;
    uint32_t v0 = 0, vn = 0, i0 = 0, in = 0;
    Bounds bounds{};
};

struct DrawnCommand {
    uint64_t signature;
    Bounds bounds; // clip space
};

struct Clip {
    int parent = -1;
    int depth = 1;
    bool inverted = false;
    float threshold = 1;
    std::vector<Cmd> stencil;
};

// A run of indices drawn with one call; indices count from `base`.
struct Segment {
    uint32_t base = 0, i0 = 0, in = 0;
};

struct Batch {
    Texture2D* texture;
    const GLProgram* program;
    BlendMode blend;
    int clip;
    std::vector<uint32_t> cmds;
    std::vector<Bounds> rects; // exact while few, else one union in `all`
    Bounds all{};
    std::vector<Segment> segments;
    // Each command's indices inside its segment, to redraw only those reaching into a rectangle.
    struct Piece {
        uint32_t segment, i0, in;
        Bounds bounds;
    };
    std::vector<Piece> pieces;
    bool sameState(const Cmd& c) const {
        return texture == c.texture && program == c.program && blend == c.blend && clip == c.clip;
    }
    bool overlaps(const Bounds& b) const {
        if (!all.overlaps(b)) return false;
        if (rects.size() >= kExactRectsPerBatch) return true;
        for (const Bounds& r : rects)
            if (r.overlaps(b)) return true;
        return false;
    }
    void add(uint32_t index, const Bounds& b) {
        if (cmds.empty())
            all = b;
        else
            all.add(b);
        cmds.push_back(index);
        if (rects.size() < kExactRectsPerBatch) rects.push_back(b);
    }
};

// The pixels of a `w` x `h` frame to redraw so that it equals `now`, given the target holds `before`
// (FrameDamage.cpp). False when the whole frame should draw.
bool damagedRects(const std::vector<DrawnCommand>& before, const std::vector<DrawnCommand>& now, int w, int h,
                  const DamageCost& cost, std::vector<DamageRect>& out);

} // namespace rendering

struct Renderer::Impl final : RenderQueue {
    unsigned generation = 0;
    Texture2D white{"<white>", Image{1, 1, {255, 255, 255, 255}}};
    std::shared_ptr<GLProgram> standard, alphaTest;
    GLuint vbo = 0, ibo = 0;

    // Gathering.
    std::vector<Vertex> verts;
    std::vector<uint16_t> idx;
    std::vector<rendering::Cmd> cmds;
    std::vector<rendering::Clip> clips;
    int sinkClip = -1; // >= 0 while a stencil is being gathered
    int curClip = -1;
    float curGlobalZ = 0;
    Color4B curColor;
    float alpha = 1;
    float sx = 1, sy = 1, ox = 0, oy = 0; // world to clip space
    float ppu = 1;
    bool warnedDepth = false;
    int targetPixelsW = 1, targetPixelsH = 1;
    bool mipmapsAnySize = false; // NPOT textures may have mipmaps (ES 3, OES_texture_npot)
    bool mipmapsEnabled = true;
    bool sorted = false; // cmds are in drawing order
    uint64_t frameNumber = 1;

    // The commands of the last frame drawn into the canvas, for telling what a new frame changes.
    std::vector<rendering::DrawnCommand> lastDrawn, nowDrawn;

    // Submission.
    std::vector<Vertex> outV;
    std::vector<uint16_t> outI;
    std::vector<rendering::Batch> batches;
    std::vector<std::vector<std::pair<Texture2D*, rendering::Segment>>> stencilDraws;
    std::vector<int> chain;
    int appliedClip = -1;
    GLuint boundProgram = 0, boundTexture = 0;
    int boundBlend = -1;
    int64_t pointedBase = -1; // the segment the vertex attributes point into

    // --- RenderQueue (RenderGather.cpp) ---
    float pixelsPerUnit() const override { return ppu; }
    Color4B nodeColor() const override { return curColor; }
    void addQuad(Texture2D* texture, const GLProgram* program, BlendMode blend,
                 const Vertex quad[4]) override;
    void addTriangles(Texture2D* texture, const GLProgram* program, BlendMode blend, const Vertex* vertices,
                      size_t vertexCount, const uint16_t* indices, size_t indexCount) override;

    // --- gathering (RenderGather.cpp) ---
    // Copies a command's vertices into clip space (flipped rows for a render target, the alpha factor
    // applied) and returns their bounds.
    rendering::Bounds appendVertices(const Vertex* vertices, size_t n, bool flipV);
    // Marks a texture for mipmaps when this command draws it well below its own size.
    void noteScale(Texture2D& texture, const Vertex* vertices, size_t n, const rendering::Bounds& b);
    void setProjection(int targetW, int targetH);
    void beginGather(float alphaFactor);
    void gatherTree(Node* root, const AffineTransform& extra, float alphaFactor, int targetW, int targetH);
    void visit(Node* n, const AffineTransform& parentWorld, float inheritedOpacity,
               const Color4F& inheritedColor);
    void pushClip(ClippingNode* node, const AffineTransform& world);

    // --- GPU objects and GL state (GlResources.cpp) ---
    GLuint textureId(Texture2D* t);
    // Hands the texture's pixels to the GPU (bound to `h`) and lets the texture drop its copy.
    void uploadTexture(Texture2D& t, rendering::GpuTexture& h);
    // Expects the texture bound or binds it. Nearest level, linear within it: one level's cost per pixel.
    void buildMipmaps(rendering::GpuTexture& h);
    rendering::GpuProgram* programFor(const GLProgram* p);
    rendering::GpuProgram* buildProgram(const GLProgram& p);
    void setStandardUniforms(rendering::GpuProgram& h);
    void useProgram(rendering::GpuProgram* g);
    void useTexture(Texture2D* t);
    void useBlend(BlendMode b);

    // --- what a frame draws (FrameCompare.cpp) ---
    // Global z-order first, the tree's order among equals.
    void sortCommands();
    uint64_t commandSignature(const rendering::Cmd& c, uint64_t clipSignature) const;
    // What each command draws (its clip's stencils included) and where, in drawing order: two frames
    // can differ only inside the places of the commands that differ. False when the frame cannot be told
    // from its commands (it shows a render target, whose pixels change without a new id).
    bool describeFrame(std::vector<rendering::DrawnCommand>& out);
    // Equal for frames that draw the same picture into the same target.
    static uint64_t frameHash(const std::vector<rendering::DrawnCommand>& drawn, unsigned fbo, int w, int h,
                              int x, int y);

    // --- submission (RenderBatch.cpp) ---
    // Appends a command to the last segment (or a new one); returns where its indices went.
    rendering::Batch::Piece appendCmd(const rendering::Cmd& c, std::vector<rendering::Segment>& segs);
    void buildBatches();
    // The batch a command joins: the latest of the same state that nothing drawn after it (and
    // overlapping) separates, else a new one.
    rendering::Batch& batchFor(const rendering::Cmd& c);
    void drawSegment(const rendering::Segment& s, RenderStats& stats) { drawRange(s, s.i0, s.in, stats); }
    // Indices [i0, i0 + in) of segment `s`.
    void drawRange(const rendering::Segment& s, uint32_t i0, uint32_t in, RenderStats& stats);
    // The attributes of the vertices from `first` on; set again only for another segment, since a
    // software rasteriser checks its whole vertex set-up again after each change.
    void pointAttributes(uint32_t first);
    void writeStencil(int clip, int level, RenderStats& stats);
    void applyClip(int clip, RenderStats& stats);
    void submit(RenderStats& stats);
    // Batches the gathered commands and uploads them; false when there is nothing to draw.
    bool prepare(RenderStats& stats);
    // Draws the prepared batches; with `only`, just the commands reaching into it (clip space), runs of
    // them that follow each other in one call. The stencil is written again for each call: a scissored
    // clear before it has wiped it.
    void drawBatches(RenderStats& stats, const rendering::Bounds* only);
    void drawPiecesWithin(const rendering::Batch& b, const rendering::Bounds& only, RenderStats& stats);
    void finish();
};

} // namespace eng
