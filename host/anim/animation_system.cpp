/*
 * Drives the registered animators through each frame: OnAnimate moves the active ones forward,
 * OnIK calls the behaviours beside those with an IK pass, and OnFrameEnd tidies the list. The
 * passes go by index, and Remove only empties an entry, so handlers may enable or disable
 * animators in mid-pass without shifting the rest. The remaining code registers the animation
 * types and gives the asset database its controller and clip loaders.
 */
#include "host/anim/animation_system.h"

#include <algorithm>

#include "host/anim/animation_clip.h"
#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/scene/asset_database.h"

namespace host {

AnimationSystem* AnimationSystem::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<AnimationSystem>() : nullptr;
}

void AnimationSystem::Add(Animator& animator) {
  // An animator listed twice would advance twice per frame.
  for (auto& a : animators_)
    if (a.get() == &animator) return;
  animators_.emplace_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
  for (auto& a : animators_)
    if (a.get() == &animator) {
      a.reset();
      holes_ = true;
    }
}

size_t AnimationSystem::animatorCount() const {
  // Emptied entries stay in the list until the frame ends, so its size could be too high.
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](auto& a) { return a.get(); }));
}

void AnimationSystem::OnAnimate(double deltaSeconds) {
  Engine& engine = Engine::current();
  // Both times are handed over, because each animator picks game or real time by its updateMode.
  const double real = engine.clock().unscaledDeltaTime();
  const size_t n = animators_.size();  // animators enabled during the pass start next frame
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i].get();
    if (!a || !a->isActiveAndEnabled()) continue;
    engine.Guard(a, "animation", [&] { a->Advance(deltaSeconds, real); });
  }
}

void AnimationSystem::OnIK() {
  Engine& engine = Engine::current();
  std::vector<Ref<Behaviour>> receivers;
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i].get();
    if (!a || !a->ikPassEnabled()) continue;
    // Collected first: a receiver may add or remove components while it runs.
    receivers.clear();
    for (auto& c : a->gameObject().components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b != a) receivers.emplace_back(b);
    for (auto& ref : receivers) {
      Behaviour* b = ref.get();
      // Checked just before the call, as an earlier receiver may have removed or disabled this
      // one.
      if (!b || !b->isActiveAndEnabled()) continue;
      engine.Guard(b, "OnAnimatorIK", [&] { b->OnAnimatorIK(0); });
    }
  }
}

void AnimationSystem::OnFrameEnd() {
  if (!holes_) return;
  holes_ = false;
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a.get(); });
}

void AnimationSystem::RegisterLoaders(AssetDatabase& assets) {
  AssetDatabase* db = &assets;
  assets.AddLoader(typeid(AnimatorController), [db](const std::string& name, std::string& error) {
    std::string path = db->PathOf("animators", name);
    std::vector<std::string> errors;
    std::unique_ptr<AnimatorController> c = AnimatorController::LoadFile(path, errors);
    if (!c) {
      error = "animator controller '" + name + "' could not be loaded:";
      // The messages from the controller file are joined into one error, a line each.
      for (auto& e : errors) error += "\n  " + e;
      return std::unique_ptr<Asset>();
    }
    return std::unique_ptr<Asset>(std::move(c));
  });
  // Clips have no file of their own; a new asset is built from the matching entry in the built-in
  // table.
  assets.AddLoader(typeid(AnimationClip), [](const std::string& name, std::string& error) {
    const AnimationClip::Info* info = AnimationClip::FindBuiltIn(name);
    if (!info) {
      error = "unknown animation clip '" + name + "' (the rigs have: " + AnimationClip::BuiltInNames() + ")";
      return std::unique_ptr<Asset>();
    }
    return std::unique_ptr<Asset>(std::make_unique<AnimationClip>(info->name, info->length, info->loop));
  });
}

void RegisterAnimationTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  // Animator stands for the whole group: once it is known, the three types count as registered.
  if (r.Find<Animator>()) return;
  r.Register<Animator>("Animator");
  r.Register<AnimatorController>("AnimatorController");
  r.Register<AnimationClip>("AnimationClip");
}

void InstallAnimation(Engine& engine) {
  RegisterAnimationTypes();
  engine.AddService<AnimationSystem>();
  // Without an asset database the engine still animates, but no loaders are added, so the database
  // has to be there before this call.
  if (AssetDatabase* db = engine.Find<AssetDatabase>()) AnimationSystem::RegisterLoaders(*db);
}

}  // namespace host
