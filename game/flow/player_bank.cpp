/*
 * Provides the shared character bank and converts its player entries to and from data nodes.
 * Instance reuses the cached bank while that reference is live and otherwise loads the resource.
 * Read and Write share four keys, so a new field must be added to both.
 */
#include "game/flow/player_bank.h"

#include "host/core/log.h"
#include "host/scene/resources.h"
#include "host/scene/scene_manager.h"

PlayerBank* PlayerBank::Instance() {
  if (PlayerBank* bank = instance_.get()) return bank;
  host::Asset* asset = host::Resources::Load("PlayerBank");  // a missing file is reported there
  // A null asset also casts to null, so both failures meet in the branch below.
  auto* bank = dynamic_cast<PlayerBank*>(asset);
  if (!bank) {
    if (asset) host::Debug::LogError("PlayerBank: the resource \"PlayerBank\" is not a PlayerBank");
    return nullptr;
  }
  // Cached only on success, so a failed load is tried again on the next call.
  instance_ = bank;
  return bank;
}

namespace host {

bool FieldCodec<PlayerBank::Player>::Read(PlayerBank::Player& f, const DataNode& n, FieldContext& c) {
  if (!n.IsMap()) {
    c.Error(n, "expected a PlayerBank.Player map {playerObject, unlocked, maxHealth, price}");
    return false;
  }
  // Filled as a copy: absent keys keep their current values, and an error leaves f unchanged.
  PlayerBank::Player out = f;
  bool ok = true;
  // Each read stands before "&& ok" so that it still runs after an earlier failure and one pass
  // covers every key.
  for (const auto& [key, value] : n.entries()) {
    if (key == "playerObject")
      ok = FieldCodec<Ref<GameObject>>::Read(out.playerObject, value, c) && ok;
    else if (key == "unlocked")
      ok = ReadBool(out.unlocked, value, c) && ok;
    else if (key == "maxHealth")
      ok = ReadFloat(out.maxHealth, value, c) && ok;
    else if (key == "price")
      ok = ReadInt(out.price, value, c) && ok;
    else {
      c.Error(value, "unknown PlayerBank.Player key '" + key + "' (expected playerObject, unlocked, maxHealth, price)");
      ok = false;
    }
  }
  if (ok) f = std::move(out);
  return ok;
}

DataNode FieldCodec<PlayerBank::Player>::Write(const PlayerBank::Player& f) {
  DataNode n = DataNode::Map();
  n.Set("playerObject", FieldCodec<Ref<GameObject>>::Write(f.playerObject));
  n.Set("unlocked", FieldCodec<bool>::Write(f.unlocked));
  n.Set("maxHealth", FieldCodec<float>::Write(f.maxHealth));
  n.Set("price", FieldCodec<int>::Write(f.price));
  return n;
}

}  // namespace host
