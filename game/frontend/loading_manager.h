#pragma once
// LoadingManager: the loading screen. It picks the gameplay scene that holds the stored level,
// waits 10 s of real time (an interstitial may be shown meanwhile), then loads the scene
// asynchronously while a percentage label and a fill bar follow the load.
#include <memory>
#include <string>

#include "host/core/behaviour.h"
#include "host/core/event_hook.h"
#include "host/core/type_registry.h"
#include "host/scene/async_operation.h"
#include "host/ui/image.h"
#include "host/ui/text.h"

class LoadingManager : public host::Behaviour {
 public:
  host::EventHook OnstartEvent;   // invoked on the first frame
  host::EventHook OnEnableEvent;  // invoked each time the behaviour is enabled
  host::Ref<host::Text> loadingText;
  host::Ref<host::Image> filler;

 private:
  std::string SceneToLoad;  // chosen by OnLoadEnvScene; empty until then

 public:
  // Real seconds the loading screen shows before the load begins.
  static constexpr float kMinimumSeconds = 10.0f;

  void Start() override;
  void OnEnable() override;

  // Chooses the scene of the stored level and starts the load sequence for it.
  void OnLoadEnvScene();
  void OnSelectSceneToLoad(std::string scene);
  // Running state: time scale 1, master volume 1, audio pause off.
  void TimeVolume();
  // Calls AdmobInterstital after 2 s of game time.
  void LateCallInterstitial();
  void AdmobInterstital();

  const std::string& sceneToLoad() const { return SceneToLoad; }
  // The operation of the last load sequence that began loading (null before).
  const std::shared_ptr<host::AsyncOperation>& operation() const { return operation_; }

  static void Reflect(host::TypeBuilder<LoadingManager>& t) {
    t.Field("OnstartEvent", &LoadingManager::OnstartEvent)
        .Field("OnEnableEvent", &LoadingManager::OnEnableEvent)
        .Field("loadingText", &LoadingManager::loadingText)
        .Field("filler", &LoadingManager::filler)
        .Field("SceneToLoad", &LoadingManager::SceneToLoad);
    t.Op("OnLoadEnvScene", &LoadingManager::OnLoadEnvScene)
        .Op("OnSelectSceneToLoad", &LoadingManager::OnSelectSceneToLoad)
        .Op("TimeVolume", &LoadingManager::TimeVolume)
        .Op("LateCallInterstitial", &LoadingManager::LateCallInterstitial)
        .Op("AdmobInterstital", &LoadingManager::AdmobInterstital)
        .Op("InterstitialClosed", &LoadingManager::InterstitialClosed);
  }

 private:
  host::Routine LoadScene(std::string scene);
  void InterstitialClosed(std::string advertiser);
  std::shared_ptr<host::AsyncOperation> operation_;
};
