// Compiling and linking GLSL programs written for both OpenGL 3.3 core and OpenGL ES 3.0.
#pragma once

#include <string>
#include <string_view>

namespace platform::sdl {

// A linked GL program. Owns the GL object; move-only.
class ShaderProgram {
  public:
    ShaderProgram() = default;
    // Compiles both stages after `preamble` (the context's "#version" line). Throws
    // std::runtime_error with the compiler's log on failure.
    ShaderProgram(std::string_view preamble, std::string_view vertexSource,
                  std::string_view fragmentSource);
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;

    // The GL program name.
    unsigned id() const { return program_; }
    // Location of a uniform (-1 when the program does not use it).
    int uniform(const char* name) const;

  private:
    unsigned program_ = 0;
};

}  // namespace platform::sdl
