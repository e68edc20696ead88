/*
 * Decides whether a gathered frame has to be drawn at all, by reducing it to numbers. Each command
 * becomes a 64-bit signature of its texture, state, clip and geometry, and the signatures together
 * with the target's size and place become one hash. drawUnlessUnchanged skips the frame when that
 * hash equals the last one; otherwise drawChangedFrame gets the signatures and may redraw just the
 * changed rectangles. A tree must be gathered before describeFrame runs, as it reads the command
 * list that Impl holds.
 */
#include <algorithm>
#include <cstring>

#include "engine/core/Scene.h"
#include "engine/core/Texture.h"
#include "engine/render/RendererImpl.h"

namespace eng {

using rendering::Clip;
using rendering::Cmd;
using rendering::DrawnCommand;

namespace {

// A 64-bit running hash of a frame's commands: equal frames give equal values.
struct FrameHash {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    void word(uint64_t w) {
        h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            word(w);
        }
        // The count of left-over bytes (0 to 7) leads the last word, so one zero byte (0x100) and
        // two (0x20000) hash differently.
        uint64_t tail = n;
        for (size_t i = 0; i < n; ++i) tail = tail << 8 | p[i];
        word(tail);
    }
    void number(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        word(bits);
    }
};

} // namespace

void Renderer::Impl::sortCommands() {
    if (sorted) return;
    sorted = true;
    // The sort is stable, so commands of equal globalZ stay in gathered order; with every globalZ
    // at 0 that order already holds.
    if (std::any_of(cmds.begin(), cmds.end(), [](const Cmd& c) { return c.globalZ != 0; }))
        std::stable_sort(cmds.begin(), cmds.end(),
                         [](const Cmd& a, const Cmd& b) { return a.globalZ < b.globalZ; });
}

uint64_t Renderer::Impl::commandSignature(const Cmd& c, uint64_t clipSignature) const {
    FrameHash fh;
    fh.word(c.texture ? c.texture->getContentId() : 0);
    fh.word(c.texture && c.texture->wantsMipmaps());
    fh.word(reinterpret_cast<uintptr_t>(c.program));
    fh.word(uint64_t(c.blend));
    fh.word(clipSignature);
    fh.number(c.globalZ);
    // Indices count from the command's own first vertex, so the same command at another place in
    // the buffers keeps its signature.
    fh.bytes(verts.data() + c.v0, c.vn * sizeof(Vertex));
    fh.bytes(idx.data() + c.i0, c.in * sizeof(uint16_t));
    return fh.h;
}

// Returns false as soon as a command or a stencil draws a render target's texture: such a frame is
// not compared, and the caller draws it whole.
bool Renderer::Impl::describeFrame(std::vector<DrawnCommand>& out) {
    out.clear();
    sortCommands();
    std::vector<uint64_t> clipSignatures(clips.size());
    for (size_t ci = 0; ci < clips.size(); ++ci) { // a parent clip is always made before its children
        const Clip& c = clips[ci];
        FrameHash fh;
        // Folding in the parent's signature makes a change in an outer clip reach the clips nested
        // in it and the commands they cut.
        fh.word(c.parent >= 0 ? clipSignatures[size_t(c.parent)] : 0);
        fh.word(uint64_t(c.depth) << 1 | uint64_t(c.inverted));
        fh.number(c.threshold);
        for (const Cmd& sc : c.stencil) {
            if (rendering::isRenderTarget(sc.texture)) return false;
            fh.word(commandSignature(sc, 0));
        }
        clipSignatures[ci] = fh.h;
    }
    out.reserve(cmds.size());
    for (const Cmd& c : cmds) {
        if (rendering::isRenderTarget(c.texture)) return false;
        out.push_back({commandSignature(c, c.clip >= 0 ? clipSignatures[size_t(c.clip)] : 0), c.bounds});
    }
    return true;
}

uint64_t Renderer::Impl::frameHash(const std::vector<DrawnCommand>& drawn, unsigned fbo, int w, int h, int x,
                                   int y) {
    FrameHash fh;
    fh.word(fbo), fh.word(uint64_t(uint32_t(w)) << 32 | uint32_t(h));
    fh.word(uint64_t(uint32_t(x)) << 32 | uint32_t(y));
    fh.word(drawn.size());
    for (const DrawnCommand& d : drawn) fh.word(d.signature);
    return fh.h;
}

void Renderer::drawUnlessUnchanged(Scene* scene, bool force) {
    // Gather first; draw only when the commands differ from the last frame drawn.
    impl_->gatherTree(scene, AffineTransform::identity(), 1, targetW_, targetH_);
    const bool known = impl_->describeFrame(impl_->nowDrawn);
    const uint64_t hash =
        known ? Impl::frameHash(impl_->nowDrawn, targetFbo_, targetW_, targetH_, targetX_, targetY_) : 0;
    if (known && !force && hash == lastHash_) {
        drawn_ = false;
        stats_.commands = unsigned(impl_->cmds.size());
        return;
    }
    // The rectangles come from comparing with the last drawn commands, so that frame must have
    // been describable too.
    const bool partial = known && !force && haveLast_;
    haveLast_ = known;
    lastHash_ = hash;
    // False comes back before anything is drawn or another target bound, so the whole frame can
    // still go to the current one.
    if (drawChangedFrame(partial, known)) return;
    // No kept copy could be made: the frame draws whole, and the next one too.
    haveLast_ = false;
    stats_.redrawnPixels = uint64_t(targetW_) * uint64_t(targetH_);
    clear({0, 0, 0, 1});
    impl_->submit(stats_);
}

uint64_t Renderer::treeSignature(Node* root, int widthPixels, int heightPixels) {
    if (!ready_ || !root) return 0;
    impl_->gatherTree(root, AffineTransform::identity(), 1, widthPixels, heightPixels);
    std::vector<DrawnCommand> drawn;
    if (!impl_->describeFrame(drawn)) return 0;
    // Setting the lowest bit keeps 0 for "no signature"; hashes 6 and 7 both come out as 7.
    return Impl::frameHash(drawn, 0, widthPixels, heightPixels, 0, 0) | 1; // never 0
}

} // namespace eng
