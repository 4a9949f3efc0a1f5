#pragma once
// ScaledView: where the 3-D view is drawn when the quality level's render scale is below 1: a
// colour and depth framebuffer of the reduced size, stretched over the screen with bilinear
// filtering afterwards. The interface is then drawn at the full resolution on top.
// The view may be smaller than the buffers (see Bind): it is their lower-left width x height.
namespace desktop {

class ScaledView {
 public:
  ~ScaledView();
  // The framebuffer for a screen of width x height drawn at `scale`; made or resized as needed.
  unsigned Bind(int width, int height, float scale);
  int width() const { return width_; }
  int height() const { return height_; }
  // Copies the picture onto `target` (the window's framebuffer 0) at its size.
  void Present(unsigned target, int targetWidth, int targetHeight) const;

 private:
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;                  // the view drawn this frame
  int capacityWidth_ = 0, capacityHeight_ = 0;  // the buffers' size
  int screenWidth_ = 0, screenHeight_ = 0;      // the screen they were made for
};

}  // namespace desktop
