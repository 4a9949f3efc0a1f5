/*
 * Hits arrive through TakeDamage, which lowers the shared health at once and raises a flag that
 * the next Update turns into the flash. Awake has to come first, as health is 0 until it runs.
 */
#include "game/enemy/enemy_health_manager.h"

#include "host/core/time.h"

namespace Hollin::Vexar::HealthAndDamage {

void EnemyHealthManager::Awake() {
  playerAudio = GetComponent<host::AudioSource>();
  currentEnemyHealth = startingHealth;
  startingH = startingHealth;
}

void EnemyHealthManager::Update() {
  // The flash needs the image; without one it is skipped and the hit stays pending.
  if (host::Image* image = damageImage.get()) {
    // A hit shows the full colour for one frame, then each frame removes a share of what is left:
    // at speed 5 and 0.02 s, alpha 0.1 becomes 0.09, then 0.081.
    if (damaged)
      image->color = flashColour;
    else
      image->color = host::Color::Lerp(image->color, host::Color::clear(), flashSpeed * host::Time::deltaTime());
    damaged = false;
  }
  currentHealth = currentEnemyHealth;
}

void EnemyHealthManager::TakeDamage(float amount) {
  damaged = true;
  currentEnemyHealth -= amount;
  if (host::Slider* slider = healthSlider.get()) slider->SetValue(currentEnemyHealth);
  if (deathAudio) {
    if (host::AudioSource* audio = playerAudio.get()) audio->Play();
  }
  // Hits on other managers count too: from 100, 60 here and 50 on another leave -10, yet this one
  // dies only when hit again.
  if (currentEnemyHealth <= 0 && !isDead) Death();
}

void EnemyHealthManager::Death() {
  isDead = true;
  if (deathAudio) {
    if (host::AudioSource* audio = playerAudio.get()) {
      audio->clip = deathAudio;
      audio->Play();
    }
  }
}

// ResetHealth is static, so a lambda ignoring its instance wraps it; isDead stays as it was.
void EnemyHealthManager::Reflect(host::TypeBuilder<EnemyHealthManager>& t) {
  t.Field("startingHealth", &EnemyHealthManager::startingHealth)
      .Field("healthSlider", &EnemyHealthManager::healthSlider)
      .Field("damageImage", &EnemyHealthManager::damageImage)
      .Field("deathAudio", &EnemyHealthManager::deathAudio)
      .Field("flashSpeed", &EnemyHealthManager::flashSpeed)
      .Field("flashColour", &EnemyHealthManager::flashColour)
      .Field("currentHealth", &EnemyHealthManager::currentHealth)
      .Field("isDead", &EnemyHealthManager::isDead)
      .Op("TakeDamage", &EnemyHealthManager::TakeDamage)
      .OpFn("ResetHealth", [](EnemyHealthManager&) { ResetHealth(); });
}

}  // namespace Hollin::Vexar::HealthAndDamage
