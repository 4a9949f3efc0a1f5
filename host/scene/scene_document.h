#pragma once
// SceneDocument: a scene, prefab or resource file read, parsed and checked, ready to be built.
// Reading touches no engine object (only the type registry, which is fixed after start-up),
// so it may run on a loader thread; building (SceneBuilder) runs on the main thread.
// The formats are documented in docs/scene-format.md.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/core/data.h"
#include "host/core/math.h"
#include "host/scene/load_error.h"

namespace host {

struct TypeInfo;

enum class DocumentKind { Scene, Prefab, Resource };
const char* DocumentKindName(DocumentKind kind);

// Local placement as authored; each part only when given (a prefab instance keeps the rest).
struct TransformPlan {
  bool hasPosition = false, hasRotation = false, hasScale = false;
  Vector3 position;
  Vector3 rotation;  // Euler degrees
  Vector3 scale = Vector3::one();
};

struct ComponentPlan {
  const TypeInfo* type = nullptr;
  const DataNode* fields = nullptr;  // a map of field name -> value, or null
  const DataNode* node = nullptr;    // where it was written
};

// One object override of a prefab instance.
struct OverridePlan {
  const DataNode* node = nullptr;
  std::string target;  // path inside the instance; "" is the instance root
  bool hasActive = false, active = true;
  bool hasTag = false;
  std::string tag;
  bool hasLayer = false;
  int layer = 0;
  TransformPlan transform;
  std::vector<ComponentPlan> components;  // fields for components the object already has
};

struct ObjectPlan {
  const DataNode* node = nullptr;
  int parent = -1;  // index into SceneDocument::objects; -1 for a root
  std::string name;
  std::string path;  // "Root/Child"
  bool hasTag = false;
  std::string tag = "Untagged";
  bool hasActive = false;
  bool active = true;
  bool hasLayer = false;
  int layer = 0;
  TransformPlan transform;
  std::vector<ComponentPlan> components;  // added to the object (or the instance root)
  std::string prefab;                     // non-empty: an instance of this prefab
  const DataNode* prefabNode = nullptr;
  std::vector<OverridePlan> overrides;
};

// Objects nested deeper than this under one root are an error (levels).
constexpr int kMaxObjectDepth = 256;

class SceneDocument {
 public:
  // Reads and checks a file. Never throws; `readable()` is false when the file is missing or
  // not valid YAML (nothing can be built then), and `errors` says why.
  static std::shared_ptr<SceneDocument> Read(const std::string& path, DocumentKind kind);
  static std::shared_ptr<SceneDocument> FromText(const std::string& text, const std::string& fileLabel,
                                                 DocumentKind kind);

  DocumentKind kind = DocumentKind::Scene;
  std::string file;
  bool readable = false;
  LoadErrors errors;
  DataNode root;
  // (line, column) of every alias in the file: a list of objects may not be one.
  std::set<std::pair<int, int>> aliasPlaces;
  std::vector<ObjectPlan> objects;  // creation order: parents before children
  // Resources: the asset type and its fields.
  const TypeInfo* resourceType = nullptr;
  const DataNode* resourceFields = nullptr;

 private:
  void Plan();
};

}  // namespace host
