#include "host/scene/load_context.h"

#include "host/core/game_object.h"
#include "host/core/type_registry.h"
#include "host/scene/asset_database.h"
#include "host/scene/prefab_library.h"

namespace host {

namespace {

bool IsNullNode(const DataNode& n) {
  return n.IsNull() || (n.IsScalar() && (n.scalar() == "null" || n.scalar() == "~" || n.scalar().empty()));
}

bool IsAssetType(const std::type_info& wanted) {
  if (const TypeInfo* t = TypeRegistry::Get().Find(wanted)) return t->kind == TypeKind::Asset;
  if (wanted == typeid(Asset) || wanted == typeid(Prefab)) return true;
  AssetDatabase* db = AssetDatabase::Find();
  return db && db->HasLoader(wanted);
}

std::string FieldNames(const TypeInfo& type) {
  std::string out;
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const auto& f : t->fields) out += (out.empty() ? "" : ", ") + f.name;
  return out.empty() ? "none" : out;
}

}  // namespace

void LoadContext::Error(const DataNode& node, const std::string& message) {
  errors_.push_back({node.where(), objectPath_, label_.empty() ? message : label_ + ": " + message});
}

void LoadContext::ReadFields(Object& target, const TypeInfo& type, const DataNode& fields,
                             const std::string& objectPath) {
  for (auto& [key, value] : fields.entries()) {
    SetSubject(objectPath, type.name + "." + key);
    const FieldInfo* field = type.FindField(key);
    if (!field) {
      SetSubject(objectPath, "");
      Error(value, "unknown field '" + key + "' on " + type.name + " (its fields: " + FieldNames(type) + ")");
      continue;
    }
    try {
      field->read(target, value, *this);
    } catch (const std::exception& e) {
      Error(value, std::string("setting the field failed: ") + e.what());
    }
  }
  SetSubject(objectPath, "");
}

Object* LoadContext::Resolve(const DataNode& node, const std::type_info& wanted) {
  if (IsNullNode(node)) return nullptr;
  if (node.IsScalar()) {
    if (IsAssetType(wanted)) return ResolveAsset(node, node.scalar(), wanted);
    return ResolveObject(node, node.scalar(), nullptr, wanted);
  }
  if (!node.IsMap()) {
    Error(node,
          "wrong value type: a reference is a path, {object: path, component: Type}, {prefab: Name} "
          "or {asset: Name}");
    return nullptr;
  }
  const DataNode* object = node.Find("object");
  const DataNode* prefab = node.Find("prefab");
  const DataNode* asset = node.Find("asset");
  const DataNode* component = node.Find("component");
  for (auto& [key, value] : node.entries())
    if (key != "object" && key != "prefab" && key != "asset" && key != "component") {
      Error(value, "unknown key '" + key + "' in a reference (expected object, component, prefab or asset)");
      return nullptr;
    }
  int forms = (object != nullptr) + (prefab != nullptr) + (asset != nullptr);
  if (forms != 1) {
    Error(node, "a reference names exactly one of object, prefab or asset");
    return nullptr;
  }
  if (component && !component->IsScalar()) {
    Error(*component, "wrong value type: 'component' is a component type name");
    return nullptr;
  }
  const DataNode& what = object ? *object : prefab ? *prefab : *asset;
  if (!what.IsScalar() || what.scalar().empty()) {
    Error(what, "wrong value type: expected a name or path");
    return nullptr;
  }
  if (object) return ResolveObject(what, what.scalar(), component, wanted);
  if (prefab) return ResolvePrefab(what, what.scalar(), component, wanted);
  if (component) {
    Error(*component, "'component' goes with 'object' or 'prefab', not with 'asset'");
    return nullptr;
  }
  return ResolveAsset(what, what.scalar(), wanted);
}

Object* LoadContext::OnObject(const DataNode& at, GameObject& object, const std::string& where,
                              const DataNode* component, const std::type_info& wanted) {
  TypeRegistry& registry = TypeRegistry::Get();
  const TypeInfo* type = nullptr;
  if (component) {
    type = registry.Find(component->scalar());
    if (!type || type->kind != TypeKind::Component) {
      Error(*component, "unknown component type '" + component->scalar() + "'");
      return nullptr;
    }
  } else if (wanted == typeid(GameObject) || wanted == typeid(Object)) {
    return &object;
  } else {
    type = registry.Find(wanted);
    if (!type || type->kind != TypeKind::Component) {
      Error(at, "unresolved reference: cannot take a " + host::TypeName(wanted) + " from object '" + where + "'");
      return nullptr;
    }
  }
  Component* c = object.GetComponent(*type);
  if (!c) {
    Error(at, "unresolved reference: '" + where + "' has no " + type->name + " component");
    return nullptr;
  }
  return c;
}

Object* LoadContext::ResolveObject(const DataNode& at, const std::string& path, const DataNode* component,
                                   const std::type_info& wanted) {
  if (!paths_) {
    Error(at, std::string("unresolved reference: a ") + DocumentKindName(kind_) +
                  " has no objects to refer to; use {prefab: Name} or {asset: Name}");
    return nullptr;
  }
  auto it = paths_->find(path);
  if (it == paths_->end() || !it->second) {
    Error(at, "unresolved reference: no object '" + path + "' in this " + DocumentKindName(kind_) +
                  " (paths start at a top object, e.g. \"Canvas/Panel\"; a prefab is {prefab: Name})");
    return nullptr;
  }
  return OnObject(at, *it->second, path, component, wanted);
}

Object* LoadContext::ResolvePrefab(const DataNode& at, const std::string& name, const DataNode* component,
                                   const std::type_info& wanted) {
  std::string why;
  GameObject* root = prefabs_ ? prefabs_->Load(name, why, &errors_) : nullptr;
  if (!root) {
    Error(at, "unresolved reference: prefab '" + name + "': " + (why.empty() ? "prefabs are not available" : why));
    return nullptr;
  }
  return OnObject(at, *root, "prefab " + name, component, wanted);
}

Object* LoadContext::ResolveAsset(const DataNode& at, const std::string& name, const std::type_info& wanted) {
  if (wanted == typeid(GameObject)) return ResolvePrefab(at, name, nullptr, wanted);
  AssetDatabase* db = AssetDatabase::Find();
  if (!db) {
    Error(at, "unresolved reference: no asset database to find asset '" + name + "'");
    return nullptr;
  }
  std::string why;
  Asset* asset = db->Find(wanted, name, &why);
  if (!asset) {
    Error(at, "unresolved reference: " + host::TypeName(wanted) + " asset '" + name +
                  "': " + (why.empty() ? "not found" : why));
    return nullptr;
  }
  return asset;
}

}  // namespace host
