/*
 * Update does two separate jobs: it bounces a value between 0 and 1 into material cut-offs and
 * rectangle anchors, and with autoPlay on it runs a page timer. Next and Previous move the shown
 * page and switch the buttons; auto-play turns pages through Next but counts its own turns in
 * pageIndex, which manual steps leave alone.
 */
#include "game/environment/controls.h"

#include "host/core/time.h"

void Controls::Start() {
  previousButton->SetActive(false);
  nextButton->SetActive(true);
  for (size_t i = 0; i < pages.size(); ++i) pages[i]->SetActive(i == 0);
  // Auto-play counts from this first frame, so a showcase loaded late still starts on page 0.
  startClock_ = host::Time::time();
}

void Controls::Update() {
  currentTime += host::Time::deltaTime() * static_cast<float>(dir) * animateSpeed;
  // Testing dir as well as the value keeps the direction from flipping back while the value is
  // still past an end. At 0.99, a step of 0.02 gives 1.01, dir becomes -1, and the next update
  // moves down whether or not it gets below 1.
  if (dir == -1 && currentTime <= 0)
    dir = 1;
  else if (dir == 1 && currentTime >= 1)
    dir = -1;
  for (auto& m : materialsToAnimate) m->SetFloat("_Cutoff", currentTime);
  for (auto& r : grabRects) r->anchorMax = {currentTime, 1};

  if (!autoPlay) return;
  float p = (host::Time::time() - startClock_) / timePerPage;
  // p is the time since the first frame counted in pages. With 8 seconds per page, 20 seconds
  // gives 2.5, and with pageIndex at 2 the timer's anchor stands at 0.5.
  timer->anchorMax = {1, p - static_cast<float>(pageIndex)};
  if (p > static_cast<float>(pageIndex + 1) && pageIndex < static_cast<int>(pages.size()) - 1) {
    Next();
    ++pageIndex;
  }
}

void Controls::ShowPage(int from, int to) {
  pages[static_cast<size_t>(from)]->SetActive(false);
  pages[static_cast<size_t>(to)]->SetActive(true);
  // The page object's name doubles as the caption.
  shaderText->text = pages[static_cast<size_t>(to)]->name();
}

void Controls::Next() {
  const int count = static_cast<int>(pages.size());
  if (index >= count - 1) return;
  ShowPage(index, index + 1);
  if (index == 0)
    previousButton->SetActive(true);
  else if (index == count - 2)
    nextButton->SetActive(false);
  // Raised last, because the button tests above look at the page being left: with five pages,
  // leaving index 3 hides nextButton.
  ++index;
}

void Controls::Previous() {
  const int count = static_cast<int>(pages.size());
  if (index < 1) return;
  ShowPage(index, index - 1);
  if (index == 1)
    previousButton->SetActive(false);
  else if (index == count - 1)
    nextButton->SetActive(true);
  --index;
}

void Controls::Reflect(host::TypeBuilder<Controls>& t) {
  t.Field("pages", &Controls::pages)
      .Field("previousButton", &Controls::previousButton)
      .Field("nextButton", &Controls::nextButton)
      .Field("shaderText", &Controls::shaderText)
      .Field("autoPlay", &Controls::autoPlay)
      .Field("timePerPage", &Controls::timePerPage)
      .Field("timer", &Controls::timer)
      .Field("animateSpeed", &Controls::animateSpeed)
      .Field("materialsToAnimate", &Controls::materialsToAnimate)
      .Field("grabRects", &Controls::grabRects);
  t.Op("Next", &Controls::Next).Op("Previous", &Controls::Previous);
}
