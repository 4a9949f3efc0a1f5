#pragma once
// Scene: the objects of one loaded scene. The engine owns scenes; a scene owns its objects.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/game_object.h"

namespace host {

class Scene {
 public:
  enum class Role { Loaded, Persistent, Templates };

  Scene(std::string name, Role role = Role::Loaded) : name_(std::move(name)), role_(role) {}

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  void SetBuildIndex(int index) { buildIndex_ = index; }
  const std::string& path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }
  Role role() const { return role_; }
  // Objects of a live scene get their lifecycle calls; a scene under construction, or the
  // template scene, does not.
  bool live() const { return live_; }

  const std::vector<GameObject*>& roots() const {
    if (rootHoles_) CompactRoots();
    return roots_;
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  size_t objectCount() const { return objects_.size(); }

 private:
  // Membership, the roots and the live flag change only with the engine's lifecycle calls
  // (waking, moving between scenes, destroying); a public setter would let a scene or an object
  // change sides without them.
  friend class Engine;
  // Reparenting moves an object in or out of its scene's roots.
  friend class Transform;
  void SetLive() { live_ = true; }
  void AddObject(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> TakeObject(GameObject& object);
  void AddRoot(GameObject& object);
  void RemoveRoot(GameObject& object);
  // Removed roots leave a hole, closed on the next read of roots(): adding and removing a
  // root costs the same however many the scene has.
  void CompactRoots() const;
  // Frees an object of this scene; its entry is closed by the next Compact.
  void FreeObject(GameObject& object);
  // Drops the entries of destroyed objects (nulled by the engine), keeping order.
  void Compact();
  bool holes_ = false;

  std::string name_;
  std::string path_;
  int buildIndex_ = -1;
  Role role_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  mutable std::vector<GameObject*> roots_;
  mutable std::unordered_map<const GameObject*, size_t> rootSlot_;  // index into roots_
  mutable bool rootHoles_ = false;
};

}  // namespace host
