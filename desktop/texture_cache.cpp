/*
 * Creates GL textures and offscreen framebuffers on demand and hands out their ids. Name lookups
 * try the cache's own maps first and reach the registry only on a miss, so a generated texture is
 * uploaded once per map. A camera's picture takes another path: Target builds the framebuffer,
 * Publish ties its colour texture to a name, and Find then returns that id. Create has to run
 * before Find, since unresolved names fall back to the white texture it makes. Uploads and frees
 * need a current GL context.
 */
#include "desktop/texture_cache.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "host/render/texture.h"
#include "host/render/texture_registry.h"

namespace desktop {

namespace {

GLint MinFilter(bool trilinear) { return trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST; }

// A new GL texture, bound, holding the texture's pixels as its first level, sampled as given.
GLuint Upload(const host::Texture2D& t, GLint minFilter, GLint magFilter, GLint wrap) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Row 0 is the bottom row, as GL expects.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return id;
}

void FreeTarget(GpuTarget& t) {
  glDeleteFramebuffers(1, &t.framebuffer);
  glDeleteTextures(1, &t.color);
  glDeleteRenderbuffers(1, &t.depth);
  t = {};
}

}  // namespace

// Needs the GL context still current. The ids in published_ are not deleted here, because the
// cache does not treat them as its own; a target's colour texture goes with its target.
TextureCache::~TextureCache() {
  for (auto& [name, id] : textures_) glDeleteTextures(1, &id);
  for (auto& [name, id] : tables_) glDeleteTextures(1, &id);
  for (auto& [tex, t] : targets_) FreeTarget(t);
  if (white_) glDeleteTextures(1, &white_);
}

void TextureCache::Create() {
  const unsigned char px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // GL's default minifying filter expects mipmaps, and with a single level the texture would be
  // incomplete, so a filter without them is set.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void TextureCache::SetTrilinear(bool on) {
  if (on == trilinear_) return;
  trilinear_ = on;
  // Point-filtered textures and tables are not in this list, so they keep the filter they were
  // uploaded with.
  for (unsigned id : mipmapped_) {
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(on));
  }
}

// A published name is tried before the registry, so it hides a generated texture of the same name
// that has not been uploaded yet. A miss returns white without being stored, so a name registered
// later is still found.
unsigned TextureCache::Find(const std::string& name, const host::TextureRegistry& registry) {
  if (name.empty()) return white_;
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  if (auto it = published_.find(name); it != published_.end()) return it->second;
  const host::Texture2D* t = registry.Find(name);
  if (!t) return white_;
  const bool point = t->filterMode == host::FilterMode::Point;
  const GLuint id = Upload(*t, point ? GL_NEAREST : MinFilter(trilinear_), point ? GL_NEAREST : GL_LINEAR,
                           t->wrapMode == host::TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  // Works on the texture Upload left bound. The mipmap filters need these levels, or the texture
  // would be incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
  if (!point) mipmapped_.push_back(id);
  textures_[name] = id;
  ++uploads_;
  return id;
}

// Unlike Find, a miss gives 0 rather than white, so the caller can tell that there is no table.
unsigned TextureCache::FindTable(const std::string& name, const host::TextureRegistry& registry) {
  if (auto it = tables_.find(name); it != tables_.end()) return it->second;
  const host::Texture2D* t = name.empty() ? nullptr : registry.Find(name);
  if (!t) return 0;
  // A table is read at its own resolution wherever it shows: smaller levels would only cost
  // memory and, on a software rasteriser, a slower sampling path.
  const GLuint id = Upload(*t, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  tables_[name] = id;
  ++uploads_;
  return id;
}

GpuTarget& TextureCache::Target(const host::RenderTexture& texture) {
  GpuTarget& t = targets_[&texture];
  // A nonzero framebuffer marks an entry as built. A size change frees and rebuilds it under new
  // ids, so its colour texture must then be published again.
  if (t.framebuffer && t.width == texture.width() && t.height == texture.height()) return t;
  if (t.framebuffer) FreeTarget(t);
  t.width = texture.width();
  t.height = texture.height();
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return t;
}

void TextureCache::ForgetTargetsExcept(const std::vector<const host::RenderTexture*>& live) {
  for (auto it = targets_.begin(); it != targets_.end();) {
    if (std::find(live.begin(), live.end(), it->first) != live.end()) {
      ++it;
      continue;
    }
    // Names leading to this target's colour texture go first; otherwise Find would hand out a
    // deleted id, which GL may reuse for another texture.
    for (auto p = published_.begin(); p != published_.end();)
      p = p->second == it->second.color ? published_.erase(p) : std::next(p);
    FreeTarget(it->second);
    it = targets_.erase(it);
  }
}

}  // namespace desktop
