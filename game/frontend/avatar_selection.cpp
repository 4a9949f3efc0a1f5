/*
 * Derives the whole screen from playerIndex and two stored values per character, the owned flag
 * and the videos left. Browsing moves the index, then ShowCharacter switches the models and
 * CheckIfUnlock the buttons, price and counter. A purchase or a counted video writes the
 * preferences and calls CheckIfUnlock again, so the buttons follow the store and not a copy. A
 * video has two halves: WatchUnlockVideoAd makes the request, and the RewardUnlock event reaches
 * GetRewardUnlock while the screen is subscribed.
 */
#include "game/frontend/avatar_selection.h"

#include "game/ads/ads_manager.h"
#include "game/flow/progress_keys.h"
#include "host/api/objects.h"
#include "host/core/log.h"
#include "host/prefs/player_prefs.h"
#include "host/scene/scene_manager.h"

using host::PlayerPrefs;

std::string AvatarSelection::OwnedKey(const std::string& name) { return name + ProgressKeys::OwnedSuffix; }

std::string AvatarSelection::CounterKey(const std::string& name) {
  return name + ProgressKeys::PlayerUnlockCounterSuffix;
}

// An unset or destroyed object is skipped, so a screen may leave out optional widgets such as the
// lock sign.
void AvatarSelection::SetActive(const host::Ref<host::GameObject>& object, bool active) {
  if (host::GameObject* go = object.get()) go->SetActive(active);
}

// The index is authored and public, so its range is tested at each use. `doing` completes the
// error sentence, as in "cannot buy a character".
host::GameObject* AvatarSelection::Shown(const char* doing) const {
  if (playerIndex < 0 || static_cast<size_t>(playerIndex) >= rider.size()) {
    host::Debug::LogError(transform().path() + ": AvatarSelection cannot " + doing + ": playerIndex " +
                          std::to_string(playerIndex) + " is outside 'rider', which holds " +
                          std::to_string(rider.size()) + (rider.size() == 1 ? " character" : " characters"));
    return nullptr;
  }
  host::GameObject* go = rider[static_cast<size_t>(playerIndex)].get();
  if (!go)
    host::Debug::LogError(transform().path() + ": AvatarSelection cannot " + doing + ": 'rider' entry " +
                          std::to_string(playerIndex) + " is not set");
  return go;
}

// The order matters. Ownership of the first character is stored while playerIndex still has its
// authored value, before OpenOnSelected may move it. CheckIfUnlock fills in the video counter
// before Subscribe lets rewards in; an absent counter reads 0, which GetRewardUnlock would take as
// the last video.
void AvatarSelection::Start() {
  cashText_.Show(currency, *this, "currency");
  // The authored first character is owned from the start, whichever one the screen opens on.
  if (host::GameObject* first = Shown("own the first character"))
    if (PlayerPrefs::GetInt(OwnedKey(first->name())) == 0) PlayerPrefs::SetInt(OwnedKey(first->name()), 1);
  OpenOnSelected();
  ShowCharacter();
  CheckIfUnlock();
  Subscribe();
}

// The screen opens on the character the player last picked for play, so PLAY without browsing
// keeps that choice. A stored index outside the list, or one of a character not owned (a
// renamed object, a hand-edited store), leaves the authored first character.
void AvatarSelection::OpenOnSelected() {
  // An absent key reads 0, so without this test a first run with an authored index of 2 would look
  // like a choice of character 0.
  if (!PlayerPrefs::HasKey(ProgressKeys::SelectedPlayerCarIndex)) return;
  const int selected = PlayerPrefs::GetInt(ProgressKeys::SelectedPlayerCarIndex);
  if (selected == playerIndex) return;
  if (selected < 0 || static_cast<size_t>(selected) >= rider.size()) {
    host::Debug::LogWarning(transform().path() + ": AvatarSelection: \"SelectedPlayerCarIndex\" " +
                            std::to_string(selected) + " is not a character of 'rider' (" +
                            std::to_string(rider.size()) + "); opening on character " + std::to_string(playerIndex));
    return;
  }
  const host::GameObject* go = rider[static_cast<size_t>(selected)].get();
  if (!go || PlayerPrefs::GetInt(OwnedKey(go->name())) != 1) {
    host::Debug::LogWarning(transform().path() + ": AvatarSelection: the selected character " +
                            std::to_string(selected) + " is not owned; opening on character " +
                            std::to_string(playerIndex));
    return;
  }
  playerIndex = selected;
}

