#include "desktop/scaled_view.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace desktop {

ScaledView::~ScaledView() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
}

unsigned ScaledView::Bind(int width, int height, float scale) {
  const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
  // The buffers keep the largest size asked for on this screen and a smaller view is drawn into
  // their lower-left part: dynamic resolution moves the scale a step at a time, and buffers made
  // anew at every step would take memory and time just when frames run long.
  if (width != screenWidth_ || height != screenHeight_ || w > capacityWidth_ || h > capacityHeight_) {
    if (!framebuffer_) {
      glGenFramebuffers(1, &framebuffer_);
      glGenRenderbuffers(1, &color_);
      glGenRenderbuffers(1, &depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    screenWidth_ = width;
    screenHeight_ = height;
    capacityWidth_ = w;
    capacityHeight_ = h;
  }
  width_ = w;
  height_ = h;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return framebuffer_;
}

void ScaledView::Present(unsigned target, int targetWidth, int targetHeight) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, targetWidth, targetHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

}  // namespace desktop
