#pragma once
// Screenshots: the window's pixels read back after drawing, written as PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the TOP, 4 bytes per pixel
  // Pixel at (x, y) counted from the top left; out of range reads black.
  void At(int x, int y, uint8_t out[4]) const;
};

// The current framebuffer's colour (call before swapping buffers).
Image ReadFramebuffer(int width, int height);
// False with `error` when the file cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string& error);

}  // namespace desktop
