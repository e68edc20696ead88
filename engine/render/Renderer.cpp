#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/GLProgram.h"
#include "engine/core/GLView.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Texture.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/render/DamageRects.h"
#include "engine/render/GlTexture.h"

namespace eng {

namespace {

// GPU handles remember the renderer (context) that made them; a handle of another one is stale.
unsigned g_liveGeneration = 0;
unsigned g_generationCounter = 0;
Renderer* g_current = nullptr;
TransitionPainter* g_painter = nullptr;

constexpr int kMaxClipDepth = 8; // one stencil bit per level
constexpr size_t kMaxBatchVertices = 65535;
constexpr int kBatchLookBack = 10; // earlier batches a command may join when nothing in between overlaps
constexpr size_t kExactRectsPerBatch = 24;
// Texels per frame pixel above which a texture gets mipmaps (mipmap sampling picks the next level from
// about 1.41 on, so below that the picture stays exactly what bilinear sampling showed).
constexpr float kMipmapRatio = 1.5f;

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

struct GpuTexture {
    unsigned generation = 0;
    GLuint id = 0;
    unsigned revision = 0;
    uint64_t lastGathered = 0; // the last frame that drew it
    bool renderTarget = false;
    bool mipmapped = false;
};

struct GpuProgram {
    unsigned generation = 0;
    GLuint id = 0;
    bool failed = false;
    GLint uAlphaValue = -1;
};

void deleteGpuTexture(void* p) {
    auto* t = static_cast<GpuTexture*>(p);
    if (t->id && t->generation == g_liveGeneration) glDeleteTextures(1, &t->id);
    delete t;
}

void deleteGpuProgram(void* p) {
    auto* g = static_cast<GpuProgram*>(p);
    if (g->id && g->generation == g_liveGeneration) glDeleteProgram(g->id);
    delete g;
}

const char* const kAlphaTestFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;
void main() {
    vec4 c = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
    if (c.a <= CC_alpha_value) discard;
    gl_FragColor = c;
}
)";

GLuint compileShader(GLenum type, const std::string& source, const std::string& key) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        ENG_LOGE("render", "shader of \"%s\" does not compile: %s", key.c_str(), log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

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

} // namespace

struct Renderer::Impl final : RenderQueue {
    unsigned generation = 0;
    Texture2D white{"<white>", Image{1, 1, {255, 255, 255, 255}}};
    std::shared_ptr<GLProgram> standard, alphaTest;
    GLuint vbo = 0, ibo = 0;

    // Gathering.
    std::vector<Vertex> verts;
    std::vector<uint16_t> idx;
    std::vector<Cmd> cmds;
    std::vector<Clip> clips;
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
    std::vector<DrawnCommand> lastDrawn, nowDrawn;

    // Submission.
    std::vector<Vertex> outV;
    std::vector<uint16_t> outI;
    std::vector<Batch> batches;
    std::vector<std::vector<std::pair<Texture2D*, Segment>>> stencilDraws;
    std::vector<int> chain;
    int appliedClip = -1;
    GLuint boundProgram = 0, boundTexture = 0;
    int boundBlend = -1;
    int64_t pointedBase = -1; // the segment the vertex attributes point into

    // --- RenderQueue ---
    float pixelsPerUnit() const override { return ppu; }
    Color4B nodeColor() const override { return curColor; }

    void addQuad(Texture2D* texture, const GLProgram* program, BlendMode blend,
                 const Vertex quad[4]) override {
        static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
        addTriangles(texture, program, blend, quad, 4, kQuad, 6);
    }

    void addTriangles(Texture2D* texture, const GLProgram* program, BlendMode blend, const Vertex* vertices,
                      size_t vertexCount, const uint16_t* indices, size_t indexCount) override {
        if (vertexCount == 0 || indexCount == 0 || vertexCount > kMaxBatchVertices) return;
        bool flipV = false, target = false;
        if (texture) {
            auto* h = static_cast<GpuTexture*>(texture->gpu.get());
            flipV = target = h && h->renderTarget;
            if (h) h->lastGathered = frameNumber;
        }
        Cmd c;
        c.globalZ = curGlobalZ;
        c.texture = texture;
        c.program = program;
        c.blend = blend;
        c.clip = curClip;
        c.v0 = uint32_t(verts.size());
        c.vn = uint32_t(vertexCount);
        c.i0 = uint32_t(idx.size());
        c.in = uint32_t(indexCount);
        Bounds b{1e30f, 1e30f, -1e30f, -1e30f};
        for (size_t i = 0; i < vertexCount; ++i) {
            Vertex v = vertices[i];
            v.x = vertices[i].x * sx + ox;
            v.y = vertices[i].y * sy + oy;
            if (flipV) v.v = 1 - v.v;
            if (alpha < 1) {
                v.r = uint8_t(v.r * alpha), v.g = uint8_t(v.g * alpha), v.b = uint8_t(v.b * alpha);
                v.a = uint8_t(v.a * alpha);
            }
            b.minX = std::min(b.minX, v.x), b.maxX = std::max(b.maxX, v.x);
            b.minY = std::min(b.minY, v.y), b.maxY = std::max(b.maxY, v.y);
            verts.push_back(v);
        }
        for (size_t i = 0; i < indexCount; ++i) idx.push_back(indices[i] < vertexCount ? indices[i] : 0);
        c.bounds = b;
        if (texture && !target && !texture->wantsMipmaps()) noteScale(*texture, vertices, vertexCount, b);
        if (sinkClip >= 0)
            clips[sinkClip].stencil.push_back(c);
        else
            cmds.push_back(c);
    }

