/*
 * Parses a YAML file or text and checks it into plans that SceneBuilder can carry out without
 * knowing the file layout. Read and FromText fill root and aliasPlaces, then Plan hands the
 * document to a Planner, which walks the tree and flattens nested objects into the objects list,
 * or finds the type and fields of a resource. Errors are collected in the document: a bad part is
 * dropped or given a fallback, and the rest is still planned. Plans hold pointers to nodes inside
 * root, so root must not change, and the document must stay alive, while they are in use.
 */
#include "host/scene/scene_document.h"

#include <cstdio>
#include <filesystem>

#include "host/core/field_codec.h"
#include "host/core/type_registry.h"
#include "host/scene/yaml_reader.h"

namespace host {

const char* DocumentKindName(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Scene:
      return "scene";
    case DocumentKind::Prefab:
      return "prefab";
    case DocumentKind::Resource:
      return "resource";
  }
  return "document";
}

std::string LoadError::ToString() const {
  std::string out = where.ToString() + ": ";
  // Problems with the file as a whole have no object path, and the part is left out.
  if (!objectPath.empty()) out += objectPath + ": ";
  return out + message;
}

namespace {

// Reads plain values while planning; plans hold no references, so none may be resolved here.
class PlanContext : public FieldContext {
 public:
  PlanContext(LoadErrors& errors, std::string path) : errors_(errors), path_(std::move(path)) {}
  Object* Resolve(const DataNode& node, const std::type_info&) override {
    Error(node, "a reference is not allowed here");
    return nullptr;
  }
  // The path is fixed at construction, so a context serves one object and its errors name that
  // object.
  void Error(const DataNode& node, const std::string& message) override {
    errors_.push_back({node.where(), path_, message});
  }

