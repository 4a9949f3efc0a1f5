#pragma once
// PlayerBank: the character bank, a settings asset ("PlayerBank" in assets/resources) that
// lists the player characters. Loaded on first use and kept for the rest of the run.
#include <string>
#include <vector>

#include "host/core/asset.h"
#include "host/core/field_codec.h"
#include "host/core/game_object.h"
#include "host/core/type_registry.h"

class PlayerBank : public host::Asset {
 public:
  struct Player {
    // The character's template; the mission manager creates the player from it.
    host::Ref<host::GameObject> playerObject;
    // Authored values no behaviour reads (ownership and prices live elsewhere).
    bool unlocked = false;
    float maxHealth = 180.0f;
    int price = 50000;
  };

  std::vector<Player> players;

  // The bank. The first request that finds none loads the asset "PlayerBank" and keeps it if
  // it is a PlayerBank; when it is missing or of another kind this returns null (after an
  // error line) and the next request tries again.
  static PlayerBank* Instance();

  static void Reflect(host::TypeBuilder<PlayerBank>& t) { t.Field("players", &PlayerBank::players); }

 private:
  friend void ResetClassWideState();  // tools running several engines in one process
  static inline host::Ref<PlayerBank> instance_;
};

// Authored as {playerObject: <template name>, unlocked: false, maxHealth: 180, price: 50000};
// every key is optional.
template <>
struct host::FieldCodec<PlayerBank::Player> {
  static std::string TypeName() { return "PlayerBank.Player"; }
  static bool Read(PlayerBank::Player& f, const DataNode& n, FieldContext& c);
  static DataNode Write(const PlayerBank::Player& f);
  static void Remap(PlayerBank::Player& f, const ObjectRemap& map) {
    FieldCodec<Ref<GameObject>>::Remap(f.playerObject, map);
  }
};