    // Marks a texture for mipmaps when this command draws it well below its own size.
    void noteScale(Texture2D& texture, const Vertex* vertices, size_t n, const Bounds& b) {
        float u0 = vertices[0].u, u1 = u0, v0 = vertices[0].v, v1 = v0;
        for (size_t i = 1; i < n; ++i) {
            u0 = std::min(u0, vertices[i].u), u1 = std::max(u1, vertices[i].u);
            v0 = std::min(v0, vertices[i].v), v1 = std::max(v1, vertices[i].v);
        }
        const float pixelsW = (b.maxX - b.minX) * targetPixelsW / 2,
                    pixelsH = (b.maxY - b.minY) * targetPixelsH / 2;
        if (pixelsW <= 0 || pixelsH <= 0) return;
        const float texelsW = (u1 - u0) * texture.getPixelsWide(),
                    texelsH = (v1 - v0) * texture.getPixelsHigh();
        if (!mipmapsEnabled || std::max(texelsW / pixelsW, texelsH / pixelsH) < kMipmapRatio) return;
        const auto pow2 = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
        if (mipmapsAnySize || (pow2(texture.getPixelsWide()) && pow2(texture.getPixelsHigh())))
            texture.setMipmaps(true);
    }

    // --- projection ---
    void setProjection(int targetW, int targetH) {
        float frameW = float(targetW), frameH = float(targetH), scaleX = 1, scaleY = 1, left = 0, bottom = 0;
        GLView* view = Director::getInstance()->getOpenGLView();
        if (view && view->getFrameSize().width > 0 && view->getFrameSize().height > 0) {
            Size frame = view->getFrameSize();
            frameW = frame.width, frameH = frame.height;
            if (view->getDesignResolutionSize().width > 0) {
                scaleX = view->getScaleX(), scaleY = view->getScaleY();
                Size visible = view->getVisibleSize();
                left = (frameW - visible.width * scaleX) / 2;
                bottom = (frameH - visible.height * scaleY) / 2;
            }
        }
        // World units -> frame pixels -> clip space (the target covers the whole frame).
        sx = 2 * scaleX / frameW, sy = 2 * scaleY / frameH;
        ox = 2 * left / frameW - 1, oy = 2 * bottom / frameH - 1;
        ppu = scaleX * (targetW > 0 ? targetW / frameW : 1);
        targetPixelsW = std::max(1, targetW), targetPixelsH = std::max(1, targetH);
    }

    void beginGather(float alphaFactor) {
        sorted = false;
        verts.clear(), idx.clear(), cmds.clear(), clips.clear();
        sinkClip = -1, curClip = -1, curGlobalZ = 0;
        alpha = std::clamp(alphaFactor, 0.0f, 1.0f);
    }

    // --- walking the tree ---
    void gatherTree(Node* root, const AffineTransform& extra, float alphaFactor, int targetW, int targetH) {
        setProjection(targetW, targetH);
        beginGather(alphaFactor);
        // The root's own parent chain counts (a subtree drawn on its own keeps its place).
        AffineTransform parent = extra;
        if (Node* p = root->getParent()) parent = extra * p->getNodeToWorldTransform();
        visit(root, parent, 1, Color4F{1, 1, 1, 1});
    }

    void visit(Node* n, const AffineTransform& parentWorld, float inheritedOpacity,
               const Color4F& inheritedColor) {
        if (!n->isVisible()) return;
        AffineTransform world = parentWorld * n->getNodeToParentTransform();
        float opacity = n->getOpacity() / 255.0f * inheritedOpacity;
        Color3B own = n->getColor();
        Color4F color{own.r / 255.0f * inheritedColor.r, own.g / 255.0f * inheritedColor.g,
                      own.b / 255.0f * inheritedColor.b, 1};
        float childOpacity = n->isCascadeOpacityEnabled() ? opacity : 1;
        Color4F childColor = n->isCascadeColorEnabled() ? color : Color4F{1, 1, 1, 1};

        const int savedClip = curClip;
        if (auto* clipNode = dynamic_cast<ClippingNode*>(n); clipNode && clipNode->getStencil())
            pushClip(clipNode, world);

        const auto& kids = n->getChildren();
        size_t i = 0;
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
            visit(kids[i], world, childOpacity, childColor);
        curGlobalZ = n->getGlobalZOrder();
        curColor =
            premultiply(Color4B(uint8_t(std::lround(color.r * 255)), uint8_t(std::lround(color.g * 255)),
                                uint8_t(std::lround(color.b * 255)), uint8_t(std::lround(opacity * 255))));
        n->draw(*this, world);
        for (; i < kids.size(); ++i) visit(kids[i], world, childOpacity, childColor);
        curClip = savedClip;
    }

    void pushClip(ClippingNode* node, const AffineTransform& world) {
        int depth = curClip < 0 ? 1 : clips[curClip].depth + 1;
        if (depth > kMaxClipDepth) {
            if (!warnedDepth)
                ENG_LOGW("render", "clipping nested deeper than %d levels is not clipped", kMaxClipDepth);
            warnedDepth = true;
            return;
        }
        Clip c;
        c.parent = curClip;
        c.depth = depth;
        c.inverted = node->isInverted();
        c.threshold = node->getAlphaThreshold();
        clips.push_back(std::move(c));
        const int id = int(clips.size()) - 1;
        const int savedSink = sinkClip;
        const float savedZ = curGlobalZ;
        sinkClip = id;
        visit(node->getStencil(), world, 1, Color4F{1, 1, 1, 1});
        sinkClip = savedSink;
        curGlobalZ = savedZ;
        curClip = id;
    }

