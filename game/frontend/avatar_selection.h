#pragma once
// AvatarSelection: the character screen. The player browses the characters of `rider` one at
// a time, buys a locked one with cash or unlocks it by watching ten rewarded videos, and picks
// an owned one to play. Ownership and the videos still to watch are stored per character under
// its object's name + "Owned" and + "PlayerUnlockCounter"; the authored first character is owned
// from the start. The screen opens on the character last selected for play when it is owned.
#include <string>
#include <vector>

#include "game/frontend/cash_text.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/text.h"

class AvatarSelection : public host::Behaviour {
 public:
  host::Ref<host::Text> currency;
  std::vector<host::Ref<host::GameObject>> rider;            // the characters; one active at a time
  std::vector<host::Ref<host::GameObject>> playerDetailTxt;  // one panel per character
  host::Ref<host::Text> priceTxt;
  std::vector<int> playerPrice;  // cash per character, same order as rider
  int playerIndex = 0;           // the character shown; its authored value is shown first
  int unlockCounter = 0;         // working copy of the shown character's remaining videos
  host::Ref<host::GameObject> lockSign;
  host::Ref<host::GameObject> unlockBtn;
  host::Ref<host::Text> unlockCounterTxt;
  host::Ref<host::GameObject> buyBtn;
  host::Ref<host::GameObject> selectBtn;
  host::Ref<host::GameObject> avatarPrice;
  host::Ref<host::GameObject> outOfCash;

  // Videos a locked character needs, and the ad reward type that unlocks one step.
  static constexpr int kUnlockVideos = 10;
  static constexpr int kUnlockRewardType = 4;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnLeftKey();
  void RightKey();
  void CheckIfUnlock();
  void BuyPlayer();
  void WatchUnlockVideoAd();
  void GetRewardUnlock();
  // Plays the shown character when it is owned (stored for the mission manager), then loads.
  void SelectPlayer(std::string scene);
  void SelectScene(std::string scn);

  // The preference keys of character object `name`.
  static std::string OwnedKey(const std::string& name);
  static std::string CounterKey(const std::string& name);

  static void Reflect(host::TypeBuilder<AvatarSelection>& t) {
    t.Field("currency", &AvatarSelection::currency)
        .Field("rider", &AvatarSelection::rider)
        .Field("playerDetailTxt", &AvatarSelection::playerDetailTxt)
        .Field("priceTxt", &AvatarSelection::priceTxt)
        .Field("playerPrice", &AvatarSelection::playerPrice)
        .Field("playerIndex", &AvatarSelection::playerIndex)
        .Field("unlockCounter", &AvatarSelection::unlockCounter)
        .Field("lockSign", &AvatarSelection::lockSign)
        .Field("unlockBtn", &AvatarSelection::unlockBtn)
        .Field("unlockCounterTxt", &AvatarSelection::unlockCounterTxt)
        .Field("buyBtn", &AvatarSelection::buyBtn)
        .Field("selectBtn", &AvatarSelection::selectBtn)
        .Field("avatarPrice", &AvatarSelection::avatarPrice)
        .Field("outOfCash", &AvatarSelection::outOfCash);
    t.Op("OnLeftKey", &AvatarSelection::OnLeftKey)
        .Op("RightKey", &AvatarSelection::RightKey)
        .Op("CheckIfUnlock", &AvatarSelection::CheckIfUnlock)
        .Op("BuyPlayer", &AvatarSelection::BuyPlayer)
        .Op("WatchUnlockVideoAd", &AvatarSelection::WatchUnlockVideoAd)
        .Op("GetRewardUnlock", &AvatarSelection::GetRewardUnlock)
        .Op("SelectPlayer", &AvatarSelection::SelectPlayer)
        .Op("SelectScene", &AvatarSelection::SelectScene);
  }

 private:
  // The shown character, or null after an error line (index outside rider, entry unset).
  host::GameObject* Shown(const char* doing) const;
  // Moves playerIndex to "SelectedPlayerCarIndex" when that is a valid, owned character.
  void OpenOnSelected();
  // Deactivates every character and its panel, then activates those at playerIndex.
  void ShowCharacter();
  static void SetActive(const host::Ref<host::GameObject>& object, bool active);
  void Subscribe();
  void Unsubscribe();

  CashText cashText_;
};
