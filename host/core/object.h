#pragma once
// Object and Ref<T>: every engine object has a slot in the object table; a Ref names the slot
// and its generation, so it reads as unset once the object is destroyed, without any
// allocation and without dangling. Dereferencing an unset Ref raises MissingReference, which
// the engine catches around every callback.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace host {

class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Unique for the process; stable for the object's life.
  int64_t GetInstanceID() const { return static_cast<int64_t>(generation_) << 32 | slot_; }

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }
  // Destroy requested: the object still reads as alive until the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }
  void MarkDestroyRequested() { destroyRequested_ = true; }

 protected:
  std::string name_;

 private:
  uint32_t slot_;
  uint32_t generation_;
  bool destroyRequested_ = false;
};

// The process-wide slot table behind Ref. Only the main thread touches it.
class ObjectTable {
 public:
  static Object* Lookup(uint32_t slot, uint32_t generation) {
    if (slot >= slots_.size()) return nullptr;
    const Entry& e = slots_[slot];
    return e.generation == generation ? e.object : nullptr;
  }
  static size_t LiveCount();

 private:
  // Slots are taken and given back only by an object's construction and destruction: a public
  // form would let a slot name an object that is gone, or two objects at once.
  friend class Object;
  struct Entry {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  // Constant-initialised, so lookups need no guard; slot 0 is never used, so a zero Ref never matches.
  static inline std::vector<Entry> slots_;
  static inline std::vector<uint32_t> free_;
};

[[noreturn]] void ThrowMissingReference(const std::type_info& type);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit, like assigning an object to a field
    if (object) {
      slot_ = object->slot();
      generation_ = object->generation();
    }
  }
  Ref(T& object) : Ref(&object) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // The object, or null once it is gone.
  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(ObjectTable::Lookup(slot_, generation_));
  }
  T& operator*() const { return checked(); }
  T* operator->() const { return &checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* o) const { return get() == o; }
  // Whether this refers to `object`, a live object: decided on the handle alone, without the
  // table lookup get() makes (for scans of many references against one object).
  bool Refers(const T& object) const { return slot_ == object.slot() && generation_ == object.generation(); }
  void reset() { slot_ = 0, generation_ = 0; }

  // Narrowing cast that reads unset when the object is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

 private:
  T& checked() const {
    T* p = get();
    if (!p) ThrowMissingReference(typeid(T));
    return *p;
  }
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// Readable type name for messages ("GameManager", "host::Transform" without the namespace).
std::string TypeName(const std::type_info& type);

}  // namespace host