    // --- GPU objects ---
    GLuint textureId(Texture2D* t) {
        if (!t) t = &white;
        auto* h = static_cast<GpuTexture*>(t->gpu.get());
        if (h && h->generation == generation && (h->renderTarget || h->revision == t->getRevision())) {
            if (!h->renderTarget && t->wantsMipmaps() && !h->mipmapped) buildMipmaps(*h);
            return h->id;
        }
        if (h && h->renderTarget) return textureId(&white); // a target of a context that is gone
        if (!h || h->generation != generation) {
            h = new GpuTexture;
            h->generation = generation;
            glGenTextures(1, &h->id);
            t->gpu = std::shared_ptr<void>(h, deleteGpuTexture);
        }
        h->revision = t->getRevision();
        h->lastGathered = frameNumber;
        const Image& img = t->getImage();
        glBindTexture(GL_TEXTURE_2D, h->id);
        boundTexture = h->id;
        h->mipmapped = false;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (!img.empty() && img.pixels.size() == size_t(img.width) * img.height * 4)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         img.pixels.data());
        else {
            static const uint8_t clear[4] = {0, 0, 0, 0};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
        }
        if (t->wantsMipmaps()) buildMipmaps(*h);
        // The GPU has the pixels now; a picture from a file can be decoded again should it need them.
        t->releasePixels();
        return h->id;
    }

    // Expects the texture bound or binds it. Nearest level, linear within it: one level's cost per pixel.
    void buildMipmaps(GpuTexture& h) {
        if (boundTexture != h.id) glBindTexture(GL_TEXTURE_2D, h.id);
        boundTexture = h.id;
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        h.mipmapped = true;
    }

    GpuProgram* programFor(const GLProgram* p) {
        if (!p) p = standard.get();
        auto* h = static_cast<GpuProgram*>(p->gpu.get());
        if (!h || h->generation != generation) h = buildProgram(*p);
        if (h->failed) return p == standard.get() ? h : programFor(nullptr);
        return h;
    }

