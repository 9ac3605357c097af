/*
 * Builds a GL program from a shared preamble and two stage sources, and ties its lifetime to one
 * movable owner. Compile and link errors surface as exceptions carrying the driver's log.
 * Creation, lookup and deletion all need a current GL context.
 */
#include "platform/sdl/gl/shader.hpp"

#include <epoxy/gl.h>

#include <stdexcept>
#include <utility>

namespace platform::sdl {
namespace {

GLuint compile(GLenum stage, std::string_view preamble, std::string_view source) {
    const GLuint shader = glCreateShader(stage);
    const char* parts[2] = {preamble.data(), source.data()};
    // Explicit lengths, because a string_view need not end in a null character.
    const GLint lengths[2] = {static_cast<GLint>(preamble.size()),
                              static_cast<GLint>(source.size())};
    glShaderSource(shader, 2, parts, lengths);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        // Zeroed, so it reads as an empty string if GL writes nothing; longer logs are cut to 2047
        // characters.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader compile failed: ") + log);
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view preamble, std::string_view vertexSource,
                             std::string_view fragmentSource) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, preamble, vertexSource);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, preamble, fragmentSource);
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // While attached, a shader is only marked for deletion; GL frees it along with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        // A throwing constructor never reaches the destructor, so the program is released here.
        glDeleteProgram(program_);
        program_ = 0;
        throw std::runtime_error(std::string("shader link failed: ") + log);
    }
}

ShaderProgram::~ShaderProgram() {
    if (program_ != 0) glDeleteProgram(program_);
}

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : program_(std::exchange(other.program_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    // Without this check, self-assignment would delete the program it keeps.
    if (this != &other) {
        if (program_ != 0) glDeleteProgram(program_);
        program_ = std::exchange(other.program_, 0);
    }
    return *this;
}

// Gives -1 for a name that is not an active uniform; glUniform calls silently ignore that
// location.
int ShaderProgram::uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
}

}  // namespace platform::sdl
