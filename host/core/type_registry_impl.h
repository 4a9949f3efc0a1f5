#pragma once
// Template part of TypeRegistry::Register (included by type_registry.h).
#include <type_traits>

#include "host/core/asset.h"

namespace host {

class Behaviour;
class Component;
class GameObject;

namespace detail {

// Names U through a type that depends on T, so U need only be complete where a Register<T>
// is instantiated (clang checks typeid of a non-dependent type at the template's definition).
template <class T, class U>
struct DependentOn {
  using type = U;
};
template <class T, class U>
using Complete = typename DependentOn<T, U>::type;

template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) {
  T::Reflect(b);
};

// A type overrides a callback when the member pointer's class is not Behaviour itself.
template <class T>
uint32_t CallbackMask() {
  uint32_t mask = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    using Fn = void (Behaviour::*)();
    if constexpr (!std::is_same_v<decltype(&T::Update), Fn>) mask |= kHasUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Fn>) mask |= kHasLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Fn>) mask |= kHasFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), Fn>) mask |= kHasOnGUI;
    using BoolFn = void (Behaviour::*)(bool);
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), BoolFn>) mask |= kHasOnApplicationPause;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), BoolFn>) mask |= kHasOnApplicationFocus;
  }
  return mask;
}

}  // namespace detail

template <class T, class Base>
TypeInfo& TypeRegistry::Register(const std::string& name) {
  if (const TypeInfo* existing = Find(typeid(T))) return const_cast<TypeInfo&>(*existing);
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = typeid(T);
  info->isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
  if constexpr (std::is_same_v<T, GameObject>) {
    info->kind = TypeKind::GameObject;
  } else if constexpr (std::is_base_of_v<Component, T>) {
    info->kind = TypeKind::Component;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
      info->clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
    }
    info->callbacks = detail::CallbackMask<T>();
  } else {
    info->kind = TypeKind::Asset;
    // Settings resources are created by type name when a resource file names the type.
    if constexpr (std::is_base_of_v<Asset, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info->createAsset = [] { return std::unique_ptr<Asset>(new T()); };
    }
  }
  if constexpr (!std::is_void_v<Base>) {
    info->base = Find(typeid(Base));
  } else if constexpr (std::is_base_of_v<Behaviour, T> && !std::is_same_v<Behaviour, T>) {
    info->base = Find(typeid(detail::Complete<T, Behaviour>));
  } else if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>) {
    info->base = Find(typeid(detail::Complete<T, Component>));
  }
  TypeInfo& added = Add(std::move(info));
  if constexpr (detail::HasReflect<T>) {
    TypeBuilder<T> builder(added, *this);
    T::Reflect(builder);
  }
  return added;
}

}  // namespace host
