#pragma once
// Registries of live components kept as Refs (renderers, lights, canvases...): an entry whose
// object is gone reads unset and is dropped the next time the list changes.
#include <vector>

#include "host/core/object.h"

namespace host {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
  for (auto& r : list)
    if (r.get() == &item) return;
  list.emplace_back(&item);
}

template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T& item) {
  std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}

}  // namespace host
