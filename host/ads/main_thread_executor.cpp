#include "host/ads/main_thread_executor.h"

#include "host/ads/sdk_thread.h"
#include "host/engine.h"

namespace host::ads {

void MainThreadExecutor::ExecuteInUpdate(std::function<void()> action) {
  if (!action) return;
  // On an SDK thread the engine is the one that thread belongs to; reading the process's
  // current engine there would race with the main thread.
  if (Engine* engine = SdkThread::CurrentEngine()) {
    engine->Post(std::move(action));
    return;
  }
  if (Engine* engine = Engine::currentOrNull()) {
    engine->Post(std::move(action));
    return;
  }
  Debug::LogError("MainThreadExecutor.ExecuteInUpdate: no engine is running; the work is dropped");
}

}  // namespace host::ads
