/*
 * Passes a behaviour's enable switch, coroutines and delayed calls on to the current runtime,
 * whose scheduler does the timing. SetEnabled copes with a missing runtime, whereas starting a
 * coroutine or a delayed call needs one to exist. Delayed calls name their operation by string,
 * and InvokableOp turns that name into a registered operation before the scheduler is involved.
 */
#include "host/core/behaviour.h"

#include "host/core/log.h"
#include "host/core/runtime.h"
#include "host/core/type_registry.h"

namespace host {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored before the engine hears of it. Without a runtime or an owning object the
  // change is just remembered.
  if (Runtime* e = Runtime::currentOrNull(); e && attached()) e->OnEnabledChanged(*this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
  if (attached() && !gameObject().activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the game object '" + gameObject().name() + "' is inactive");
    return {};
  }
  return Runtime::current().scheduler().Start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine coroutine) { Runtime::current().scheduler().Stop(coroutine); }

void Behaviour::StopAllCoroutines() {
  if (routineCount_ > 0) Runtime::current().scheduler().StopAll(*this);
}

namespace {
// The registered operation without an argument that Invoke may call by name; null after the
// error line when there is none.
const OpInfo* InvokableOp(const Behaviour& b, const std::string& operation) {
  // The type is null for an unregistered class; the error line then takes its name from typeid.
  const TypeInfo* t = b.type();
  const OpInfo* op = t ? t->FindOp(operation) : nullptr;
  if (op && op->arg == ArgKind::None) return op;
  Debug::LogError("Trying to Invoke method: " + (t ? t->name : TypeName(typeid(b))) + "." + operation +
                  " couldn't be called.");
  return nullptr;
}
}  // namespace

void Behaviour::Invoke(const std::string& operation, float delaySeconds) {
  const OpInfo* op = InvokableOp(*this, operation);
  if (!op) return;
  // The negative interval marks a single call, because 0 already means a repeat on every frame.
  Runtime::current().scheduler().Invoke(*this, *op, delaySeconds, -1.0);
}

void Behaviour::InvokeRepeating(const std::string& operation, float firstSeconds, float everySeconds) {
  const OpInfo* op = InvokableOp(*this, operation);
  if (!op) return;
  // A repeat of 0 would run every frame forever; the engine treats it as once per frame.
  Runtime::current().scheduler().Invoke(*this, *op, firstSeconds, everySeconds > 0 ? everySeconds : 0.0);
}

// The null name stands for every operation; the overload below passes one name to narrow the
// cancelling.
void Behaviour::CancelInvoke() { Runtime::current().scheduler().CancelInvoke(*this, nullptr); }

void Behaviour::CancelInvoke(const std::string& operation) {
  Runtime::current().scheduler().CancelInvoke(*this, &operation);
}

bool Behaviour::IsInvoking(const std::string& operation) const {
  return Runtime::current().scheduler().IsInvoking(*this, operation);
}

void StartRoutineOn(Behaviour& behaviour, Routine routine) { behaviour.StartCoroutine(std::move(routine)); }

}  // namespace host