    GpuProgram* buildProgram(const GLProgram& p) {
        auto* h = new GpuProgram;
        h->generation = generation;
        const_cast<GLProgram&>(p).gpu = std::shared_ptr<void>(h, deleteGpuProgram);
        if (p.getVertexSource().empty() || p.getFragmentSource().empty()) {
            h->failed = true;
            return h;
        }
        GLuint vs = compileShader(GL_VERTEX_SHADER, p.getVertexSource(), p.getKey());
        GLuint fs = compileShader(GL_FRAGMENT_SHADER, p.getFragmentSource(), p.getKey());
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            if (fs) glDeleteShader(fs);
            h->failed = true;
            return h;
        }
        GLuint prog = glCreateProgram();
        glAttachShader(prog, vs);
        glAttachShader(prog, fs);
        // The standard names always sit at 0, 1, 2; a program may bind more.
        glBindAttribLocation(prog, GLProgram::VERTEX_ATTRIB_POSITION, GLProgram::ATTRIBUTE_NAME_POSITION);
        glBindAttribLocation(prog, GLProgram::VERTEX_ATTRIB_COLOR, GLProgram::ATTRIBUTE_NAME_COLOR);
        glBindAttribLocation(prog, GLProgram::VERTEX_ATTRIB_TEX_COORD, GLProgram::ATTRIBUTE_NAME_TEX_COORD);
        for (const auto& [name, location] : p.getAttribLocations())
            glBindAttribLocation(prog, location, name.c_str());
        glLinkProgram(prog);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {0};
            glGetProgramInfoLog(prog, sizeof log - 1, nullptr, log);
            ENG_LOGE("render", "program \"%s\" does not link: %s", p.getKey().c_str(), log);
            glDeleteProgram(prog);
            h->failed = true;
            return h;
        }
        h->id = prog;
        glUseProgram(prog);
        boundProgram = prog;
        // Geometry arrives in clip space, so every matrix is the identity.
        static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (const char* m : {"CC_MVPMatrix", "CC_PMatrix", "CC_MVMatrix"}) {
            GLint loc = glGetUniformLocation(prog, m);
            if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, kIdentity);
        }
        GLint tex = glGetUniformLocation(prog, "CC_Texture0");
        if (tex >= 0) glUniform1i(tex, 0);
        h->uAlphaValue = glGetUniformLocation(prog, "CC_alpha_value");
        return h;
    }

    void useProgram(GpuProgram* g) {
        if (g->id != boundProgram) glUseProgram(g->id);
        boundProgram = g->id;
    }
    void useTexture(Texture2D* t) {
        GLuint id = textureId(t);
        if (id != boundTexture) glBindTexture(GL_TEXTURE_2D, id);
        boundTexture = id;
    }
    void useBlend(BlendMode b) {
        if (int(b) == boundBlend) return;
        boundBlend = int(b);
        if (b == BlendMode::Opaque) {
            glDisable(GL_BLEND);
            return;
        }
        glEnable(GL_BLEND);
        if (b == BlendMode::Additive)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    // --- submission ---
    // Appends a command to the last segment (or a new one); returns where its indices went.
    Batch::Piece appendCmd(const Cmd& c, std::vector<Segment>& segs) {
        if (segs.empty() || outV.size() + c.vn - segs.back().base > kMaxBatchVertices)
            segs.push_back(Segment{uint32_t(outV.size()), uint32_t(outI.size()), 0});
        Segment& s = segs.back();
        const uint32_t offset = uint32_t(outV.size()) - s.base;
        const Batch::Piece piece{uint32_t(segs.size() - 1), uint32_t(outI.size()), c.in, c.bounds};
        outV.insert(outV.end(), verts.begin() + c.v0, verts.begin() + c.v0 + c.vn);
        for (uint32_t i = 0; i < c.in; ++i) outI.push_back(uint16_t(idx[c.i0 + i] + offset));
        s.in += c.in;
        return piece;
    }

    // Global z-order first, the tree's order among equals.
    void sortCommands() {
        if (sorted) return;
        sorted = true;
        if (std::any_of(cmds.begin(), cmds.end(), [](const Cmd& c) { return c.globalZ != 0; }))
            std::stable_sort(cmds.begin(), cmds.end(),
                             [](const Cmd& a, const Cmd& b) { return a.globalZ < b.globalZ; });
    }

    uint64_t commandSignature(const Cmd& c, uint64_t clipSignature) const {
        FrameHash fh;
        fh.word(c.texture ? c.texture->getContentId() : 0);
        fh.word(c.texture && c.texture->wantsMipmaps());
        fh.word(reinterpret_cast<uintptr_t>(c.program));
        fh.word(uint64_t(c.blend));
        fh.word(clipSignature);
        fh.number(c.globalZ);
        fh.bytes(verts.data() + c.v0, c.vn * sizeof(Vertex));
        fh.bytes(idx.data() + c.i0, c.in * sizeof(uint16_t));
        return fh.h;
    }

    static bool showsRenderTarget(const Cmd& c) {
        auto* g = c.texture ? static_cast<GpuTexture*>(c.texture->gpu.get()) : nullptr;
        return g && g->renderTarget;
    }

    // What each command draws (its clip's stencils included) and where, in drawing order: two frames
    // can differ only inside the places of the commands that differ. False when the frame cannot be told
    // from its commands (it shows a render target, whose pixels change without a new id).
    bool describeFrame(std::vector<DrawnCommand>& out) {
        out.clear();
        sortCommands();
        std::vector<uint64_t> clipSignatures(clips.size());
        for (size_t ci = 0; ci < clips.size(); ++ci) { // a parent clip is always made before its children
            const Clip& c = clips[ci];
            FrameHash fh;
            fh.word(c.parent >= 0 ? clipSignatures[size_t(c.parent)] : 0);
            fh.word(uint64_t(c.depth) << 1 | uint64_t(c.inverted));
            fh.number(c.threshold);
            for (const Cmd& sc : c.stencil) {
                if (showsRenderTarget(sc)) return false;
                fh.word(commandSignature(sc, 0));
            }
            clipSignatures[ci] = fh.h;
        }
        out.reserve(cmds.size());
        for (const Cmd& c : cmds) {
            if (showsRenderTarget(c)) return false;
            out.push_back({commandSignature(c, c.clip >= 0 ? clipSignatures[size_t(c.clip)] : 0), c.bounds});
        }
        return true;
    }

    // Equal for frames that draw the same picture into the same target.
    static uint64_t frameHash(const std::vector<DrawnCommand>& drawn, unsigned fbo, int w, int h, int x,
                              int y) {
        FrameHash fh;
        fh.word(fbo), fh.word(uint64_t(uint32_t(w)) << 32 | uint32_t(h));
        fh.word(uint64_t(uint32_t(x)) << 32 | uint32_t(y));
        fh.word(drawn.size());
        for (const DrawnCommand& d : drawn) fh.word(d.signature);
        return fh.h;
    }

    void buildBatches() {
        sortCommands();
        batches.clear();
        for (uint32_t k = 0; k < cmds.size(); ++k) {
            const Cmd& c = cmds[k];
            // Join the latest batch of the same state that nothing drawn after it (and overlapping)
            // separates.
            Batch* target = nullptr;
            for (int j = int(batches.size()) - 1, steps = 0; j >= 0 && steps < kBatchLookBack; --j, ++steps) {
                Batch& b = batches[j];
                if (b.sameState(c)) {
                    target = &b;
                    break;
                }
                if (b.overlaps(c.bounds)) break;
            }
            if (!target) {
                batches.push_back(Batch{c.texture, c.program, c.blend, c.clip, {}, {}, {}, {}, {}});
                target = &batches.back();
            }
            target->add(k, c.bounds);
        }
        outV.clear(), outI.clear();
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

    void drawSegment(const Segment& s, RenderStats& stats) { drawRange(s, s.i0, s.in, stats); }

    // Indices [i0, i0 + in) of segment `s`.
    void drawRange(const Segment& s, uint32_t i0, uint32_t in, RenderStats& stats) {
        if (int64_t(s.base) != pointedBase) pointAttributes(s.base);
        glDrawElements(GL_TRIANGLES, GLsizei(in), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(uintptr_t(i0) * sizeof(uint16_t)));
        ++stats.drawCalls;
    }

    // The attributes of the vertices from `first` on; set again only for another segment, since a
    // software rasteriser checks its whole vertex set-up again after each change.
    void pointAttributes(uint32_t first) {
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

    void writeStencil(int clip, int level, RenderStats& stats) {
        const Clip& c = clips[clip];
        const GLuint bit = 1u << (level - 1), parentMask = bit - 1;
        glEnable(GL_STENCIL_TEST);
        glStencilMask(bit);
        glClearStencil(c.inverted ? 0xff : 0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_EQUAL, (c.inverted ? 0 : bit) | parentMask, parentMask);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        GpuProgram* prog = programFor(c.threshold < 1 ? alphaTest.get() : nullptr);
        useProgram(prog);
        if (prog->uAlphaValue >= 0) glUniform1f(prog->uAlphaValue, c.threshold);
        for (const auto& [texture, seg] : stencilDraws[clip]) {
            useTexture(texture);
            drawSegment(seg, stats);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    void applyClip(int clip, RenderStats& stats) {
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
            const GLuint mask = (1u << want.size()) - 1;
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0);
            glStencilFunc(GL_EQUAL, mask, mask);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        }
        appliedClip = clip;
    }

    void submit(RenderStats& stats) {
        if (!prepare(stats)) return;
        drawBatches(stats, nullptr);
        finish();
    }

    // Batches the gathered commands and uploads them; false when there is nothing to draw.
    bool prepare(RenderStats& stats) {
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
        boundProgram = 0, boundTexture = 0, boundBlend = -1, pointedBase = -1;
        return true;
    }

    // Draws the prepared batches; with `only`, just the commands reaching into it (clip space), runs of
    // them that follow each other in one call. The stencil is written again for each call: a scissored
    // clear before it has wiped it.
    void drawBatches(RenderStats& stats, const Bounds* only) {
        chain.clear();
        appliedClip = -1;
        glDisable(GL_STENCIL_TEST);
        for (const Batch& b : batches) {
            if (only && !b.all.overlaps(*only)) continue;
            applyClip(b.clip, stats);
            useProgram(programFor(b.program));
            useTexture(b.texture);
            useBlend(b.blend);
            if (!only) {
                for (const Segment& s : b.segments) drawSegment(s, stats);
                continue;
            }
            for (size_t k = 0; k < b.pieces.size();) {
                if (!b.pieces[k].bounds.overlaps(*only)) {
                    ++k;
                    continue;
                }
                const Batch::Piece& first = b.pieces[k];
                uint32_t end = first.i0 + first.in;
                for (++k; k < b.pieces.size() && b.pieces[k].segment == first.segment &&
                          b.pieces[k].bounds.overlaps(*only);
                     ++k)
                    end = b.pieces[k].i0 + b.pieces[k].in;
                drawRange(b.segments[first.segment], first.i0, end - first.i0, stats);
            }
        }
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xff);
    }

    void finish() {
        glEnable(GL_BLEND);
        boundBlend = -1;
    }
};

// ---------------------------------------------------------------------------------------------------------

RenderTexture::RenderTexture(int widthPixels, int heightPixels)
    : width_(std::max(1, widthPixels)), height_(std::max(1, heightPixels)) {
    texture_ = std::make_unique<Texture2D>("<render-texture>", Image{width_, height_, {}});
    if (!g_liveGeneration) {
        ENG_LOGE("render", "a render texture needs a renderer and its GL context");
        return;
    }
    generation_ = g_liveGeneration;
    auto* h = new GpuTexture;
    h->generation = generation_;
    h->renderTarget = true;
    h->id = createRenderTargetTexture(width_, height_);
    texture_->gpu = std::shared_ptr<void>(h, deleteGpuTexture);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, h->id, 0);
    glGenRenderbuffers(1, &stencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    bool packed = ext && std::strstr(ext, "GL_OES_packed_depth_stencil");
    if (packed) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width_, height_);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENG_LOGE("render", "offscreen target %dx%d is incomplete (0x%x)", width_, height_, unsigned(status));
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &stencil_);
        fbo_ = stencil_ = 0;
    }
}

