#include "host/scene/scene.h"

#include <algorithm>

namespace host {

void Scene::AddObject(std::unique_ptr<GameObject> object) {
  object->PlaceInScene(this, objects_.size());
  objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::TakeObject(GameObject& object) {
  size_t i = object.sceneIndex_;
  std::unique_ptr<GameObject> taken = std::move(objects_[i]);
  // Keep creation order: finds and FindObjectOfType walk objects in the order they were made.
  objects_.erase(objects_.begin() + static_cast<long>(i));
  for (size_t k = i; k < objects_.size(); ++k) objects_[k]->PlaceInScene(this, k);
  taken->PlaceInScene(nullptr, 0);
  return taken;
}

void Scene::AddRoot(GameObject& object) {
  if (rootSlot_.emplace(&object, roots_.size()).second) roots_.push_back(&object);
}

void Scene::RemoveRoot(GameObject& object) {
  auto it = rootSlot_.find(&object);
  if (it == rootSlot_.end()) return;
  roots_[it->second] = nullptr;
  rootSlot_.erase(it);
  rootHoles_ = true;
}

void Scene::CompactRoots() const {
  rootHoles_ = false;
  std::erase(roots_, nullptr);
  for (size_t k = 0; k < roots_.size(); ++k) rootSlot_[roots_[k]] = k;
}

void Scene::FreeObject(GameObject& object) {
  objects_[object.sceneIndex_].reset();
  holes_ = true;
}

void Scene::Compact() {
  if (!holes_) return;
  holes_ = false;
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
  for (size_t k = 0; k < objects_.size(); ++k) objects_[k]->PlaceInScene(this, k);
}

}  // namespace host
