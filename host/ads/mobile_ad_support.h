#pragma once
// Shared plumbing of the mobile SDK's ad objects: binding an object to the network, loading,
// showing, destroying, and raising a notification on the thread the settings name. Private
// to host/ads.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "host/ads/ad_network.h"
#include "host/ads/ad_slot.h"
#include "host/ads/notification.h"

namespace host::ads::detail {

// A slot on the current engine's network (a dead link when there is none: every later call
// then reports an error and does nothing).
std::shared_ptr<AdSlot> MakeSlot(AdKind kind, const std::string& unitId, void* owner, const char* what);
// The slot's network, or null after an error line that names the operation.
AdNetwork* NetworkFor(const AdSlot& slot, const char* operation);

// Loads: `loaded` or `failed` run later in the network's hook, on the main thread.
void LoadSlot(const std::shared_ptr<AdSlot>& slot, const char* operation, std::function<void()> loaded,
              std::function<void(const AdError&)> failed);
// Shows a loaded full-screen ad; `failed` runs in the hook when it cannot show.
void ShowSlot(const std::shared_ptr<AdSlot>& slot, const char* operation, std::function<void()> opened,
              std::function<void(ShowEnd)> ended, std::function<void(const AdError&)> failed);
// Drops pending loads and takes the ad off the screen, without notifications.
void DestroySlot(AdSlot& slot);

void ReportHandlerFailure(const char* what);

// Raises `member` of the slot's owner with `values` on the thread configured for the slot's
// kind. Handlers are taken on the main thread now; each is skipped if the owner is gone by then.
template <class Obj, class... A, class... V>
void Emit(const std::shared_ptr<AdSlot>& slot, Notification<Obj&, A...> Obj::*member, V... values) {
  AdNetwork* net = slot->network();
  auto* owner = static_cast<Obj*>(slot->owner);
  if (!net || !owner) return;
  auto handlers = (owner->*member).Snapshot();
  if (handlers.empty()) return;
  ReportThread thread = net->setting(Network::Mobile, slot->kind).thread;
  std::weak_ptr<AdSlot> weak = slot;
  net->Report(thread, [handlers = std::move(handlers), weak, values...] {
    for (const auto& h : handlers) {
      auto s = weak.lock();
      if (!s || !s->owner) return;
      // One failing handler is reported and the others still run, as with every hook.
      try {
        h(*static_cast<Obj*>(s->owner), values...);
      } catch (const std::exception& e) {
        ReportHandlerFailure(e.what());
      } catch (...) {
        ReportHandlerFailure("unknown exception");
      }
    }
  });
}

// Calls a plain callback on the slot kind's thread.
void EmitCall(const std::shared_ptr<AdSlot>& slot, std::function<void()> call);

}  // namespace host::ads::detail