RenderTexture::~RenderTexture() {
    if (generation_ && generation_ == g_liveGeneration) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (stencil_) glDeleteRenderbuffers(1, &stencil_);
    }
}

// ---------------------------------------------------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    impl_->generation = ++g_generationCounter;
    g_liveGeneration = impl_->generation;
    g_current = this;
    impl_->standard =
        GLProgramCache::getInstance().getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!impl_->standard)
        impl_->standard = GLProgram::createWithSources(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                                                       kStandardVertexShader, kStandardFragmentShader);
    impl_->alphaTest =
        GLProgram::createWithSources("<alpha-test>", kStandardVertexShader, kAlphaTestFragment);
    glGenBuffers(1, &impl_->vbo);
    glGenBuffers(1, &impl_->ibo);
    GpuProgram* standardGpu = impl_->programFor(nullptr);
    ready_ = !standardGpu->failed && impl_->vbo && impl_->ibo;
    if (!ready_) ENG_LOGE("render", "the standard program cannot be built; nothing will be drawn");
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    targetFbo_ = GLuint(fbo);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    impl_->mipmapsAnySize = (version && std::strncmp(version, "OpenGL ES 3", 11) == 0) ||
                            (ext && std::strstr(ext, "GL_OES_texture_npot"));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software =
        renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                     std::strstr(renderer, "SwiftShader"));
    impl_->mipmapsEnabled = !software;
}

void Renderer::setMipmapsEnabled(bool on) { impl_->mipmapsEnabled = on; }
bool Renderer::areMipmapsEnabled() const { return impl_->mipmapsEnabled; }

Renderer::~Renderer() {
    if (impl_->vbo) glDeleteBuffers(1, &impl_->vbo);
    if (impl_->ibo) glDeleteBuffers(1, &impl_->ibo);
    impl_->white.gpu.reset();
    impl_->alphaTest.reset();
    impl_->standard->gpu.reset();
    if (Director::getInstance()->getRenderer() == this) Director::getInstance()->setRenderer(nullptr);
    g_liveGeneration = 0;
    if (g_current == this) g_current = nullptr;
}

