/*
 * Builds the objects a SceneDocument plans, fills in their fields, and builds or rereads resource
 * assets. The constructor sizes the per-object arrays and queues the field jobs; Step then runs
 * CreateObject for the planned objects in order and SetFields for the jobs after them, with next_
 * as the one cursor over both. created_, instance_ and components_ share the index of
 * document_->objects, and paths_ maps object paths to objects for the LoadContext that reads
 * fields. Problems found on the way are appended to errors_ and building goes on. BuildResource
 * and RereadResource need no builder.
 */
#include "host/scene/scene_builder.h"

#include "host/core/asset.h"
#include "host/core/type_registry.h"
#include "host/engine.h"
#include "host/scene/load_context.h"
#include "host/scene/prefab_library.h"

namespace host {

namespace {

// Parts the plan does not give are not touched: an instance authored with a position alone keeps
// its template's rotation and scale.
void ApplyTransform(Transform& t, const TransformPlan& p) {
  if (p.hasPosition) t.SetLocalPosition(p.position);
  if (p.hasRotation) t.SetLocalEulerAngles(p.rotation);
  if (p.hasScale) t.SetLocalScale(p.scale);
}

// Clones a template into `scene` (under `parent` when given); nothing wakes, the scene is not live.
GameObject& CloneInto(Engine& engine, Scene& scene, const GameObject& original, Transform* parent) {
  if (parent) return engine.Instantiate(original, parent);
  // A root clone goes to the active scene: point it at the scene being built for the call.
  Scene* previous = engine.activeScene();
  engine.SetActiveScene(&scene);
  GameObject& clone = engine.Instantiate(original, nullptr);
  // Put back at once, so the switch lasts just for the Instantiate call.
  engine.SetActiveScene(previous);
  return clone;
}

}  // namespace

SceneBuilder::SceneBuilder(Engine& engine, std::shared_ptr<const SceneDocument> document, Scene& target,
                           PrefabLibrary* prefabs)
    : engine_(engine), document_(std::move(document)), target_(target), prefabs_(prefabs) {
  errors_ = document_->errors;
  const auto& objects = document_->objects;
  created_.resize(objects.size());
  instance_.resize(objects.size(), 0);
  components_.resize(objects.size());
  paths_.reserve(objects.size() * 2);
  for (size_t i = 0; i < objects.size(); ++i) {
    const ObjectPlan& p = objects[i];
    // Components without fields get no job and add nothing to totalSteps. An object's overrides
    // are queued after its component fields, so where both set the same field the override is
    // applied last.
    for (size_t k = 0; k < p.components.size(); ++k)
      if (p.components[k].fields) jobs_.push_back({static_cast<int>(i), static_cast<int>(k)});
    if (!p.overrides.empty()) jobs_.push_back({static_cast<int>(i), -1});
  }
}

SceneBuilder::~SceneBuilder() = default;

float SceneBuilder::progress() const {
  // With 3 objects and 2 jobs, next_ at 2 gives 0.4. An empty document counts as complete, which
  // also avoids dividing 0 by 0.
  size_t total = totalSteps();
  return total == 0 ? 1.0f : static_cast<float>(next_) / static_cast<float>(total);
}

GameObject* SceneBuilder::firstObject() const { return created_.empty() ? nullptr : created_[0].get(); }

bool SceneBuilder::Step() {
  if (done()) return false;
  size_t n = document_->objects.size();
  // With 3 objects, next_ at 4 runs jobs_[1]. The call that does the last unit already returns
  // false.
  if (next_ < n)
    CreateObject(next_);
  else
    SetFields(jobs_[next_ - n]);
  ++next_;
  return !done();
}

void SceneBuilder::RunToEnd() {
  while (Step()) {
  }
}

void SceneBuilder::RegisterTree(GameObject& object, const std::string& path) {
  // emplace keeps the first entry for a path, so of two siblings with the same name the path leads
  // to the one registered first.
  paths_.emplace(path, &object);
  for (Transform* child : object.transform().children())
    RegisterTree(child->gameObject(), path + "/" + child->gameObject().name());
}

void SceneBuilder::CreateObject(size_t index) {
  const ObjectPlan& p = document_->objects[index];
  Transform* parent = nullptr;
  if (p.parent >= 0) {
    GameObject* parentObject = created_[static_cast<size_t>(p.parent)].get();
    if (!parentObject) return;  // its parent is gone; nothing to attach to
    parent = &parentObject->transform();
  }
  GameObject* go = nullptr;
  bool instance = false;
  if (!p.prefab.empty()) {
    std::string why;
    // Without a library `why` stays empty, and the message below falls back to its own text.
    GameObject* templ = prefabs_ ? prefabs_->Load(p.prefab, why, &errors_) : nullptr;
    if (templ) {
      go = &CloneInto(engine_, target_, *templ, parent);
      // The authored name is the last part of p.path, under which the object is registered below,
      // so the clone and its components take it too.
      go->SetName(p.name);
      for (auto& c : go->components()) c->SetName(p.name);
      instance = true;
    } else {
      errors_.push_back(
          {p.prefabNode->where(), p.path,
           "unresolved reference: prefab '" + p.prefab + "': " + (why.empty() ? "prefabs are not available" : why)});
    }
  }
  // A prefab that failed to load still yields a plain object, so its planned children have a
  // parent and its path resolves.
  if (!go) go = &engine_.CreateObjectIn(target_, p.name, parent, true);
  // A plain object gets the plan's defaults (\"Untagged\", active); an instance keeps its
  // template's values unless the file gives others.
  if (p.hasTag || !instance) go->SetTag(p.tag);
  if (p.hasLayer) go->SetLayer(p.layer);
  if (p.hasActive || !instance) go->SetActive(p.active);
  ApplyTransform(go->transform(), p.transform);
  created_[index] = go;
  instance_[index] = instance;
  auto& comps = components_[index];
  comps.resize(p.components.size());
  for (size_t k = 0; k < p.components.size(); ++k) {
    const TypeInfo& type = *p.components[k].type;
    if (type.type == typeid(Transform)) {
      comps[k] = &go->transform();  // every object has one; its fields may still be set
      continue;
    }
    Component* c = go->AddComponent(type);
    if (!c) {
      // comps[k] stays null here, so the later components keep the index their jobs refer to.
      errors_.push_back(
          {p.components[k].node->where(), p.path, "component " + type.name + " cannot be created by name"});
      continue;
    }
    comps[k] = c;
  }
  // A clone brings objects the document does not list, so its whole tree is registered. Planned
  // children are created later and register themselves.
  if (instance)
    RegisterTree(*go, p.path);
  else
    paths_.emplace(p.path, go);
}

void SceneBuilder::SetFields(const Job& job) {
  size_t index = static_cast<size_t>(job.object);
  if (job.component < 0) {
    ApplyOverrides(index);
    return;
  }
  const ObjectPlan& p = document_->objects[index];
  const ComponentPlan& plan = p.components[static_cast<size_t>(job.component)];
  Component* c = components_[index][static_cast<size_t>(job.component)].get();
  if (!c) return;
  LoadContext ctx(errors_, prefabs_, &paths_, document_->kind);
  ctx.ReadFields(*c, *plan.type, *plan.fields, p.path);
}

void SceneBuilder::ApplyOverrides(size_t index) {
  const ObjectPlan& p = document_->objects[index];
  GameObject* instance = created_[index].get();
  if (!instance || !instance_[index]) return;  // the prefab did not load; that is reported already
  LoadContext ctx(errors_, prefabs_, &paths_, document_->kind);
  // Overrides run in file order: when two of them set the same thing on one object, the later one
  // stands.
  for (const OverridePlan& o : p.overrides) {
    std::string where = o.target.empty() ? p.path : p.path + "/" + o.target;
    GameObject* target = instance;
    if (!o.target.empty()) {
      Transform* t = instance->transform().Find(o.target);
      if (!t) {
        errors_.push_back(
            {o.node->where(), p.path,
             "unresolved reference: the instance of prefab '" + p.prefab + "' has no object '" + o.target + "'"});
        continue;
      }
      target = &t->gameObject();
    }
    if (o.hasTag) target->SetTag(o.tag);
    if (o.hasLayer) target->SetLayer(o.layer);
    if (o.hasActive) target->SetActive(o.active);
    ApplyTransform(target->transform(), o.transform);
    for (const ComponentPlan& cp : o.components) {
      // The first pass is over by now, so this also finds components added through the instance's
      // own 'components'.
      Component* c = target->GetComponent(*cp.type);
      if (!c) {
        errors_.push_back({cp.node->where(), where,
                           "the object has no " + cp.type->name +
                               " component to override (components to add go under the instance's 'components')"});
        continue;
      }
      if (cp.fields) ctx.ReadFields(*c, *cp.type, *cp.fields, where);
    }
  }
}

// The document's errors are copied first, so the caller has them even when null is returned. They
// do not prevent building: with a known type but a bad 'fields' entry, resourceFields is null and
// the asset is returned as createAsset made it.
std::unique_ptr<Asset> BuildResource(const SceneDocument& document, PrefabLibrary* prefabs, LoadErrors& errors) {
  for (const LoadError& e : document.errors) errors.push_back(e);
  if (!document.readable || !document.resourceType) return nullptr;
  std::unique_ptr<Asset> asset = document.resourceType->createAsset();
  if (!asset) return nullptr;
  if (document.resourceFields) {
    LoadContext ctx(errors, prefabs, nullptr, DocumentKind::Resource);
    ctx.ReadFields(*asset, *document.resourceType, *document.resourceFields, "");
  }
  return asset;
}

// Unlike BuildResource, this does not copy document.errors; the caller has to look at them itself.
// All checks come before the first write, so a false result leaves the target as it was.
bool RereadResource(Asset& target, const SceneDocument& document, PrefabLibrary* prefabs, LoadErrors& errors) {
  if (!document.readable || !document.resourceType || !document.resourceType->isInstance ||
      !document.resourceType->isInstance(&target))
    return false;
  if (document.resourceFields) {
    LoadContext ctx(errors, prefabs, nullptr, DocumentKind::Resource);
    ctx.ReadFields(target, *document.resourceType, *document.resourceFields, "");
  }
  return true;
}

}  // namespace host
