/*
 * Holds the current runtime pointer; current() throws while it is null.
 */
#include "host/core/runtime.h"

#include <stdexcept>

namespace host {

Runtime* Runtime::current_ = nullptr;

Runtime& Runtime::current() {
  if (!current_) throw std::logic_error("no engine is running");
  return *current_;
}

}  // namespace host