Renderer* Renderer::current() { return g_current; }
void Renderer::setTransitionPainter(TransitionPainter* painter) { g_painter = painter; }
TransitionPainter* Renderer::getTransitionPainter() { return g_painter; }

void Renderer::setDrawableSize(int w, int h) { drawableW_ = std::max(0, w), drawableH_ = std::max(0, h); }

void Renderer::setFrameViewport(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) x = y = w = h = 0;
    viewportX_ = x, viewportY_ = y, viewportW_ = w, viewportH_ = h;
}

void Renderer::bindTarget(unsigned fbo, int w, int h, int x, int y) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(x, y, w, h);
    targetFbo_ = fbo;
    targetW_ = w, targetH_ = h;
    targetX_ = x, targetY_ = y;
}

void Renderer::clear(const Color4F& c) {
    ensureTarget();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    glClearStencil(0);
    // Depth is never tested, but clearing it with the stencil lets a packed depth-stencil buffer be
    // cleared whole instead of read and written back.
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::bindDefaultTarget() {
    int w = drawableW_, h = drawableH_;
    if (w <= 0 || h <= 0) {
        GLView* view = Director::getInstance()->getOpenGLView();
        Size frame = view ? view->getFrameSize() : Size(0, 0);
        w = int(std::lround(frame.width)), h = int(std::lround(frame.height));
    }
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    if (viewportW_ > 0 && viewportH_ > 0)
        bindTarget(GLuint(fbo), viewportW_, viewportH_, viewportX_, viewportY_);
    else
        bindTarget(GLuint(fbo), std::max(1, w), std::max(1, h));
}

void Renderer::ensureTarget() {
    if (targetW_ <= 0 || targetH_ <= 0) bindDefaultTarget();
}

void Renderer::releaseTexturesOfOtherScreens(Scene* shown) {
    ++impl_->frameNumber;
    if (!shown) return;
    if (shown != screen_) {
        screen_ = shown;
        screenFrame_ = impl_->frameNumber;
        return;
    }
    if (!screenFrame_ || impl_->frameNumber <= screenFrame_ + 1) return;
    // The new screen has drawn: what it did not draw belonged to the screens before it. Pictures from
    // files are decoded again, and pictures made in memory uploaded again, should they be drawn later.
    const uint64_t since = screenFrame_;
    const unsigned generation = impl_->generation;
    TextureCache::getInstance().forEachTexture([&](Texture2D& t) {
        auto* h = static_cast<GpuTexture*>(t.gpu.get());
        if (h && !h->renderTarget && h->generation == generation && h->lastGathered < since) t.gpu.reset();
    });
    screenFrame_ = 0;
}

void Renderer::renderFrame(Scene* scene) {
    if (!ready_) return;
    releaseTexturesOfOtherScreens(dynamic_cast<TransitionScene*>(scene) ? nullptr : scene);
    stats_ = {};
    shownDamage_.clear();
    bindDefaultTarget();
    const bool force = forceNext_ || !haveLast_;
    forceNext_ = false;
    drawn_ = true;
    auto* transition = dynamic_cast<TransitionScene*>(scene);
    if (painted_ && !transition && g_painter) g_painter->transitionsOver();
    painted_ = transition && g_painter;
    if (skipUnchanged_ && scene && !transition) {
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
        const bool partial = known && !force && haveLast_;
        haveLast_ = known;
        lastHash_ = hash;
        if (drawChangedFrame(partial, known)) return;
        haveLast_ = false;
        stats_.redrawnPixels = uint64_t(targetW_) * uint64_t(targetH_);
        clear({0, 0, 0, 1});
        impl_->submit(stats_);
        return;
    }
    haveLast_ = false; // transitions and plain frames always draw; the next gathered frame draws too
    stats_.redrawnPixels = uint64_t(targetW_) * uint64_t(targetH_);
    clear({0, 0, 0, 1});
    if (!scene) return;
    if (auto* t = transition) {
        if (g_painter)
            g_painter->paint(*this, *t);
        else
            drawNode(t->getInScene() ? static_cast<Node*>(t->getInScene()) : t);
        return;
    }
    drawNode(scene);
}

namespace {

constexpr size_t kMaxChangedCommands = 4096;     // beyond this the changes are taken as one rectangle
constexpr long kWholeFramePercent = 60;          // damage above this share of the frame redraws it whole
constexpr size_t kMaxCompared = size_t(1) << 18; // pairs of commands matched between two frames at most

// The pixels a frame must redraw so that it equals `now`, given the target holds `before`. Commands
// common to the start and to the end of both lists draw the same everywhere; a pixel that no other
// command of either frame touches therefore keeps its colour. False when the whole frame should draw.
bool damagedRects(const std::vector<DrawnCommand>& before, const std::vector<DrawnCommand>& now, int w, int h,
                  const DamageCost& cost, std::vector<DamageRect>& out) {
    out.clear();
    size_t head = 0;
    while (head < before.size() && head < now.size() && before[head].signature == now[head].signature) ++head;
    size_t tail = 0;
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail].signature == now[now.size() - 1 - tail].signature)
        ++tail;
    auto add = [&](const Bounds& b) {
        // Clip space to pixels, a pixel more on each side for rounding and filtering at the edges.
        DamageRect r{int(std::floor((b.minX + 1) / 2 * w)) - 1, int(std::floor((b.minY + 1) / 2 * h)) - 1,
                     int(std::ceil((b.maxX + 1) / 2 * w)) + 1, int(std::ceil((b.maxY + 1) / 2 * h)) + 1};
        r.x0 = std::max(r.x0, 0), r.y0 = std::max(r.y0, 0);
        r.x1 = std::min(r.x1, w), r.y1 = std::min(r.y1, h);
        if (r.x0 < r.x1 && r.y0 < r.y1) out.push_back(r);
    };
    // In between, commands that keep their order (a longest common run of both) draw the same too; the
    // rest are the changes. Too long a middle is taken as changed whole.
    const size_t nb = before.size() - head - tail, nn = now.size() - head - tail;
    std::vector<char> keptBefore(nb, 0), keptNow(nn, 0);
    if (nb > 0 && nn > 0 && nb * nn <= kMaxCompared) {
        // lengths[i][j]: the longest common run of before[head + i..] and now[head + j..].
        static thread_local std::vector<uint16_t> lengths;
        lengths.assign((nb + 1) * (nn + 1), 0);
        auto at = [&](size_t i, size_t j) -> uint16_t& { return lengths[i * (nn + 1) + j]; };
        for (size_t i = nb; i-- > 0;)
            for (size_t j = nn; j-- > 0;)
                at(i, j) = before[head + i].signature == now[head + j].signature
                               ? uint16_t(at(i + 1, j + 1) + 1)
                               : std::max(at(i + 1, j), at(i, j + 1));
        for (size_t i = 0, j = 0; i < nb && j < nn;) {
            if (before[head + i].signature == now[head + j].signature)
                keptBefore[i++] = 1, keptNow[j++] = 1;
            else if (at(i + 1, j) >= at(i, j + 1))
                ++i;
            else
                ++j;
        }
    }
    for (size_t i = 0; i < nb; ++i)
        if (!keptBefore[i]) add(before[head + i].bounds);
    for (size_t j = 0; j < nn; ++j)
        if (!keptNow[j]) add(now[head + j].bounds);
    if (out.size() > kMaxChangedCommands) {
        DamageRect all = out.front();
        for (const DamageRect& r : out) all = all.united(r);
        out.assign(1, all);
    }
    out = joinDamage(std::move(out), w, h, cost);
    long area = 0;
    for (const DamageRect& r : out) area += r.area();
    return area * 100 <= long(w) * h * kWholeFramePercent;
}

} // namespace

