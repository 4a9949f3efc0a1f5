#pragma once
// Renderer: draws its object with one material per slot. Slots hold shared materials (assets,
// or materials made by code) until code asks for material()/materials(): then the renderer
// makes its own copy of each slot's material, named "<name> (Instance)", once, and uses it
// from then on, so changes through it never reach other objects sharing the asset. The
// copies belong to the renderer and end with it.
#include <memory>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/render/material.h"

namespace host {

class Renderer : public Behaviour {
 public:
  ~Renderer() override;

  // Slot 0, shared; unset when the renderer has no slots.
  Ref<Material> sharedMaterial() const;
  void SetSharedMaterial(Material* material);
  std::vector<Ref<Material>> sharedMaterials() const { return materials_; }
  // The slots themselves, for readers that run every frame and must not copy them.
  const std::vector<Ref<Material>>& sharedMaterialSlots() const { return materials_; }
  // Replaces every slot (the list is copied).
  void SetSharedMaterials(const std::vector<Ref<Material>>& materials);
  void SetSharedMaterials(const std::vector<Material*>& materials);

  // Slot 0 as this renderer's own copy (made on first use); unset when there is no slot.
  Ref<Material> material();
  void SetMaterial(Material* material) { SetSharedMaterial(material); }
  // Every slot as this renderer's own copy.
  std::vector<Ref<Material>> materials();
  // Whether a material is one of this renderer's own copies.
  bool OwnsMaterial(const Material* material) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Renderer>& t);

 protected:
  Renderer() = default;
  // Own copies are copied too, so the clone's slots never point at another renderer's copy.
  Renderer(const Renderer& other);

 private:
  Material* Instance(size_t slot);

  std::vector<Ref<Material>> materials_;
  std::vector<std::unique_ptr<Material>> owned_;
};

}  // namespace host
