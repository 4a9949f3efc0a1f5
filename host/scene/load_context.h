#pragma once
// LoadContext: how authored fields resolve their references while a scene, prefab or resource
// is built, and where their errors go. Private to host/scene.
//
// A reference is written as
//   "Path/To/Object"                   an object of this file (for a component-typed field:
//                                      that object's component of the field's type)
//   {object: "Path", component: Type}  a component on an object of this file
//   {prefab: Name}                     a prefab's root (or its component of the field's type)
//   {asset: Name} or "Name"            an asset by name, for asset-typed fields
//   null                               no reference
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "host/core/field_codec.h"
#include "host/scene/load_error.h"
#include "host/scene/scene_document.h"

namespace host {

class GameObject;
class PrefabLibrary;
struct TypeInfo;

class LoadContext : public FieldContext {
 public:
  using PathMap = std::unordered_map<std::string, GameObject*>;

  LoadContext(LoadErrors& errors, PrefabLibrary* prefabs, const PathMap* paths, DocumentKind kind)
      : errors_(errors), prefabs_(prefabs), paths_(paths), kind_(kind) {}

  // What the next messages are about: the object's path and "Type.field".
  void SetSubject(const std::string& objectPath, const std::string& label) {
    objectPath_ = objectPath;
    label_ = label;
  }

  Object* Resolve(const DataNode& node, const std::type_info& wanted) override;
  void Error(const DataNode& node, const std::string& message) override;

  // Reads every entry of a map of field values into an object of the given type.
  void ReadFields(Object& target, const TypeInfo& type, const DataNode& fields, const std::string& objectPath);

 private:
  Object* ResolveObject(const DataNode& at, const std::string& path, const DataNode* component,
                        const std::type_info& wanted);
  Object* ResolvePrefab(const DataNode& at, const std::string& name, const DataNode* component,
                        const std::type_info& wanted);
  Object* ResolveAsset(const DataNode& at, const std::string& name, const std::type_info& wanted);
  Object* OnObject(const DataNode& at, GameObject& object, const std::string& where, const DataNode* component,
                   const std::type_info& wanted);

  LoadErrors& errors_;
  PrefabLibrary* prefabs_;
  const PathMap* paths_;
  DocumentKind kind_;
  std::string objectPath_;
  std::string label_;
};

}  // namespace host
