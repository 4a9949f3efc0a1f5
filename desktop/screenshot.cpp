/*
 * Reads the bound framebuffer back into an Image and writes an Image as a PNG; ReadFramebuffer
 * turns OpenGL's bottom-first rows over, so that At and WritePng both work on rows from the top.
 */
#include "desktop/screenshot.h"

#include <epoxy/gl.h>

#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#include <stb_image_write.h>

namespace desktop {

void Image::At(int x, int y, uint8_t out[4]) const {
  if (x < 0 || y < 0 || x >= width || y >= height) {
    out[0] = out[1] = out[2] = 0;
    out[3] = 255;
    return;
  }
  std::memcpy(out, &rgba[(static_cast<size_t>(y) * width + x) * 4], 4);
}

Image ReadFramebuffer(int width, int height) {
  Image img;
  img.width = width;
  img.height = height;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
  // Rows are packed without padding, whatever alignment was set before, since raw has room for
  // exactly that.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  img.rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) std::memcpy(&img.rgba[y * row], &raw[(height - 1 - y) * row], row);
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // the picture is opaque
  return img;
}

bool WritePng(const std::string& path, const Image& image, std::string& error) {
  // Cleared so that the message gives a reason only when this write set errno.
  errno = 0;
  if (image.width <= 0 || image.height <= 0 ||
      !stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

}  // namespace desktop
