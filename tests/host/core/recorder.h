/*
 * Gathers the calls of all recorders in one list, in the order they happen, so that a test can
 * compare the order across objects. The list outlives each test world, which is why tests clear it
 * just before the step they examine.
 */
#pragma once
// A behaviour that writes "name.Callback" for each lifecycle call into a shared journal.
#include <string>
#include <vector>

#include "host/engine.h"

namespace core_test {

inline std::vector<std::string>& Journal() {
  // Local to an inline function, so the test files that include this header share a single list.
  static std::vector<std::string> journal;
  return journal;
}

class Recorder : public host::Behaviour {
 public:
  std::string label;
  bool recordUpdates = true;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    if (recordUpdates) Note("Update");
  }
  void LateUpdate() override {
    if (recordUpdates) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Ping() { Note("Ping"); }
  void Add(int n) { Note("Add" + std::to_string(n)); }
  void Fail() { throw std::runtime_error("boom"); }

  static void Reflect(host::TypeBuilder<Recorder>& t) {
    t.Field("label", &Recorder::label);
    t.Op("Ping", &Recorder::Ping).Op("Add", &Recorder::Add).Op("Fail", &Recorder::Fail);
  }

 private:
  void Note(const std::string& what) { Journal().push_back(label + "." + what); }
};

// The label is set before the component is attached, because on an active object Awake and
// OnEnable run during the attaching and would be written without a name. The object takes
// ownership; the returned reference is good only while the component lives. Updates are off unless
// asked for, which keeps journals short.
inline Recorder& AddRecorder(host::GameObject& go, const std::string& label, bool updates = false) {
  host::TypeRegistry::Get().Register<Recorder>("Recorder");
  auto r = std::make_unique<Recorder>();
  r->label = label;
  r->recordUpdates = updates;
  return *static_cast<Recorder*>(go.AddComponentInstance(std::move(r)));
}

}  // namespace core_test
