#pragma once
// Controls: the shader showcase pager. Pages step with buttons or on a timer while a cut-off
// value runs between 0 and 1 on a set of materials and rectangles.
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/render/material.h"
#include "host/ui/rect_transform.h"
#include "host/ui/text.h"

class Controls : public host::Behaviour {
 public:
  std::vector<host::Ref<host::GameObject>> pages;
  host::Ref<host::GameObject> previousButton;
  host::Ref<host::GameObject> nextButton;
  host::Ref<host::Text> shaderText;
  bool autoPlay = false;
  float timePerPage = 8.0f;  // seconds of game time
  host::Ref<host::RectTransform> timer;
  float animateSpeed = 0.5f;  // cut-off change per second of game time
  std::vector<host::Ref<host::Material>> materialsToAnimate;
  std::vector<host::Ref<host::RectTransform>> grabRects;

  void Start() override;
  void Update() override;
  void Next();
  void Previous();

  int shownIndex() const { return index; }
  float cutoff() const { return currentTime; }
  static void Reflect(host::TypeBuilder<Controls>& t);

 private:
  void ShowPage(int from, int to);
  int index = 0;
  int dir = 1;
  float currentTime = 0;
  int pageIndex = 0;
  float startClock_ = 0;  // game time of the pager's first frame
};
