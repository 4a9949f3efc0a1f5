#pragma once
// ScenarioContext: step arguments that are object references (`call` arguments, `set` values)
// resolve by path in the running scenes, or as {object: path, component: Type}.
#include <string>
#include <typeinfo>

#include "host/core/field_codec.h"
#include "host/engine.h"

namespace strandfall {

class ScenarioContext : public host::FieldContext {
 public:
  explicit ScenarioContext(host::Engine& engine) : engine_(engine) {}
  host::Object* Resolve(const host::DataNode& node, const std::type_info& wanted) override;
  void Error(const host::DataNode& node, const std::string& message) override {
    if (error_.empty()) error_ = message;
  }
  const std::string& error() const { return error_; }

 private:
  host::Engine& engine_;
  std::string error_;
};

}  // namespace strandfall
