#pragma once
// TypeRegistry: what scenes, hooks, messages, delayed calls, scenarios and `validate` may know
// about a type. Each type declares, next to its class, its fields and its operations:
//
//   static void Reflect(host::TypeBuilder<GameManager>& t) {
//     t.Field("currentLevel", &GameManager::currentLevel);
//     t.Op("OnPauseBtn", &GameManager::OnPauseBtn);
//   }
//
// and is registered once, explicitly: registry.Register<GameManager>("GameManager").
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "host/core/data.h"
#include "host/core/field_codec.h"
#include "host/core/object.h"
#include "host/core/routine.h"
#include "host/core/value.h"

namespace host {

class Component;
class Behaviour;
class GameObject;
class Asset;

enum class TypeKind { GameObject, Component, Asset };

struct FieldInfo {
  std::string name;
  std::string typeName;  // for messages: "float", "Ref<Transform>", "list of int"
  std::function<bool(Object&, const DataNode&, FieldContext&)> read;
  std::function<DataNode(const Object&)> write;
  std::function<void(Object&, const ObjectRemap&)> remap;
  // Reference fields only: the object referred to now (null when unset), for tools that write
  // the reference back as a path.
  std::function<Object*(const Object&)> target;
  // Enumerations authored by name: their names and values (null otherwise), for tools' pickers.
  const std::vector<std::pair<std::string, int>>* enumNames = nullptr;
};

template <class F>
struct IsRefField : std::false_type {};
template <class U>
struct IsRefField<Ref<U>> : std::true_type {};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  const std::type_info* objectType = nullptr;  // for ArgKind::Object: the wanted type
  // Calls the operation; throws std::invalid_argument for an argument of the wrong kind.
  std::function<void(Object&, const Value&)> call;
};

// Which per-frame callbacks a behaviour type overrides, so the engine dispatches only those.
enum CallbackBits : uint32_t {
  kHasUpdate = 1u << 0,
  kHasLateUpdate = 1u << 1,
  kHasFixedUpdate = 1u << 2,
  kHasOnGUI = 1u << 3,
  kHasOnApplicationPause = 1u << 4,
  kHasOnApplicationFocus = 1u << 5,
};

struct TypeInfo {
  std::string name;
  TypeKind kind = TypeKind::Component;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  uint32_t callbacks = 0;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::function<std::unique_ptr<Component>()> create;                 // components only
  std::function<std::unique_ptr<Component>(const Component&)> clone;  // components only
  std::function<std::unique_ptr<Asset>()> createAsset;                // assets (settings resources)
  std::function<bool(const Object*)> isInstance;

  const FieldInfo* FindField(const std::string& field) const;
  const OpInfo* FindOp(const std::string& op) const;
  bool IsA(const TypeInfo& other) const;
};

// Converts a Value to the argument type of an operation.
template <class A, class = void>
struct ArgTraits;

template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool From(const Value& v);
};
template <>
struct ArgTraits<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int From(const Value& v);
};
template <>
struct ArgTraits<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float From(const Value& v);
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static std::string From(const Value& v);
};
template <class E>
struct ArgTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr ArgKind kind = ArgKind::Int;
  static E From(const Value& v) { return static_cast<E>(ArgTraits<int>::From(v)); }
};
[[noreturn]] void ThrowWrongArgument(ArgKind wanted, const Value& got);
template <class U>
struct ArgTraits<Ref<U>> {
  static constexpr ArgKind kind = ArgKind::Object;
  static Ref<U> From(const Value& v) {
    if (v.kind != ArgKind::Object) ThrowWrongArgument(ArgKind::Object, v);
    return v.object.template As<U>();
  }
};
template <class U>
struct ArgTraits<U*, std::enable_if_t<std::is_base_of_v<Object, U>>> {
  static constexpr ArgKind kind = ArgKind::Object;
  static U* From(const Value& v) {
    if (v.kind != ArgKind::Object) ThrowWrongArgument(ArgKind::Object, v);
    return dynamic_cast<U*>(v.object.get());
  }
};

