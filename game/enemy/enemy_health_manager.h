#pragma once
// EnemyHealthManager: the enemy package's shared enemy health. One value serves every manager
// (the one created last sets it); each hit flashes a damage image, updates a slider and plays
// the audio source; a manager dies once, when a hit on it finds the shared value at or below 0.
#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/image.h"
#include "host/ui/slider.h"

namespace Hollin::Vexar::HealthAndDamage {

class EnemyHealthManager : public host::Behaviour {
 public:
  float startingHealth = 100.0f;
  static inline float startingH = 100.0f;
  static inline float currentEnemyHealth = 0.0f;
  float currentHealth = 0.0f;
  host::Ref<host::Slider> healthSlider;
  host::Ref<host::Image> damageImage;
  host::Ref<host::AudioClip> deathAudio;
  float flashSpeed = 5.0f;  // fade rate of the flash, per second
  host::Color flashColour{1.0f, 0.0f, 0.0f, 0.1f};
  host::Ref<host::AudioSource> playerAudio;
  bool isDead = false;
  bool damaged = false;

  void Awake() override;
  void Update() override;
  void TakeDamage(float amount);
  static void ResetHealth() { currentEnemyHealth = startingH; }

  static void Reflect(host::TypeBuilder<EnemyHealthManager>& t);

 private:
  void Death();
};

}  // namespace Hollin::Vexar::HealthAndDamage