 private:
  LoadErrors& errors_;
  std::string path_;
};

// The YAML reader's message starts with "file:line:column: "; keep the place as data.
LoadError SyntaxError(const std::string& file, const std::string& message) {
  LoadError e;
  e.where.file = std::make_shared<const std::string>(file);
  e.message = message;
  if (message.compare(0, file.size() + 1, file + ":") == 0) {
    int line = 0, column = 0;
    if (std::sscanf(message.c_str() + file.size() + 1, "%d:%d", &line, &column) == 2) {
      e.where.line = line;
      e.where.column = column;
      size_t rest = message.find(": ", file.size() + 1);
      if (rest != std::string::npos) e.message = message.substr(rest + 2);
    } else if (message.compare(0, file.size() + 2, file + ": ") == 0) {
      e.message = message.substr(file.size() + 2);  // a file-level problem (too large, not a file)
    }
  }
  return e;
}

std::string KeyList(std::initializer_list<const char*> keys) {
  std::string out;
  // For the keys a and b this gives \"a, b\". The std::string around k is needed because two C
  // strings cannot be joined with +.
  for (const char* k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
  return out;
}

// Walks the parsed tree once and writes its results straight into the document. Object calls
// itself for children; the other readers fill the plan of the object at hand. Readers that return
// false have already reported why.
class Planner {
 public:
  explicit Planner(SceneDocument& doc) : doc_(doc) {}

  void Error(const DataNode& at, const std::string& path, const std::string& message) {
    doc_.errors.push_back({at.where(), path, message});
  }

  void Run() {
    const DataNode& root = doc_.root;
    // An empty file parses to a null node; it gets its own message instead of the one for a wrong
    // type.
    if (root.IsNull()) {
      Error(
          root, "",
          std::string("the ") + DocumentKindName(doc_.kind) + " file is empty (it is a map; see docs/scene-format.md)");
      return;
    }
    if (!root.IsMap()) {
      Error(root, "", std::string("a ") + DocumentKindName(doc_.kind) + " file is a map (see docs/scene-format.md)");
      return;
    }
    switch (doc_.kind) {
      case DocumentKind::Scene:
        Scene(root);
        break;
      case DocumentKind::Prefab:
        Prefab(root);
        break;
      case DocumentKind::Resource:
        Resource(root);
        break;
    }
  }

 private:
  // An unknown key is an error but does not stop the caller, which goes on to read the keys it
  // knows.
  void CheckKeys(const DataNode& map, const std::string& path, std::initializer_list<const char*> allowed,
                 const char* what) {
    for (auto& [key, value] : map.entries()) {
      bool ok = false;
      for (const char* a : allowed) ok = ok || key == a;
      if (!ok) Error(value, path, "unknown key '" + key + "' in " + what + " (expected " + KeyList(allowed) + ")");
    }
  }

  void Scene(const DataNode& root) {
    // 'scene' and 'format' are accepted as keys; their values are not looked at here.
    CheckKeys(root, "", {"scene", "format", "objects"}, "a scene");
    const DataNode* objects = root.Find("objects");
    if (!objects || objects->IsNull()) return;  // an empty scene is fine
    if (!ObjectList(*objects, "", "'objects'")) return;
    for (const DataNode& o : objects->items()) Object(o, -1, "", 1);
  }

  void Prefab(const DataNode& root) {
    CheckKeys(root, "", {"prefab", "format", "root"}, "a prefab");
    // A root that is present but null passes this test and is reported by Object as not being a
    // map.
    const DataNode* object = root.Find("root");
    if (!object) {
      Error(root, "", "a prefab needs 'root', its one top object");
      return;
    }
    if (IsAlias(*object)) {
      Error(*object, "", "'root' is written out, not an alias: objects cannot be shared");
      return;
    }
    Object(*object, -1, "", 1);
  }

  void Resource(const DataNode& root) {
    CheckKeys(root, "", {"resource", "format", "type", "fields"}, "a resource");
    const DataNode* type = root.Find("type");
    if (!type || !type->IsScalar()) {
      Error(root, "", "a resource needs 'type', the name of its registered settings type");
      return;
    }
    const TypeInfo* info = TypeRegistry::Get().Find(type->scalar());
    // A registered type of another kind, such as a component, is reported as unknown too.
    if (!info || info->kind != TypeKind::Asset) {
      Error(*type, "", "unknown resource type '" + type->scalar() + "'");
      return;
    }
    if (!info->createAsset) {
      Error(*type, "", "resource type '" + type->scalar() + "' cannot be created by name");
      return;
    }
    // Set before 'fields' is checked, so a resource with a malformed 'fields' can still be built,
    // without any field values from the file.
    doc_.resourceType = info;
    const DataNode* fields = root.Find("fields");
    if (fields && !fields->IsNull() && !fields->IsMap()) {
      Error(*fields, "", "'fields' is a map of field name to value");
      return;
    }
    doc_.resourceFields = fields && fields->IsMap() ? fields : nullptr;
  }

  bool ReadTransform(const DataNode& n, const std::string& path, TransformPlan& out) {
    if (!n.IsMap()) {
      Error(n, path, "'transform' is a map with position, rotation (Euler degrees) and scale");
      return false;
    }
    PlanContext ctx(doc_.errors, path);
    bool ok = true;
    // Each has-flag takes the result of its read, so a malformed part counts as not given and the
    // object keeps the value it had, while the other parts still apply.
    for (auto& [key, value] : n.entries()) {
      if (key == "position") {
        out.hasPosition = FieldCodec<Vector3>::Read(out.position, value, ctx);
        ok = ok && out.hasPosition;
      } else if (key == "rotation") {
        // Reads three floats starting at x, which relies on y and z following it directly in
        // Vector3.
        out.hasRotation = ReadFloats(&out.rotation.x, 3, value, ctx, "rotation as Euler angles [x, y, z] in degrees");
        ok = ok && out.hasRotation;
      } else if (key == "scale") {
        out.hasScale = FieldCodec<Vector3>::Read(out.scale, value, ctx);
        ok = ok && out.hasScale;
      } else {
        Error(value, path, "unknown key '" + key + "' in a transform (expected position, rotation, scale)");
        ok = false;
      }
    }
    return ok;
  }

  // A component entry: "Type", or {Type: {field: value, ...}}.
  bool ReadComponent(const DataNode& n, const std::string& path, ComponentPlan& out) {
    std::string typeName;
    const DataNode* fields = nullptr;
    if (n.IsScalar()) {
      typeName = n.scalar();
    } else if (n.IsMap() && n.entries().size() == 1) {
      typeName = n.entries()[0].first;
      fields = &n.entries()[0].second;
    } else {
      Error(n, path, "a component is its type name, or a map of its type name to its fields");
      return false;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type || type->kind != TypeKind::Component) {
      Error(n, path, "unknown component type '" + typeName + "'");
      return false;
    }
    // \"Type:\" with nothing after it means the same as the bare name. This has to come before the
    // map test, which would refuse a null.
    if (fields && fields->IsNull()) fields = nullptr;
    if (fields && !fields->IsMap()) {
      Error(*fields, path, "the fields of " + typeName + " are a map of field name to value");
      return false;
    }
    // Filled in last, so a refused entry leaves `out` untouched.
    out.type = type;
    out.fields = fields;
    out.node = &n;
    return true;
  }

  void ReadComponents(const DataNode& n, const std::string& path, std::vector<ComponentPlan>& out) {
    if (n.IsNull()) return;
    if (!n.IsSequence()) {
      Error(n, path, "'components' is a list");
      return;
    }
    for (const DataNode& c : n.items()) {
      ComponentPlan plan;
      // Refused entries leave no gap. SceneBuilder's component indices count the accepted plans,
      // not the entries in the file.
      if (ReadComponent(c, path, plan)) out.push_back(plan);
    }
  }

  // Shared by objects and overrides. A has-flag is true only for a value that was read and
  // accepted; otherwise the builder falls back to the object's default or to what the instance
  // has.
  bool ReadFlags(const DataNode& n, const std::string& path, bool& hasActive, bool& active, bool& hasTag,
                 std::string& tag, bool& hasLayer, int& layer) {
    PlanContext ctx(doc_.errors, path);
    if (const DataNode* a = n.Find("active")) hasActive = ReadBool(active, *a, ctx);
    if (const DataNode* t = n.Find("tag")) {
      if (t->IsScalar() && !t->scalar().empty()) {
        hasTag = true;
        tag = t->scalar();
      } else {
        Error(*t, path, "wrong value type: 'tag' is a non-empty string");
      }
    }
    if (const DataNode* l = n.Find("layer")) {
      hasLayer = ReadInt(layer, *l, ctx);
      // Both ends are allowed: 31 passes, while 32 is reported and hasLayer is cleared. The number
      // stays in `layer`, but the builder reads it only when hasLayer is set.
      if (hasLayer && (layer < 0 || layer > 31)) {
        Error(*l, path, "layer " + std::to_string(layer) + " is out of range (0 to 31)");
        hasLayer = false;
      }
    }
    return true;
  }

  // A node does not say that it came from an alias, so it is recognised by its position. This
  // works as long as the YAML reader records an alias at the same line and column that the node's
  // where() gives.
  bool IsAlias(const DataNode& n) const {
    return !doc_.aliasPlaces.empty() && doc_.aliasPlaces.count({n.where().line, n.where().column}) != 0;
  }

  // A list of objects is written out: an alias would repeat objects (and their paths).
  bool ObjectList(const DataNode& list, const std::string& path, const char* what) {
    // A null list would be refused here, so callers that accept an empty list test for null first.
    if (!list.IsSequence()) {
      Error(list, path, std::string(what) + " is a list of objects");
      return false;
    }
    if (IsAlias(list)) {
      Error(list, path, std::string(what) + " is a list of objects written out, not an alias");
      return false;
    }
    return true;
  }

  // Plans one object, then its children, depth first. For a root R with children A and B, where A
  // has a child C, the list becomes R, A, C, B with parents -1, 0, 1, 0. An early return before
  // the plan is stored drops the object with everything below it; a bad name, flag, transform or
  // component is reported and the object is kept.
  void Object(const DataNode& n, int parent, const std::string& parentPath, int depth) {
    if (IsAlias(n)) {
      Error(n, parentPath, "an object is written out, not an alias: objects cannot be shared");
      return;
    }
    // Roots are at depth 1, so 256 levels are accepted and the 257th is an error. The limit also
    // bounds this recursion.
    if (depth > kMaxObjectDepth) {
      Error(n, parentPath, "objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      return;
    }
    if (!n.IsMap()) {
      Error(n, parentPath, "an object is a map (name, tag, active, layer, transform, components, children)");
      return;
    }
    ObjectPlan plan;
    plan.node = &n;
    plan.parent = parent;
    const DataNode* prefab = n.Find("prefab");
    const DataNode* name = n.Find("name");
    if (prefab) {
      if (!prefab->IsScalar() || prefab->scalar().empty()) {
        Error(*prefab, parentPath, "'prefab' is the name of a prefab in assets/prefabs");
        return;
      }
      plan.prefab = prefab->scalar();
      plan.prefabNode = prefab;
    }
    if (name && name->IsScalar() && !name->scalar().empty()) {
      plan.name = name->scalar();
    } else if (name) {
      Error(*name, parentPath, "wrong value type: 'name' is a non-empty string");
      plan.name = "GameObject";
    } else if (prefab) {
      // \"props/crate\" gives \"crate\". Without a slash rfind returns npos, and npos + 1 wraps to
      // 0, which takes the whole string.
      plan.name = plan.prefab.substr(plan.prefab.rfind('/') + 1);
    } else {
      Error(n, parentPath, "an object needs a 'name'");
      plan.name = "GameObject";
    }
    // name cannot be null here: the prefab fallback cuts at the last slash and \"GameObject\" has
    // none, so a slash can only come from a written name.
    if (plan.name.find('/') != std::string::npos) {
      Error(*name, parentPath, "an object name may not contain '/' (it separates path parts)");
    }
    plan.path = parentPath.empty() ? plan.name : parentPath + "/" + plan.name;
    // Refers into `plan`, so it must not be used after the plan is moved into the list below.
    const std::string& path = plan.path;
    if (prefab)
      CheckKeys(n, path,
                {"prefab", "name", "tag", "active", "layer", "transform", "components", "children", "overrides"},
                "a prefab instance");
    else
      CheckKeys(n, path, {"name", "tag", "active", "layer", "transform", "components", "children"}, "an object");
    ReadFlags(n, path, plan.hasActive, plan.active, plan.hasTag, plan.tag, plan.hasLayer, plan.layer);
    if (const DataNode* t = n.Find("transform")) ReadTransform(*t, path, plan.transform);
    if (const DataNode* c = n.Find("components")) ReadComponents(*c, path, plan.components);
    // On a plain object CheckKeys has already reported this key; the plans made here are then
    // skipped by SceneBuilder::ApplyOverrides, because the object is no instance.
    if (const DataNode* o = n.Find("overrides")) ReadOverrides(*o, path, plan.overrides);
    // Taken before the push, this is the position the plan will have, and the parent index its
    // children get. Storing the plan before visiting them is what puts parents first.
    int index = static_cast<int>(doc_.objects.size());
    doc_.objects.push_back(std::move(plan));
    if (const DataNode* children = n.Find("children")) {
      if (children->IsNull()) return;
      // A copy, because planning the children grows doc_.objects and may move its elements, which
      // would leave a reference dangling.
      std::string myPath = doc_.objects[static_cast<size_t>(index)].path;
      if (!ObjectList(*children, myPath, "'children'")) return;
      for (const DataNode& c : children->items()) Object(c, index, myPath, depth + 1);
    }
  }

  void ReadOverrides(const DataNode& n, const std::string& path, std::vector<OverridePlan>& out) {
    if (n.IsNull()) return;
    if (!n.IsSequence()) {
      Error(n, path, "'overrides' is a list of {object, active, tag, layer, transform, components}");
      return;
    }
    // A malformed override is skipped and the others are kept, in file order, which is the order
    // they are applied in.
    for (const DataNode& o : n.items()) {
      if (!o.IsMap()) {
        Error(o, path, "an override is a map {object, active, tag, layer, transform, components}");
        continue;
      }
      OverridePlan plan;
      plan.node = &o;
      if (const DataNode* target = o.Find("object")) {
        if (!target->IsScalar() && !target->IsNull()) {
          Error(*target, path, "'object' is a path inside the instance (empty for its root)");
          continue;
        }
        // A missing 'object', a null one, an empty string and \".\" all mean the root of the
        // instance. Whether any other path exists is not known until the prefab is cloned, so
        // SceneBuilder checks that.
        plan.target = target->IsScalar() ? target->scalar() : "";
        if (plan.target == ".") plan.target.clear();
      }
      // Errors inside the override name the object it is aimed at, not the instance root.
      std::string where = plan.target.empty() ? path : path + "/" + plan.target;
      CheckKeys(o, where, {"object", "active", "tag", "layer", "transform", "components"}, "an override");
      ReadFlags(o, where, plan.hasActive, plan.active, plan.hasTag, plan.tag, plan.hasLayer, plan.layer);
      if (const DataNode* t = o.Find("transform")) ReadTransform(*t, where, plan.transform);
      if (const DataNode* c = o.Find("components")) ReadComponents(*c, where, plan.components);
      out.push_back(std::move(plan));
    }
  }

  SceneDocument& doc_;
};

}  // namespace

// Planner appends to objects and errors without clearing them, so this runs once for each
// document.
void SceneDocument::Plan() { Planner(*this).Run(); }

std::shared_ptr<SceneDocument> SceneDocument::Read(const std::string& path, DocumentKind kind) {
  auto doc = std::make_shared<SceneDocument>();
  doc->kind = kind;
  doc->file = path;
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing, so a missing
  // file and a directory both end in this one message.
  if (!std::filesystem::is_regular_file(path, ec)) {
    LoadError e;
    e.where.file = std::make_shared<const std::string>(path);
    e.message = std::string("the ") + DocumentKindName(kind) + " file does not exist or is not a file";
    doc->errors.push_back(std::move(e));
    return doc;
  }
  std::string error;
  if (!ReadYamlFile(path, doc->root, error, &doc->aliasPlaces)) {
    doc->errors.push_back(SyntaxError(path, error));
    return doc;
  }
  // Set once the YAML has parsed. It says nothing about the plan: errors may still be added by
  // Plan, so callers have to look at both.
  doc->readable = true;
  doc->Plan();
  return doc;
}

// Works like Read without touching the disk. The label takes the place of the file name; the
// parser and SyntaxError must get the same one, or the position could not be split off the
// message.
std::shared_ptr<SceneDocument> SceneDocument::FromText(const std::string& text, const std::string& fileLabel,
                                                       DocumentKind kind) {
  auto doc = std::make_shared<SceneDocument>();
  doc->kind = kind;
  doc->file = fileLabel;
  std::string error;
  if (!ReadYamlText(text, fileLabel, doc->root, error, &doc->aliasPlaces)) {
    doc->errors.push_back(SyntaxError(fileLabel, error));
    return doc;
  }
  doc->readable = true;
  doc->Plan();
  return doc;
}

}  // namespace host
