/*
 * Turns a pair of shader sources into a linked GL program and owns it. Build compiles both stages,
 * links them and only then replaces the program held before, so a failed rebuild leaves the
 * earlier one in use. A GL context must be current throughout, also when a built program is
 * destroyed.
 */
#include "desktop/gl_program.h"

#include <epoxy/gl.h>

namespace desktop {

namespace {

GLuint Compile(GLenum kind, const std::string& body, bool es, std::string& error) {
  const std::string header =
      es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  // The body must bring no #version of its own, as GLSL wants that line first.
  const std::string source = header + body;
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const std::string& vertex, const std::string& fragment, bool es, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, es, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, es, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Locations take effect at linking, so they are bound before it; vertex layouts can then rely on
  // the same four numbers in different programs.
  glBindAttribLocation(p, 0, "aPosition");
  glBindAttribLocation(p, 1, "aNormal");
  glBindAttribLocation(p, 2, "aUV");
  glBindAttribLocation(p, 3, "aColor");
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(p);
    return false;
  }
  if (id_) glDeleteProgram(id_);
  id_ = p;
  return true;
}

// Gives -1 for a name the linked program does not use, which glUniform calls ignore.
int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

void GlProgram::Use() const { glUseProgram(id_); }

}  // namespace desktop
