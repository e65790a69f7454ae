/*
 * Builds shader programs for whichever API the current context speaks. BuildProgram passes each
 * stage through Compile, which puts the matching header before the body, so a context must be
 * current first. Failure logs are appended to the caller's string.
 */
#include "app/window_gl.h"

#include <array>

#include <epoxy/gl.h>

namespace reach::app {
namespace {

// ES gives fragment floats and shadow samplers no default precision, so bodies rely on these
// lines.
constexpr const char* kEsHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
constexpr const char* kCoreHeader = "#version 330 core\n";

GLuint Compile(GLenum kind, const char* body, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  // The header goes first because #version must precede any other code.
  const std::array<const char*, 2> parts{ShaderHeader(), body};
  glShaderSource(shader, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> log{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error += log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

bool ContextIsEs() { return !epoxy_is_desktop_gl(); }

const char* ShaderHeader() { return ContextIsEs() ? kEsHeader : kCoreHeader; }

unsigned BuildProgram(const char* vertex_body, const char* fragment_body, std::string& error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex_body, error);
  // Compiled even if the vertex stage failed, so one call can report both logs.
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment_body, error);
  if (!vs || !fs) {
    // Deleting 0 is ignored, so this frees whichever stage succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Still attached, the shaders are only marked here and go when the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> log{};
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error += log.data();
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace reach::app