// A screen hidden and shown again must still receive the rewards of the videos it asks for.
void AvatarSelection::OnEnable() {
  // Before Start has run there is nothing to do, because Start subscribes itself once its set-up
  // is done.
  if (started()) Subscribe();
}

void AvatarSelection::OnDisable() { Unsubscribe(); }

void AvatarSelection::Update() { cashText_.Show(currency, *this, "currency"); }

// At most one entry per screen, even for a copy of a subscribed screen.
void AvatarSelection::Subscribe() {
  // The event keeps duplicates, and two entries would count one video twice. Removing one entry is
  // enough, since each call here removes before it adds.
  AdsManager::RewardUnlock.Remove(*this, "GetRewardUnlock");
  // Guarded here: a fault in this screen must not keep the reward from the event's other handlers.
  AdsManager::RewardUnlock.Add(*this, "GetRewardUnlock",
                               [this] { host::Guarded(this, "GetRewardUnlock", [this] { GetRewardUnlock(); }); });
}

void AvatarSelection::Unsubscribe() { AdsManager::RewardUnlock.Remove(*this, "GetRewardUnlock"); }

void AvatarSelection::ShowCharacter() {
  if (!Shown("show a character")) return;
  if (playerDetailTxt.size() < rider.size())
    host::Debug::LogError(transform().path() + ": AvatarSelection's 'playerDetailTxt' holds " +
                          std::to_string(playerDetailTxt.size()) + " panels for " + std::to_string(rider.size()) +
                          " characters");
  for (size_t i = 0; i < rider.size(); ++i) {
    // Everything is switched off before the chosen pair is switched on, so an object or panel
    // listed for several characters still ends up active.
    SetActive(rider[i], false);
    if (i < playerDetailTxt.size()) SetActive(playerDetailTxt[i], false);
  }
  const auto i = static_cast<size_t>(playerIndex);
  SetActive(rider[i], true);
  if (i < playerDetailTxt.size()) SetActive(playerDetailTxt[i], true);
}

void AvatarSelection::OnLeftKey() {
  if (rider.empty()) {
    Shown("browse");  // reports the empty list
    return;
  }
  playerIndex = playerIndex - 1;
  // From character 0 of 3 the step gives -1 and wraps to 2. The upper test also brings an authored
  // index beyond the list back to the last character.
  if (playerIndex < 0 || static_cast<size_t>(playerIndex) >= rider.size())
    playerIndex = static_cast<int>(rider.size()) - 1;
  ShowCharacter();
  CheckIfUnlock();
}

void AvatarSelection::RightKey() {
  if (rider.empty()) {
    Shown("browse");
    return;
  }
  playerIndex = playerIndex + 1;
  // From character 2 of 3 the step gives 3 and wraps to 0.
  if (playerIndex < 0 || static_cast<size_t>(playerIndex) >= rider.size()) playerIndex = 0;
  ShowCharacter();
  CheckIfUnlock();
}

void AvatarSelection::CheckIfUnlock() {
  host::GameObject* shown = Shown("show whether the character is owned");
  if (!shown) return;
  const std::string& name = shown->name();
  // Zero means the countdown has not begun. GetRewardUnlock lowers the counter only from 2 or
  // more, so it never stores 0 and a countdown under way is not restarted here.
  if (PlayerPrefs::GetInt(CounterKey(name)) == 0) {
    PlayerPrefs::SetInt(CounterKey(name), kUnlockVideos);
    host::Debug::Log("Rider Name: " + name);
  }
  if (PlayerPrefs::GetInt(OwnedKey(name)) == 1) {
    SetActive(unlockBtn, false);
    SetActive(lockSign, false);
    SetActive(buyBtn, false);
    SetActive(avatarPrice, false);
    SetActive(selectBtn, true);
    return;
  }
  SetActive(unlockBtn, true);
  SetActive(lockSign, true);
  SetActive(buyBtn, true);
  SetActive(avatarPrice, true);
  SetActive(selectBtn, false);
  if (static_cast<size_t>(playerIndex) < playerPrice.size())
    priceTxt->text = std::to_string(playerPrice[static_cast<size_t>(playerIndex)]);
  else
    host::Debug::LogError(transform().path() + ": AvatarSelection has no price for character " +
                          std::to_string(playerIndex) + " ('" + name + "'); 'playerPrice' holds " +
                          std::to_string(playerPrice.size()));
  unlockCounterTxt->text = std::to_string(PlayerPrefs::GetInt(CounterKey(name)));
}

