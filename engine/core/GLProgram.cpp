/*
 * Builds shader program records from source text and keeps them in a shared cache by key. Nothing
 * here calls the GPU: link() only checks that both sources are present. The cache's constructor
 * adds the standard program, so the first getInstance() call makes it available. The cache takes
 * no lock, so use from several threads needs outside ordering.
 */
#include "engine/core/GLProgram.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace eng {

const char* const kStandardVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main() {
    gl_Position = a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The vertex colour multiplies the texel: opaque white leaves the texture unchanged, and an alpha
// of 0.5 halves its alpha.
const char* const kStandardFragmentShader = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

std::shared_ptr<GLProgram> GLProgram::createWithFilenames(const std::string& vsh, const std::string& fsh) {
    auto& files = FileUtils::getInstance();
    // The key joins both names: "a.vsh" and "b.fsh" give "a.vsh|b.fsh".
    return createWithSources(vsh + "|" + fsh, files.getStringFromFile(vsh), files.getStringFromFile(fsh));
}

std::shared_ptr<GLProgram> GLProgram::createWithSources(const std::string& key, std::string vertex,
                                                        std::string fragment) {
    auto p = std::make_shared<GLProgram>();
    p->key_ = key;
    p->vertex_ = std::move(vertex);
    p->fragment_ = std::move(fragment);
    return p;
}

bool GLProgram::link() {
    // A failed file read yields an empty string, so a missing file is noticed here and not at
    // creation.
    linked_ = !vertex_.empty() && !fragment_.empty();
    if (!linked_)
        ENG_LOGE("shader", "program \"%s\" has a missing source; drawing with the standard one",
                 key_.c_str());
    return linked_;
}

GLProgramCache& GLProgramCache::getInstance() {
    static GLProgramCache cache;
    return cache;
}

GLProgramCache::GLProgramCache() {
    auto standard = GLProgram::createWithSources(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                                                 kStandardVertexShader, kStandardFragmentShader);
    // GL applies attribute bindings at link time, so they are recorded before link().
    standard->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION, GLProgram::VERTEX_ATTRIB_POSITION);
    standard->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR, GLProgram::VERTEX_ATTRIB_COLOR);
    standard->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD, GLProgram::VERTEX_ATTRIB_TEX_COORD);
    standard->link();
    programs_[GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP] = standard;
}

std::shared_ptr<GLProgram> GLProgramCache::getGLProgram(const std::string& key) {
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(std::shared_ptr<GLProgram> program, const std::string& key) {
    // Replaces any entry under this key; whoever still holds the old program keeps it alive.
    programs_[key] = std::move(program);
}

} // namespace eng
