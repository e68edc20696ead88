/*
 * Turns textures and shader programs into GL objects when they are first used and keeps each in
 * the `gpu` field of its owner. Every such object carries the generation of the context it was
 * made in; once that context is gone, the mismatch makes textureId and programFor stop using it.
 * The bound texture, program and blend mode are remembered to skip GL calls that would change
 * nothing, so code here that binds one must record it as well. After a change of screen, one sweep
 * drops the textures that the new screen did not use.
 */
#include <GLES2/gl2.h>

#include <string>

#include "engine/core/GLProgram.h"
#include "engine/core/Log.h"
#include "engine/core/Texture.h"
#include "engine/render/RendererImpl.h"

namespace eng {

namespace rendering {

unsigned g_liveGeneration = 0;

// Ids of a lost context mean nothing, and the new context may have given the same number to
// another texture, so in that case just the record is freed.
void deleteGpuTexture(void* p) {
    auto* t = static_cast<GpuTexture*>(p);
    if (t->id && t->generation == g_liveGeneration) glDeleteTextures(1, &t->id);
    delete t;
}

// A discarded fragment writes no stencil either, which lets a texture's alpha shape a clip. At a
// value of 0 the fully transparent pixels drop out.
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

} // namespace rendering

using rendering::GpuProgram;
using rendering::GpuTexture;

namespace {

void deleteGpuProgram(void* p) {
    auto* g = static_cast<GpuProgram*>(p);
    if (g->id && g->generation == rendering::g_liveGeneration) glDeleteProgram(g->id);
    delete g;
}

// Whether GL reports `status` true for a shader or program; if not, logs GL's reason ("<what> "key"
// does not <step>: ...") and deletes the object. The shader and program calls come in pairs of one form.
bool succeeded(GLuint id, GLenum status, void(GL_APIENTRY* getStatus)(GLuint, GLenum, GLint*),
               void(GL_APIENTRY* getLog)(GLuint, GLsizei, GLsizei*, GLchar*),
               void(GL_APIENTRY* destroy)(GLuint), const char* what, const char* step,
               const std::string& key) {
    GLint ok = 0;
    getStatus(id, status, &ok);
    if (ok) return true;
    char log[1024] = {0};
    getLog(id, sizeof log - 1, nullptr, log);
    ENG_LOGE("render", "%s \"%s\" does not %s: %s", what, key.c_str(), step, log);
    destroy(id);
    return false;
}

// GL never names a shader 0, so 0 can stand for failure; succeeded has already deleted the shader
// by then.
GLuint compileShader(GLenum type, const std::string& source, const std::string& key) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, "shader of",
                     "compile", key)
               ? s
               : 0;
}

// Links the two shaders (and deletes them); 0 when it does not link.
GLuint linkProgram(const GLProgram& p, GLuint vs, GLuint fs) {
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // The standard names always sit at 0, 1, 2; a program may bind more.
    glBindAttribLocation(prog, GLProgram::VERTEX_ATTRIB_POSITION, GLProgram::ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(prog, GLProgram::VERTEX_ATTRIB_COLOR, GLProgram::ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(prog, GLProgram::VERTEX_ATTRIB_TEX_COORD, GLProgram::ATTRIBUTE_NAME_TEX_COORD);
    for (const auto& [name, location] : p.getAttribLocations())
        glBindAttribLocation(prog, location, name.c_str());
    // Attribute locations take effect at linking, so all of them are bound before it.
    glLinkProgram(prog);
    // The shaders are still attached, so GL merely marks them here and frees them when the program
    // goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return succeeded(prog, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, "program",
                     "link", p.getKey())
               ? prog
               : 0;
}

} // namespace

// Gives the GL id to draw `t` with, uploading first when this context has none or the revision has
// moved on. For a render target the revision is not compared: its pixels were drawn on the GPU,
// and an upload would overwrite them.
GLuint Renderer::Impl::textureId(Texture2D* t) {
    if (!t) t = &white;
    auto* h = static_cast<GpuTexture*>(t->gpu.get());
    if (h && h->generation == generation && (h->renderTarget || h->revision == t->getRevision())) {
        if (!h->renderTarget && t->wantsMipmaps() && !h->mipmapped) buildMipmaps(*h);
        return h->id;
    }
    if (h && h->renderTarget) return textureId(&white); // a target of a context that is gone
    // When just the revision differs, the same id is filled again. A new record replaces one from
    // an older context, whose deleter then leaves GL alone.
    if (!h || h->generation != generation) {
        h = new GpuTexture;
        h->generation = generation;
        glGenTextures(1, &h->id);
        t->gpu = std::shared_ptr<void>(h, rendering::deleteGpuTexture);
    }
    uploadTexture(*t, *h);
    return h->id;
}

