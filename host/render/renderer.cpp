/*
 * Holds a renderer's material slots and the private copies made from them, and keeps the renderer
 * listed with RenderSystem while it is enabled. The shared accessors read or replace slots without
 * copying a material, while material() and materials() go through Instance(), which puts a copy
 * into the slot. A copy stays in owned_ until the renderer ends, even when its slot is later given
 * another material.
 */
#include "host/render/renderer.h"

#include "host/render/render_system.h"

namespace host {

Renderer::~Renderer() = default;

Renderer::Renderer(const Renderer& other) : Behaviour(other), materials_(other.materials_) {
  for (const auto& mine : other.owned_) {
    owned_.push_back(std::make_unique<Material>(*mine));
    // The slot list was copied first, so slots still pointing at the source's copy are found by
    // address and moved to the new one. Slots with shared materials match nothing and stay shared.
    for (auto& slot : materials_)
      if (slot.get() == mine.get()) slot = owned_.back().get();
  }
}

Ref<Material> Renderer::sharedMaterial() const { return materials_.empty() ? Ref<Material>() : materials_[0]; }

void Renderer::SetSharedMaterial(Material* material) {
  if (materials_.empty())
    materials_.emplace_back(material);
  else
    materials_[0] = material;
}

void Renderer::SetSharedMaterials(const std::vector<Ref<Material>>& materials) { materials_ = materials; }

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
  materials_.assign(materials.begin(), materials.end());
}

bool Renderer::OwnsMaterial(const Material* material) const {
  for (const auto& m : owned_)
    if (m.get() == material) return true;
  return false;
}

Material* Renderer::Instance(size_t slot) {
  Material* shared = materials_[slot].get();
  if (!shared) return nullptr;  // an empty slot stays empty
  // A repeated call stops here, so earlier changes to the copy survive and its name gains no
  // second suffix.
  if (OwnsMaterial(shared)) return shared;
  owned_.push_back(std::make_unique<Material>(*shared));
  Material* copy = owned_.back().get();
  copy->SetName(shared->name() + " (Instance)");
  materials_[slot] = copy;  // only this slot: other slots keep sharing the asset
  return copy;
}

Ref<Material> Renderer::material() {
  if (materials_.empty()) return {};
  return Instance(0);
}

std::vector<Ref<Material>> Renderer::materials() {
  std::vector<Ref<Material>> out;
  for (size_t i = 0; i < materials_.size(); ++i) out.emplace_back(Instance(i));
  return out;
}

void Renderer::OnEnable() {
  if (RenderSystem* r = RenderSystem::Find()) r->AddRenderer(*this);
}

void Renderer::OnDisable() {
  if (RenderSystem* r = RenderSystem::Find()) r->RemoveRenderer(*this);
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) { t.Field("materials", &Renderer::materials_); }

}  // namespace host
