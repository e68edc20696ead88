/*
 * Turns the gathered commands into few GL draw calls. prepare groups them into batches of equal
 * state, lays out their vertices and indices in one pair of buffers and uploads these; drawBatches
 * then draws them, whole or limited to a rectangle, and finish leaves blending in a known state.
 * One prepare may serve several drawBatches calls, which is how damaged rectangles are redrawn.
 * When prepare returns false there is nothing to draw and the other two are skipped. Clips are
 * nested stencil shapes, one stencil bit per level.
 */
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/GLProgram.h"
#include "engine/render/RendererImpl.h"

namespace eng {

using rendering::Batch;
using rendering::Bounds;
using rendering::Cmd;
using rendering::GpuProgram;
using rendering::Segment;

namespace {

constexpr int kBatchLookBack = 10; // earlier batches a command may join when nothing in between overlaps

} // namespace

// Indices are 16 bits wide and count from their segment's base, so a new segment starts when the
// vertices would pass the limit. With base 1000 and 1100 vertices written, the offset is 100 and a
// command's indices 0, 1, 2 become 100, 101, 102. Commands sharing `segs` must be appended without
// others in between.
Batch::Piece Renderer::Impl::appendCmd(const Cmd& c, std::vector<Segment>& segs) {
    if (segs.empty() || outV.size() + c.vn - segs.back().base > rendering::kMaxBatchVertices)
        segs.push_back(Segment{uint32_t(outV.size()), uint32_t(outI.size()), 0});
    Segment& s = segs.back();
    const uint32_t offset = uint32_t(outV.size()) - s.base;
    const Batch::Piece piece{uint32_t(segs.size() - 1), uint32_t(outI.size()), c.in, c.bounds};
    outV.insert(outV.end(), verts.begin() + c.v0, verts.begin() + c.v0 + c.vn);
    for (uint32_t i = 0; i < c.in; ++i) outI.push_back(uint16_t(idx[c.i0 + i] + offset));
    s.in += c.in;
    return piece;
}

// Joining an earlier batch draws the command sooner, which is harmless until a batch it would jump
// over overlaps it; the search stops there. The state is tested first because overlapping the
// batch it joins does no harm: it is added at that batch's end. The reference holds until the next
// call, which may grow the vector.
Batch& Renderer::Impl::batchFor(const Cmd& c) {
    for (int j = int(batches.size()) - 1, steps = 0; j >= 0 && steps < kBatchLookBack; --j, ++steps) {
        Batch& b = batches[j];
        if (b.sameState(c)) return b;
        if (b.overlaps(c.bounds)) break;
    }
    batches.push_back(Batch{c.texture, c.program, c.blend, c.clip, {}, {}, {}, {}, {}});
    return batches.back();
}

void Renderer::Impl::buildBatches() {
    sortCommands();
    batches.clear();
    // Batches store positions in `cmds`, so the list must be sorted before this and keep its order
    // afterwards.
    for (uint32_t k = 0; k < cmds.size(); ++k) batchFor(cmds[k]).add(k, cmds[k].bounds);
    outV.clear(), outI.clear();
    // The stencils first, then the batches, all in one buffer.
    stencilDraws.assign(clips.size(), {});
    for (size_t ci = 0; ci < clips.size(); ++ci) {
        for (const Cmd& c : clips[ci].stencil) {
            auto& list = stencilDraws[ci];
            std::vector<Segment> segs;
            appendCmd(c, segs);
            for (const Segment& s : segs) list.push_back({c.texture, s});
        }
    }
    for (Batch& b : batches)
        for (uint32_t k : b.cmds) b.pieces.push_back(appendCmd(cmds[k], b.segments));
}

void Renderer::Impl::drawRange(const Segment& s, uint32_t i0, uint32_t in, RenderStats& stats) {
    // GL ES 2 draws have no base vertex, so the attribute pointers are moved to the segment's
    // first vertex instead.
    if (int64_t(s.base) != pointedBase) pointAttributes(s.base);
    glDrawElements(GL_TRIANGLES, GLsizei(in), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(uintptr_t(i0) * sizeof(uint16_t)));
    ++stats.drawCalls;
}

void Renderer::Impl::pointAttributes(uint32_t first) {
    pointedBase = int64_t(first);
    const GLsizei stride = sizeof(Vertex);
    const char* base = reinterpret_cast<const char*>(uintptr_t(first) * sizeof(Vertex));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(Vertex, x));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(Vertex, r));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(Vertex, u));
}

