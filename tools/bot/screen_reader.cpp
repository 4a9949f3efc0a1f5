/*
 * Finds on-screen buttons by their text and presses them through scripted input, as a pointer
 * would. ClickLabel chains FindButton and Click; when either step fails, problem_ holds the
 * reason, and a later success does not clear it. Click refuses while an ad is showing, so the ad
 * has to be dealt with first through AnswerAd, which presses the overlay's own button without
 * going through the pointer.
 */
#include "screen_reader.h"

#include <algorithm>
#include <cctype>

#include "host/ads/ad_presentation.h"
#include "host/input/input_system.h"
#include "host/scene/scene.h"
#include "host/ui/button.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "host/ui/text.h"
#include "host/ui/ui_system.h"

namespace bot {

namespace {

// Ignores case. Sizes are compared first because std::equal reads as many characters from b as a
// has. The casts matter because tolower is undefined for negative char values.
bool SameLabel(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Searches depth first, parent before children. An inactive object hides its whole subtree, while
// an unusable or differently labelled button is passed over and its children are still searched.
host::Button* FindIn(host::GameObject& go, const std::string& label) {
  if (!go.activeInHierarchy()) return nullptr;
  if (auto* b = go.GetComponent<host::Button>(); b && b->isActiveAndEnabled() && b->interactable()) {
    if (auto* text = go.GetComponentInChildren<host::Text>(); text && SameLabel(text->text, label)) return b;
  }
  for (host::Transform* child : go.transform().children())
    if (host::Button* b = FindIn(child->gameObject(), label)) return b;
  return nullptr;
}

}  // namespace

// The first match wins when labels repeat: live scenes are searched in order, then the persistent
// one.
host::Button* ScreenReader::FindButton(const std::string& label) const {
  for (auto& scene : engine_.scenes()) {
    if (!scene->live()) continue;
    for (host::GameObject* root : scene->roots())
      if (host::Button* b = FindIn(*root, label)) return b;
  }
  for (host::GameObject* root : engine_.persistentScene().roots())
    if (host::Button* b = FindIn(*root, label)) return b;
  return nullptr;
}

bool ScreenReader::Click(host::Button& button) {
  auto* rect = button.GetComponent<host::RectTransform>();
  host::UISystem* ui = host::UISystem::Find();
  host::InputSystem* input = host::InputSystem::Find();
  if (!rect || !ui || !input) {
    problem_ = "the engine has no interface or input";
    return false;
  }
  if (AdShowing()) {
    problem_ = "an ad is on screen";
    return false;
  }
  host::Rect r = rect->screenRect();
  host::Vector2 middle{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  // The click goes to a screen position, not to the button itself, so anything lying over the
  // middle would receive it instead.
  if (host::Selectable* top = ui->SelectableAt(middle); top != &button) {
    host::Graphic* g = ui->RaycastAt(middle);
    problem_ = "it is covered by " + (g ? g->transform().path() : std::string("nothing that can be hit"));
    (void)top;
    return false;
  }
  // True means the click was handed to the input system, not that the button has already reacted.
  input->scripted().Click(middle.x, middle.y);
  return true;
}

bool ScreenReader::ClickLabel(const std::string& label) {
  host::Button* b = FindButton(label);
  if (!b) {
    problem_ = "no button labelled \"" + label + "\" is on screen";
    return false;
  }
  return Click(*b);
}

bool ScreenReader::AdShowing() const {
  const host::ads::AdPresentation* p = host::ads::CurrentAdPresentation();
  return p && p->overlay.showing;
}

// Every kind except Interstitial counts as rewarded here.
bool ScreenReader::RewardedAdShowing() const {
  const host::ads::AdPresentation* p = host::ads::CurrentAdPresentation();
  return p && p->overlay.showing && p->overlay.kind != host::ads::AdKind::Interstitial;
}

bool ScreenReader::AnswerAd() {
  const host::ads::AdPresentation* p = host::ads::CurrentAdPresentation();
  if (!p || !p->overlay.showing || !p->overlay.buttonVisible) return false;
  // Ads other than interstitials must have ended before their button is pressed. Until then this
  // returns false and can be called again on a later frame.
  if (p->overlay.kind != host::ads::AdKind::Interstitial && !p->overlay.ended) return false;
  return host::ads::PressOverlayButton();
}

}  // namespace bot
