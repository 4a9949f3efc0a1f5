#pragma once
// MainThreadExecutor: the mobile ad SDK's run-on-main-thread-in-next-update executor. A
// notification handler running on the SDK thread passes its work here; the work runs on the
// main thread in the engine's main-thread queue (Engine::Post), during the next frame update.
// Callable from the SDK thread and from the main thread.
#include <functional>

namespace host::ads {

struct MainThreadExecutor {
  static void ExecuteInUpdate(std::function<void()> action);
};

}  // namespace host::ads
