#pragma once
// AnimationSystem: the engine's animation service. It advances every playing Animator in the
// animation pass (after routines, before LateUpdate) and runs the IK pass (after LateUpdate),
// calling OnAnimatorIK(0) on the behaviours of objects whose animator asks for it. It also
// loads AnimationClip and AnimatorController assets for the asset database.
#include <vector>

#include "host/core/object.h"
#include "host/engine.h"

namespace host {

class Animator;
class AssetDatabase;

class AnimationSystem : public Service {
 public:
  static AnimationSystem* Find();  // the current engine's, or null

  void OnAnimate(double deltaSeconds) override;
  void OnIK() override;
  void OnFrameEnd() override;

  // Animators register while enabled on an active object.
  void Add(Animator& animator);
  void Remove(Animator& animator);
  size_t animatorCount() const;

  // Loaders for assets/animators/<name>.yaml and the built-in clips.
  static void RegisterLoaders(AssetDatabase& assets);

 private:
  std::vector<Ref<Animator>> animators_;
  bool holes_ = false;
};

// Registers Animator, AnimatorController and AnimationClip with the type registry. Idempotent.
void RegisterAnimationTypes();
// Adds the animation service and its asset loaders to an engine.
void InstallAnimation(Engine& engine);

}  // namespace host
