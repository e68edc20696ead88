#pragma once
// A shader program as the nodes see it: its sources, attribute bindings and a key. The renderer compiles
// and links it on first use and keeps its handle in `gpu`.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GLProgram {
public:
    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr int VERTEX_ATTRIB_POSITION = 0;
    static constexpr int VERTEX_ATTRIB_COLOR = 1;
    static constexpr int VERTEX_ATTRIB_TEX_COORD = 2;
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP =
        "ShaderPositionTextureColor_noMVP";

    // Reads both files through the asset folder. A missing file is logged and leaves that source empty
    // (such a program draws like the standard one).
    static std::shared_ptr<GLProgram> createWithFilenames(const std::string& vsh, const std::string& fsh);
    static std::shared_ptr<GLProgram> createWithSources(const std::string& key, std::string vertex,
                                                        std::string fragment);

    void bindAttribLocation(const std::string& name, int location) { attribs_[name] = location; }
    // Marks the program ready; the GPU link happens in the renderer. False when a source is missing.
    bool link();
    // The standard uniforms (projection, texture unit) are set by the renderer each time it draws.
    void updateUniforms() { uniformsUpdated_ = true; }

    const std::string& getKey() const { return key_; }
    const std::string& getVertexSource() const { return vertex_; }
    const std::string& getFragmentSource() const { return fragment_; }
    const std::map<std::string, int>& getAttribLocations() const { return attribs_; }
    bool isLinked() const { return linked_; }

    std::shared_ptr<void> gpu; // renderer-owned handle

private:
    std::string key_, vertex_, fragment_;
    std::map<std::string, int> attribs_;
    bool linked_ = false;
    bool uniformsUpdated_ = false;
};

class GLProgramCache {
public:
    static GLProgramCache& getInstance();
    // Built-in programs are there from the start (the standard one under its name).
    std::shared_ptr<GLProgram> getGLProgram(const std::string& key);
    void addGLProgram(std::shared_ptr<GLProgram> program, const std::string& key);

private:
    GLProgramCache();
    std::map<std::string, std::shared_ptr<GLProgram>> programs_;
};

// Sources of the standard position-texture-colour program (vertices already in view space).
extern const char* const kStandardVertexShader;
extern const char* const kStandardFragmentShader;

} // namespace eng