bool Renderer::drawChangedFrame(bool partial, bool known) {
    const unsigned screenFbo = targetFbo_;
    const int w = targetW_, h = targetH_, x = targetX_, y = targetY_;
    const bool inPlace = targetKeepsPixels_ && targetKeepsPixels_();
    // Changing between the two ways leaves the new place without the last picture.
    // Another way of keeping the picture, or another target, holds no last picture to build on.
    if (inPlace != drewInPlace_ || screenFbo != lastScreenFbo_ || w != lastScreenW_ || h != lastScreenH_ ||
        x != lastScreenX_ || y != lastScreenY_)
        partial = false;
    drewInPlace_ = inPlace;
    lastScreenFbo_ = screenFbo, lastScreenW_ = w, lastScreenH_ = h, lastScreenX_ = x, lastScreenY_ = y;
    // Scissors count from the framebuffer's corner, the target may sit inside it.
    const int sx = inPlace ? x : 0, sy = inPlace ? y : 0;
    if (inPlace) {
        canvas_.reset();
    } else if (!canvas_ || canvas_->generation_ != g_liveGeneration || canvas_->width_ != w ||
               canvas_->height_ != h) {
        canvas_.reset();
        auto made = std::make_unique<RenderTexture>(w, h);
        if (!made->isValid()) return false;
        // Shown pixel for pixel.
        auto* gpu = static_cast<GpuTexture*>(made->getTexture()->gpu.get());
        glBindTexture(GL_TEXTURE_2D, gpu->id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        canvas_ = std::move(made);
        partial = false;
    }
    std::vector<DamageRect> rects;
    if (partial) partial = damagedRects(impl_->lastDrawn, impl_->nowDrawn, w, h, damageCost_, rects);
    if (inPlace)
        bindTarget(screenFbo, w, h, x, y);
    else
        bindTarget(canvas_->fbo_, w, h);
    stats_.redrawnPixels = uint64_t(w) * uint64_t(h);
    if (partial) {
        stats_.redrawnPixels = 0;
        stats_.damageRects = unsigned(rects.size());
        for (const DamageRect& r : rects) stats_.redrawnPixels += uint64_t(r.area());
        if (inPlace)
            for (const DamageRect& r : rects)
                shownDamage_.push_back({r.x0 + sx, r.y0 + sy, r.x1 + sx, r.y1 + sy});
    }
    if (!partial) {
        clear({0, 0, 0, 1});
        impl_->submit(stats_);
    } else if (impl_->prepare(stats_)) {
        glEnable(GL_SCISSOR_TEST);
        for (const DamageRect& r : rects) {
            glScissor(r.x0 + sx, r.y0 + sy, r.x1 - r.x0, r.y1 - r.y0);
            clear({0, 0, 0, 1});
            const Bounds only{float(r.x0) / w * 2 - 1, float(r.y0) / h * 2 - 1, float(r.x1) / w * 2 - 1,
                              float(r.y1) / h * 2 - 1};
            impl_->drawBatches(stats_, &only);
        }
        glDisable(GL_SCISSOR_TEST);
        impl_->finish();
    } else {
        glEnable(GL_SCISSOR_TEST);
        for (const DamageRect& r : rects) {
            glScissor(r.x0 + sx, r.y0 + sy, r.x1 - r.x0, r.y1 - r.y0);
            clear({0, 0, 0, 1});
        }
        glDisable(GL_SCISSOR_TEST);
    }
    if (known)
        impl_->lastDrawn.swap(impl_->nowDrawn);
    else
        impl_->lastDrawn.clear();
    if (inPlace) return true;
    // The canvas keeps the picture between frames (a swapped-out back buffer need not): show it whole.
    bindTarget(screenFbo, w, h, x, y);
    if (viewportW_ > 0) clear({0, 0, 0, 1}); // the bars around the frame
    impl_->setProjection(w, h);
    impl_->beginGather(1);
    Vertex quad[4];
    makeQuad(quad, AffineTransform::identity(), getTargetWorldRect(), 0, 1, 1, 0,
             Color4B(255, 255, 255, 255));
    impl_->addQuad(canvas_->getTexture(), nullptr, BlendMode::Opaque, quad);
    impl_->submit(stats_);
    return true;
}

void Renderer::drawNode(Node* root, const AffineTransform& extra, float alpha) {
    if (!ready_ || !root) return;
    ensureTarget();
    impl_->gatherTree(root, extra, alpha, targetW_, targetH_);
    impl_->submit(stats_);
}

uint64_t Renderer::treeSignature(Node* root, int widthPixels, int heightPixels) {
    if (!ready_ || !root) return 0;
    impl_->gatherTree(root, AffineTransform::identity(), 1, widthPixels, heightPixels);
    std::vector<DrawnCommand> drawn;
    if (!impl_->describeFrame(drawn)) return 0;
    return Impl::frameHash(drawn, 0, widthPixels, heightPixels, 0, 0) | 1; // never 0
}

void Renderer::renderToTexture(Node* root, RenderTexture& target, const Color4F& clearColor,
                               const AffineTransform& extra) {
    if (!ready_ || !target.isValid()) return;
    ensureTarget();
    const unsigned fbo = targetFbo_;
    const int w = targetW_, h = targetH_, x = targetX_, y = targetY_;
    bindTarget(target.fbo_, target.width_, target.height_);
    clear(clearColor);
    drawNode(root, extra);
    bindTarget(fbo, w, h, x, y);
}

std::unique_ptr<RenderTexture> Renderer::renderSceneToTexture(Scene* scene, const Color4F& clearColor) {
    ensureTarget();
    int w = targetW_ > 0 ? targetW_ : drawableW_, h = targetH_ > 0 ? targetH_ : drawableH_;
    if (w <= 0 || h <= 0) {
        GLView* view = Director::getInstance()->getOpenGLView();
        if (view) w = int(view->getFrameSize().width), h = int(view->getFrameSize().height);
    }
    auto rt = std::make_unique<RenderTexture>(w, h);
    if (!rt->isValid()) return nullptr;
    renderToTexture(scene, *rt, clearColor);
    return rt;
}

Rect Renderer::getTargetWorldRect() const {
    impl_->setProjection(targetW_, targetH_);
    // Clip space -1..1 back to world units.
    float x0 = (-1 - impl_->ox) / impl_->sx, x1 = (1 - impl_->ox) / impl_->sx;
    float y0 = (-1 - impl_->oy) / impl_->sy, y1 = (1 - impl_->oy) / impl_->sy;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void Renderer::drawTexture(Texture2D* texture, const Rect& dest, const AffineTransform& transform,
                           float alpha, const GLProgram* program) {
    if (!ready_ || !texture) return;
    ensureTarget();
    impl_->setProjection(targetW_, targetH_);
    impl_->beginGather(alpha);
    Vertex quad[4];
    // The picture's top row goes to the top edge.
    makeQuad(quad, transform, dest, 0, 1, 1, 0, Color4B(255, 255, 255, 255));
    impl_->addQuad(texture, program, BlendMode::Premultiplied, quad);
    impl_->submit(stats_);
}

void Renderer::drawRenderTexture(const RenderTexture& rt, const AffineTransform& transform, float alpha) {
    drawTexture(rt.getTexture(), getTargetWorldRect(), transform, alpha);
}

std::vector<uint8_t> Renderer::readPixels(int* width, int* height) const {
    const int w = std::max(0, targetW_), h = std::max(0, targetH_);
    if (width) *width = w;
    if (height) *height = h;
    std::vector<uint8_t> raw(size_t(w) * h * 4), out(raw.size());
    if (raw.empty()) return out;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(targetX_, targetY_, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = raw.data() + size_t(h - 1 - y) * row;
        uint8_t* dst = out.data() + size_t(y) * row;
        for (int x = 0; x < w; ++x, src += 4, dst += 4) {
            const uint8_t a = src[3];
            for (int k = 0; k < 3; ++k) dst[k] = a ? uint8_t(std::min(255, (src[k] * 255 + a / 2) / a)) : 0;
            dst[3] = a;
        }
    }
    return out;
}

std::vector<uint8_t> Renderer::readPixels(const RenderTexture& rt, int* width, int* height) {
    if (!rt.isValid()) {
        if (width) *width = 0;
        if (height) *height = 0;
        return {};
    }
    const unsigned fbo = targetFbo_;
    const int w = targetW_, h = targetH_, x = targetX_, y = targetY_;
    bindTarget(rt.fbo_, rt.width_, rt.height_);
    std::vector<uint8_t> out = readPixels(width, height);
    bindTarget(fbo, w, h, x, y);
    return out;
}

} // namespace eng