class TypeRegistry;

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(TypeInfo& info, TypeRegistry& registry) : info_(info), registry_(registry) {}

  // A field the scenes may set.
  template <class F>
  TypeBuilder& Field(std::string name, F T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldCodec<F>::TypeName();
    f.read = [member](Object& o, const DataNode& n, FieldContext& ctx) {
      return FieldCodec<F>::Read(static_cast<T&>(o).*member, n, ctx);
    };
    f.write = [member](const Object& o) { return FieldCodec<F>::Write(static_cast<const T&>(o).*member); };
    f.remap = [member](Object& o, const ObjectRemap& map) { FieldCodec<F>::Remap(static_cast<T&>(o).*member, map); };
    if constexpr (IsRefField<F>::value)
      f.target = [member](const Object& o) -> Object* { return (static_cast<const T&>(o).*member).get(); };
    if constexpr (std::is_enum_v<F>) f.enumNames = EnumNames<F>::Get();
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field backed by a getter and a setter (engine components with derived state).
  template <class F, class G, class S>
  TypeBuilder& Property(std::string name, G getter, S setter) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldCodec<F>::TypeName();
    f.read = [getter, setter](Object& o, const DataNode& n, FieldContext& ctx) {
      F value = std::invoke(getter, static_cast<T&>(o));
      if (!FieldCodec<F>::Read(value, n, ctx)) return false;
      std::invoke(setter, static_cast<T&>(o), value);
      return true;
    };
    f.write = [getter](const Object& o) {
      return FieldCodec<F>::Write(std::invoke(getter, static_cast<const T&>(const_cast<Object&>(o))));
    };
    f.remap = [](Object&, const ObjectRemap&) {};
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // An operation without argument.
  template <class R>
  TypeBuilder& Op(std::string name, R (T::*fn)()) {
    OpInfo op;
    op.name = std::move(name);
    op.call = [fn](Object& o, const Value&) { Call(static_cast<T&>(o), [&] { return (static_cast<T&>(o).*fn)(); }); };
    info_.ops.push_back(std::move(op));
    return *this;
  }

  // An operation with one argument (bool, int, float, string, enum, object or component).
  template <class R, class A>
  TypeBuilder& Op(std::string name, R (T::*fn)(A)) {
    using Arg = std::remove_cv_t<std::remove_reference_t<A>>;
    OpInfo op;
    op.name = std::move(name);
    op.arg = ArgTraits<Arg>::kind;
    if constexpr (ArgTraits<Arg>::kind == ArgKind::Object) op.objectType = &ObjectTypeOf<Arg>();
    op.call = [fn](Object& o, const Value& v) {
      Arg a = ArgTraits<Arg>::From(v);
      Call(static_cast<T&>(o), [&] { return (static_cast<T&>(o).*fn)(a); });
    };
    info_.ops.push_back(std::move(op));
    return *this;
  }

  // Any callable taking (T&) or (T&, A): for overloads and operations with a different shape.
  template <class A = void, class F>
  TypeBuilder& OpFn(std::string name, F fn) {
    OpInfo op;
    op.name = std::move(name);
    if constexpr (std::is_void_v<A>) {
      op.call = [fn](Object& o, const Value&) { Call(static_cast<T&>(o), [&] { return fn(static_cast<T&>(o)); }); };
    } else {
      op.arg = ArgTraits<A>::kind;
      if constexpr (ArgTraits<A>::kind == ArgKind::Object) op.objectType = &ObjectTypeOf<A>();
      op.call = [fn](Object& o, const Value& v) {
        A a = ArgTraits<A>::From(v);
        Call(static_cast<T&>(o), [&] { return fn(static_cast<T&>(o), a); });
      };
    }
    info_.ops.push_back(std::move(op));
    return *this;
  }

  TypeInfo& info() { return info_; }

 private:
  template <class A>
  static const std::type_info& ObjectTypeOf() {
    if constexpr (std::is_pointer_v<A>)
      return typeid(std::remove_pointer_t<A>);
    else
      return typeid(decltype(*std::declval<A>()));
  }
  // A routine returned by an operation called by name starts on its behaviour.
  template <class F>
  static void Call(T& self, F&& f) {
    using R = decltype(f());
    if constexpr (std::is_same_v<R, Routine>) {
      StartRoutineByName(self, f());
    } else {
      f();
    }
  }
  static void StartRoutineByName(T& self, Routine r) {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      StartRoutineOn(self, std::move(r));
    }
  }

  TypeInfo& info_;
  TypeRegistry& registry_;
};

// Starts a routine returned by an operation called by name (defined by the engine).
void StartRoutineOn(Behaviour& behaviour, Routine routine);

class TypeRegistry {
 public:
  // The process-wide registry: types are facts of the program, registered once at start-up.
  static TypeRegistry& Get();

  template <class T, class Base = void>
  TypeInfo& Register(const std::string& name);

  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(const std::type_info& type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(typeid(T));
  }
  // The registered type of an object (the most derived registered one).
  const TypeInfo* TypeOf(const Object& object) const;
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

 private:
  TypeInfo& Add(std::unique_ptr<TypeInfo> info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

namespace detail {
uint32_t CallbackMaskOf(const void* updateDiffers, const void* lateDiffers, const void* fixedDiffers,
                        const void* guiDiffers);
template <class T>
constexpr bool kIsBehaviour = std::is_base_of_v<Behaviour, T>;
}  // namespace detail

}  // namespace host

#include "host/core/type_registry_impl.h"
