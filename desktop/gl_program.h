#pragma once
// GlProgram: a linked vertex + fragment shader pair. Sources are written once for both targets
// (GLSL 330 core on desktop GL, GLSL ES 300 on phones and GLES contexts); the right #version
// and precision lines are put in front when compiling.
#include <string>

namespace desktop {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False with `error` holding the compiler's or linker's log.
  bool Build(const std::string& vertex, const std::string& fragment, bool es, std::string& error);
  unsigned id() const { return id_; }
  int Uniform(const char* name) const;
  void Use() const;

 private:
  unsigned id_ = 0;
};

}  // namespace desktop
