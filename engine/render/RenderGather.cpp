/*
 * Turns a node tree into a flat list of draw commands whose vertices are already in clip space.
 * gatherTree sets the projection, empties the lists and starts visit, which recurses; a node's
 * draw calls back into addQuad or addTriangles, and these append to vertex and index arrays shared
 * by the whole gather. The current clip, global z and colour are members that visit sets just
 * before a node draws, and a command takes its clip and z from them. setProjection has to run
 * before vertices are added, because appendVertices and noteScale use its scale and target size.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/GLView.h"
#include "engine/core/Log.h"
#include "engine/core/Texture.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/render/RendererImpl.h"

namespace eng {

using rendering::Bounds;
using rendering::Cmd;
using rendering::GpuTexture;

namespace {

constexpr int kMaxClipDepth = 8; // one stencil bit per level
// Texels per frame pixel above which a texture gets mipmaps (mipmap sampling picks the next level from
// about 1.41 on, so below that the picture stays exactly what bilinear sampling showed).
constexpr float kMipmapRatio = 1.5f;

} // namespace

void Renderer::Impl::addQuad(Texture2D* texture, const GLProgram* program, BlendMode blend,
                             const Vertex quad[4]) {
    // Corners 1 and 2 belong to both triangles, so callers must pass the corners in strip order,
    // not around the outline.
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    addTriangles(texture, program, blend, quad, 4, kQuad, 6);
}

void Renderer::Impl::addTriangles(Texture2D* texture, const GLProgram* program, BlendMode blend,
                                  const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                                  size_t indexCount) {
    // Indices are 16 bits wide, so a command with too many vertices for one batch is dropped
    // whole, not split.
    if (vertexCount == 0 || indexCount == 0 || vertexCount > rendering::kMaxBatchVertices) return;
    bool flipV = false, target = false;
    if (texture) {
        auto* h = static_cast<GpuTexture*>(texture->gpu.get());
        // GL stores a render target's rows bottom-up, hence the flipped v; such a texture is also
        // kept out of the mipmap check below.
        flipV = target = h && h->renderTarget;
        if (h) h->lastGathered = frameNumber;
    }
    Cmd c;
    c.globalZ = curGlobalZ;
    c.texture = texture;
    c.program = program;
    c.blend = blend;
    c.clip = curClip;
    // The offsets are read before anything is appended, and indices stay relative to v0. With 10
    // vertices and 12 indices gathered so far, a quad gets v0 10, vn 4, i0 12 and in 6.
    c.v0 = uint32_t(verts.size());
    c.vn = uint32_t(vertexCount);
    c.i0 = uint32_t(idx.size());
    c.in = uint32_t(indexCount);
    c.bounds = appendVertices(vertices, vertexCount, flipV);
    // An index beyond the command's own vertices becomes 0, so it cannot reach another command's
    // vertices, and the count still matches c.in.
    for (size_t i = 0; i < indexCount; ++i) idx.push_back(indices[i] < vertexCount ? indices[i] : 0);
    if (texture && !target && !texture->wantsMipmaps()) noteScale(*texture, vertices, vertexCount, c.bounds);
    // Draws made while a stencil is gathered belong to that clip and must not show up as picture
    // commands; both kinds share the vertex and index arrays.
    if (sinkClip >= 0)
        clips[sinkClip].stencil.push_back(c);
    else
        cmds.push_back(c);
}

Bounds Renderer::Impl::appendVertices(const Vertex* vertices, size_t n, bool flipV) {
    // The box starts inside out, so the first vertex sets all four sides. With no vertices it
    // would stay that way, which addTriangles rules out.
    Bounds b{1e30f, 1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < n; ++i) {
        Vertex v = vertices[i];
        v.x = vertices[i].x * sx + ox;
        v.y = vertices[i].y * sy + oy;
        if (flipV) v.v = 1 - v.v;
        // Colours are premultiplied, so fading scales all four channels; the cast rounds down, so
        // 255 at a factor of 0.5 becomes 127.
        if (alpha < 1) {
            v.r = uint8_t(v.r * alpha), v.g = uint8_t(v.g * alpha), v.b = uint8_t(v.b * alpha);
            v.a = uint8_t(v.a * alpha);
        }
        b.minX = std::min(b.minX, v.x), b.maxX = std::max(b.maxX, v.x);
        b.minY = std::min(b.minY, v.y), b.maxY = std::max(b.maxY, v.y);
        verts.push_back(v);
    }
    return b;
}

void Renderer::Impl::noteScale(Texture2D& texture, const Vertex* vertices, size_t n, const Bounds& b) {
    float u0 = vertices[0].u, u1 = u0, v0 = vertices[0].v, v1 = v0;
    for (size_t i = 1; i < n; ++i) {
        u0 = std::min(u0, vertices[i].u), u1 = std::max(u1, vertices[i].u);
        v0 = std::min(v0, vertices[i].v), v1 = std::max(v1, vertices[i].v);
    }
    // Clip space is 2 units across, hence the halving: bounds from -0.5 to 0.5 on a 1000 pixel
    // target cover 500 pixels.
    const float pixelsW = (b.maxX - b.minX) * targetPixelsW / 2,
                pixelsH = (b.maxY - b.minY) * targetPixelsH / 2;
    // A draw without area would divide by zero below.
    if (pixelsW <= 0 || pixelsH <= 0) return;
    const float texelsW = (u1 - u0) * texture.getPixelsWide(), texelsH = (v1 - v0) * texture.getPixelsHigh();
    if (!mipmapsEnabled || std::max(texelsW / pixelsW, texelsH / pixelsH) < kMipmapRatio) return;
    // v & (v - 1) clears the lowest set bit, so only a power of two leaves 0: 64 & 63 is 0, 96 &
    // 95 is 64.
    const auto pow2 = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    if (mipmapsAnySize || (pow2(texture.getPixelsWide()) && pow2(texture.getPixelsHigh())))
        texture.setMipmaps(true);
}

// Without a view that has a size, one world unit is one target pixel and the origin is the bottom
// left corner.
void Renderer::Impl::setProjection(int targetW, int targetH) {
    float frameW = float(targetW), frameH = float(targetH), scaleX = 1, scaleY = 1, left = 0, bottom = 0;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (view && view->getFrameSize().width > 0 && view->getFrameSize().height > 0) {
        Size frame = view->getFrameSize();
        frameW = frame.width, frameH = frame.height;
        if (view->getDesignResolutionSize().width > 0) {
            scaleX = view->getScaleX(), scaleY = view->getScaleY();
            Size visible = view->getVisibleSize();
            // What the visible area leaves free is split evenly: a frame 1000 wide showing 800
            // units at scale 1 gets a left margin of 100.
            left = (frameW - visible.width * scaleX) / 2;
            bottom = (frameH - visible.height * scaleY) / 2;
        }
    }
    // World units -> frame pixels -> clip space (the target covers the whole frame).
    sx = 2 * scaleX / frameW, sy = 2 * scaleY / frameH;
    // In that example sx is 0.002 and ox is -0.8, so world x 400, the middle of the visible area,
    // lands on clip x 0.
    ox = 2 * left / frameW - 1, oy = 2 * bottom / frameH - 1;
    // The target may have another size than the frame: at scale 2, a target half as wide as the
    // frame has 1 pixel per unit.
    ppu = scaleX * (targetW > 0 ? targetW / frameW : 1);
    targetPixelsW = std::max(1, targetW), targetPixelsH = std::max(1, targetH);
}

// The lists are emptied together because commands hold offsets into the vertices and indices and
// the number of their clip. The clamp keeps the scaled colour bytes in range.
void Renderer::Impl::beginGather(float alphaFactor) {
    sorted = false;
    verts.clear(), idx.clear(), cmds.clear(), clips.clear();
    sinkClip = -1, curClip = -1, curGlobalZ = 0;
    alpha = std::clamp(alphaFactor, 0.0f, 1.0f);
}

void Renderer::Impl::gatherTree(Node* root, const AffineTransform& extra, float alphaFactor, int targetW,
                                int targetH) {
    setProjection(targetW, targetH);
    beginGather(alphaFactor);
    // The root's own parent chain counts (a subtree drawn on its own keeps its place).
    AffineTransform parent = extra;
    if (Node* p = root->getParent()) parent = extra * p->getNodeToWorldTransform();
    // Ancestors lend only their transform; opacity and colour start at full here.
    visit(root, parent, 1, Color4F{1, 1, 1, 1});
}

void Renderer::Impl::visit(Node* n, const AffineTransform& parentWorld, float inheritedOpacity,
                           const Color4F& inheritedColor) {
    // Returning before the children are reached hides the whole subtree.
    if (!n->isVisible()) return;
    AffineTransform world = parentWorld * n->getNodeToParentTransform();
    float opacity = n->getOpacity() / 255.0f * inheritedOpacity;
    Color3B own = n->getColor();
    Color4F color{own.r / 255.0f * inheritedColor.r, own.g / 255.0f * inheritedColor.g,
                  own.b / 255.0f * inheritedColor.b, 1};
    // A node that does not cascade cuts the chain: its children start from 1 again, without the
    // opacity of nodes further up either.
    float childOpacity = n->isCascadeOpacityEnabled() ? opacity : 1;
    Color4F childColor = n->isCascadeColorEnabled() ? color : Color4F{1, 1, 1, 1};

    const int savedClip = curClip;
    // Pushed before any child is visited, so the children of negative z and the node's own drawing
    // are clipped too.
    if (auto* clipNode = dynamic_cast<ClippingNode*>(n); clipNode && clipNode->getStencil())
        pushClip(clipNode, world);

    const auto& kids = n->getChildren();
    size_t i = 0;
    // Stops at the first child that is not negative, so it counts on the children being sorted by
    // local z.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        visit(kids[i], world, childOpacity, childColor);
    // Set only after the negative children, whose visits overwrite these members.
    curGlobalZ = n->getGlobalZOrder();
    curColor = premultiply(Color4B(uint8_t(std::lround(color.r * 255)), uint8_t(std::lround(color.g * 255)),
                                   uint8_t(std::lround(color.b * 255)), uint8_t(std::lround(opacity * 255))));
    n->draw(*this, world);
    for (; i < kids.size(); ++i) visit(kids[i], world, childOpacity, childColor);
    curClip = savedClip;
}

void Renderer::Impl::pushClip(ClippingNode* node, const AffineTransform& world) {
    int depth = curClip < 0 ? 1 : clips[curClip].depth + 1;
    // curClip is left as it was, so the content is still clipped by the outer levels.
    if (depth > kMaxClipDepth) {
        if (!warnedDepth)
            ENG_LOGW("render", "clipping nested deeper than %d levels is not clipped", kMaxClipDepth);
        warnedDepth = true;
        return;
    }
    rendering::Clip c;
    c.parent = curClip;
    c.depth = depth;
    c.inverted = node->isInverted();
    c.threshold = node->getAlphaThreshold();
    // Stored before its stencil is gathered, since addTriangles writes into clips[sinkClip]. Clips
    // nested in the stencil can grow the vector and move its elements, so the clip is kept by
    // number and not by reference.
    clips.push_back(std::move(c));
    const int id = int(clips.size()) - 1;
    const int savedSink = sinkClip;
    const float savedZ = curGlobalZ;
    sinkClip = id;
    // curClip is still the parent here, so the stencil's commands carry the enclosing clip.
    // Opacity and colour start at full, which keeps the clipping node's own fading out of its
    // stencil.
    visit(node->getStencil(), world, 1, Color4F{1, 1, 1, 1});
    sinkClip = savedSink;
    curGlobalZ = savedZ;
    curClip = id;
}

} // namespace eng