// Writes one clip's shape into the bit of its level, inside its parents' shapes. At level 2 the
// bit is 2 and parentMask 1: the test passes where bit 1 is set, and the replace stores the
// reference 3 through write mask 2. An inverted clip starts with its bit set and clears it where
// the shape is drawn.
void Renderer::Impl::writeStencil(int clip, int level, RenderStats& stats) {
    const rendering::Clip& c = clips[clip];
    const GLuint bit = 1u << (level - 1), parentMask = bit - 1;
    glEnable(GL_STENCIL_TEST);
    // glClear obeys the stencil mask, so setting it first keeps the parents' bits.
    glStencilMask(bit);
    glClearStencil(c.inverted ? 0xff : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_EQUAL, (c.inverted ? 0 : bit) | parentMask, parentMask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // From a threshold of 1 on, the whole geometry counts, whatever the texture's alpha.
    GpuProgram* prog = programFor(c.threshold < 1 ? alphaTest.get() : nullptr);
    useProgram(prog);
    if (prog->uAlphaValue >= 0) glUniform1f(prog->uAlphaValue, c.threshold);
    for (const auto& [texture, seg] : stencilDraws[clip]) {
        useTexture(texture);
        drawSegment(seg, stats);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Makes `clip` and its ancestors the active stencil, reusing the levels shared with the last
// chain. Going from clips 0, 2 to 0, 3 keeps level 1 and writes just clip 3 at level 2.
void Renderer::Impl::applyClip(int clip, RenderStats& stats) {
    if (clip == appliedClip) return;
    std::vector<int> want;
    for (int k = clip; k >= 0; k = clips[k].parent) want.push_back(k);
    std::reverse(want.begin(), want.end());
    size_t same = 0;
    while (same < chain.size() && same < want.size() && chain[same] == want[same]) ++same;
    chain.resize(same);
    for (size_t level = same; level < want.size(); ++level) {
        writeStencil(want[level], int(level) + 1, stats);
        chain.push_back(want[level]);
    }
    if (want.empty()) {
        glDisable(GL_STENCIL_TEST);
    } else {
        // Two levels give mask 3: a pixel passes with both bits set. Bits left by deeper, earlier
        // clips are masked out.
        const GLuint mask = (1u << want.size()) - 1;
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, mask, mask);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    appliedClip = clip;
}

void Renderer::Impl::submit(RenderStats& stats) {
    if (!prepare(stats)) return;
    drawBatches(stats, nullptr);
    finish();
}

bool Renderer::Impl::prepare(RenderStats& stats) {
    stats.commands += unsigned(cmds.size());
    if (cmds.empty()) return false;
    buildBatches();
    stats.vertices += unsigned(outV.size());
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(outV.size() * sizeof(Vertex)), outV.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(outI.size() * sizeof(uint16_t)), outI.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    // Other code binds GL objects without telling these fields, so they are reset to force the
    // first binds.
    boundProgram = 0, boundTexture = 0, boundBlend = -1, pointedBase = -1;
    return true;
}

void Renderer::Impl::drawBatches(RenderStats& stats, const Bounds* only) {
    // Clearing obeys the scissor, so stencils written for one rectangle do not exist in the next
    // and the chain starts empty.
    chain.clear();
    appliedClip = -1;
    glDisable(GL_STENCIL_TEST);
    for (const Batch& b : batches) {
        if (only && !b.all.overlaps(*only)) continue;
        // Comes before the program and texture, since writing a stencil binds its own.
        applyClip(b.clip, stats);
        useProgram(programFor(b.program));
        useTexture(b.texture);
        useBlend(b.blend);
        if (only)
            drawPiecesWithin(b, *only, stats);
        else
            for (const Segment& s : b.segments) drawSegment(s, stats);
    }
    glDisable(GL_STENCIL_TEST);
    // A mask left at 0 would make later stencil clears do nothing.
    glStencilMask(0xff);
}

// Draws the pieces that touch `only`, merging neighbours of one segment, whose indices lie end to
// end. If two pieces of 6 indices from 0 touch it and the third does not, one call draws 12.
void Renderer::Impl::drawPiecesWithin(const Batch& b, const Bounds& only, RenderStats& stats) {
    for (size_t k = 0; k < b.pieces.size();) {
        if (!b.pieces[k].bounds.overlaps(only)) {
            ++k;
            continue;
        }
        const Batch::Piece& first = b.pieces[k];
        uint32_t end = first.i0 + first.in;
        for (++k;
             k < b.pieces.size() && b.pieces[k].segment == first.segment && b.pieces[k].bounds.overlaps(only);
             ++k)
            end = b.pieces[k].i0 + b.pieces[k].in;
        drawRange(b.segments[first.segment], first.i0, end - first.i0, stats);
    }
}

void Renderer::Impl::finish() {
    glEnable(GL_BLEND);
    boundBlend = -1;
}

} // namespace eng