void AvatarSelection::BuyPlayer() {
  host::GameObject* shown = Shown("buy a character");
  if (!shown) return;
  const std::string& name = shown->name();
  if (PlayerPrefs::GetInt(OwnedKey(name)) == 1) return;  // owned already: nothing to pay for
  // The price is checked before any comparison with the balance, because a negative one would pass
  // that test and then add cash.
  if (static_cast<size_t>(playerIndex) >= playerPrice.size() || playerPrice[static_cast<size_t>(playerIndex)] < 0) {
    host::Debug::LogError(transform().path() + ": AvatarSelection has no valid price for character " +
                          std::to_string(playerIndex) + " ('" + name + "'); nothing is bought");
    return;
  }
  const int price = playerPrice[static_cast<size_t>(playerIndex)];
  const int balance = PlayerPrefs::GetInt(ProgressKeys::Currency);
  // A balance equal to the price is enough: 50000 in hand buys a character for 50000 and leaves 0.
  // Past this test the subtraction can neither go below zero nor overflow.
  if (balance < price) {
    outOfCash->SetActive(true);
    return;
  }
  PlayerPrefs::SetInt(ProgressKeys::Currency, balance - price);
  PlayerPrefs::SetInt(OwnedKey(name), 1);
  // Reads the new owned flag back and swaps the buy and unlock buttons for the select button.
  CheckIfUnlock();
}

// Only asks for the video. Nothing is counted until the reward event calls GetRewardUnlock.
void AvatarSelection::WatchUnlockVideoAd() {
  if (AdsManager* ads = AdsManager::instance.get())
    ads->RewardedVideoAds(kUnlockRewardType);
  else
    host::Debug::LogError(transform().path() + ": AvatarSelection: no ad manager to show the unlock video");
}

void AvatarSelection::GetRewardUnlock() {
  host::GameObject* shown = Shown("count an unlock video");
  if (!shown) return;
  const std::string& name = shown->name();
  // Read afresh from the store, because the field may still hold the count of a character shown
  // earlier.
  unlockCounter = PlayerPrefs::GetInt(CounterKey(name));
  // The last video is the one that finds 1 left. Starting from 10, nine videos bring the counter
  // down to 1 and the tenth stores ownership, leaving the counter at 1.
  if (unlockCounter < 2) {
    SetActive(unlockBtn, false);
    PlayerPrefs::SetInt(OwnedKey(name), 1);
  } else {
    unlockCounter = unlockCounter - 1;
    unlockCounterTxt->text = std::to_string(unlockCounter);
    PlayerPrefs::SetInt(CounterKey(name), unlockCounter);
  }
  CheckIfUnlock();
}

// The scene loads in either case. For a character not owned the earlier selection stays stored, so
// browsing to a locked one does not change who is played.
void AvatarSelection::SelectPlayer(std::string scene) {
  if (host::GameObject* shown = Shown("select the character"))
    if (PlayerPrefs::GetInt(OwnedKey(shown->name())) == 1)
      PlayerPrefs::SetInt(ProgressKeys::SelectedPlayerCarIndex, playerIndex);
  host::SceneManager::LoadScene(scene);
}

// Leaves the screen without storing a selection, unlike SelectPlayer.
void AvatarSelection::SelectScene(std::string scn) { host::SceneManager::LoadScene(scn); }