void Renderer::Impl::uploadTexture(Texture2D& t, GpuTexture& h) {
    h.revision = t.getRevision();
    // Counts as gathered now, or the sweep for earlier screens could drop it right after the
    // upload.
    h.lastGathered = frameNumber;
    const Image& img = t.getImage();
    glBindTexture(GL_TEXTURE_2D, h.id);
    boundTexture = h.id;
    // New pixels outdate any earlier mipmaps. The linear filter is needed too: GL's default
    // expects mipmaps and treats a texture without them as incomplete.
    h.mipmapped = false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The size check keeps GL from reading past the end of the pixels: 100 x 50 needs exactly
    // 20000 bytes. Anything else becomes a single transparent pixel.
    if (!img.empty() && img.pixels.size() == size_t(img.width) * img.height * 4)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.pixels.data());
    else {
        static const uint8_t clear[4] = {0, 0, 0, 0};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    }
    if (t.wantsMipmaps()) buildMipmaps(h);
    // The GPU has the pixels now; a picture from a file can be decoded again should it need them.
    t.releasePixels();
}

void Renderer::Impl::buildMipmaps(GpuTexture& h) {
    // GL generates mipmaps for whichever texture is bound, so it has to be this one.
    if (boundTexture != h.id) glBindTexture(GL_TEXTURE_2D, h.id);
    boundTexture = h.id;
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    h.mipmapped = true;
}

GpuProgram* Renderer::Impl::programFor(const GLProgram* p) {
    if (!p) p = standard.get();
    auto* h = static_cast<GpuProgram*>(p->gpu.get());
    if (!h || h->generation != generation) h = buildProgram(*p);
    // A failed program is replaced by the standard one. The standard one is returned even when it
    // failed itself, which ends the recursion.
    if (h->failed) return p == standard.get() ? h : programFor(nullptr);
    return h;
}

GpuProgram* Renderer::Impl::buildProgram(const GLProgram& p) {
    auto* h = new GpuProgram;
    h->generation = generation;
    // Stored before compiling, so a failure is remembered and not compiled again at each use in
    // this context.
    const_cast<GLProgram&>(p).gpu = std::shared_ptr<void>(h, deleteGpuProgram);
    if (p.getVertexSource().empty() || p.getFragmentSource().empty()) {
        h->failed = true;
        return h;
    }
    GLuint vs = compileShader(GL_VERTEX_SHADER, p.getVertexSource(), p.getKey());
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, p.getFragmentSource(), p.getKey());
    // The shader that failed is already deleted; its partner may have compiled and is deleted
    // here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        h->failed = true;
        return h;
    }
    h->id = linkProgram(p, vs, fs);
    h->failed = h->id == 0;
    if (!h->failed) setStandardUniforms(*h);
    return h;
}

void Renderer::Impl::setStandardUniforms(GpuProgram& h) {
    // glUniform calls act on the program in use, so it is bound first.
    glUseProgram(h.id);
    boundProgram = h.id;
    // Geometry arrives in clip space, so every matrix is the identity.
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const char* m : {"CC_MVPMatrix", "CC_PMatrix", "CC_MVMatrix"}) {
        GLint loc = glGetUniformLocation(h.id, m);
        if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, kIdentity);
    }
    GLint tex = glGetUniformLocation(h.id, "CC_Texture0");
    if (tex >= 0) glUniform1i(tex, 0);
    // This is -1 when the program has no such uniform; writeStencil tests for that.
    h.uAlphaValue = glGetUniformLocation(h.id, "CC_alpha_value");
}

void Renderer::Impl::useProgram(GpuProgram* g) {
    if (g->id != boundProgram) glUseProgram(g->id);
    boundProgram = g->id;
}

void Renderer::Impl::useTexture(Texture2D* t) {
    // An upload inside textureId changes boundTexture, so the comparison has to come after it.
    GLuint id = textureId(t);
    if (id != boundTexture) glBindTexture(GL_TEXTURE_2D, id);
    boundTexture = id;
}

void Renderer::Impl::useBlend(BlendMode b) {
    if (int(b) == boundBlend) return;
    boundBlend = int(b);
    if (b == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // The source factor is 1 in both modes, so colours must arrive already multiplied by alpha:
    // white at half alpha comes in as 0.5 and, when not additive, keeps half of what lies below.
    if (b == BlendMode::Additive)
        glBlendFunc(GL_ONE, GL_ONE);
    else
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Each call advances the frame count. If a new screen is first seen at count 10, call 11 returns
// early and call 12 drops textures last gathered before 10; screenFrame_ is then 0, so no further
// sweep runs until the screen changes.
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
        // Render targets stay, as their pixels could not be uploaded again.
        if (h && !h->renderTarget && h->generation == generation && h->lastGathered < since) t.gpu.reset();
    });
    screenFrame_ = 0;
}

} // namespace eng
