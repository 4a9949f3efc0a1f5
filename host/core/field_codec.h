/*
 * Maps each field type, at compile time, to a codec with the same four static functions: TypeName,
 * Read, Write and Remap. Simple values pass their reading to the shared Read functions, while
 * references go through the FieldContext, which knows the loaded objects. The list codec calls the
 * codec of its element type, so lists of references or nested lists need no code of their own. A
 * Read that returns false leaves the field as it was.
 */
#pragma once
// FieldCodec<F>: how a field of type F is read from authored data, written back (for
// scenarios and tools), and remapped when an object template is cloned. Engine services add
// codecs for their asset references by specialising it (or through Ref<Asset> below).
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "host/core/data.h"
#include "host/core/math.h"
#include "host/core/object.h"

namespace host {

class EventHook;

// What a field reader may ask of the loader: references and error reports.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // An authored reference (object path, component on an object, or asset name) resolved to an
  // object of the wanted type; null after reporting an error. An explicit null node gives null
  // without error.
  virtual Object* Resolve(const DataNode& node, const std::type_info& wanted) = 0;
  // Takes the node and not just a text, so that an implementation can give the authored place from
  // its where().
  virtual void Error(const DataNode& node, const std::string& message) = 0;
};

// Original object -> its clone, when an object template is instantiated.
using ObjectRemap = std::unordered_map<const Object*, Object*>;

// Names for enumerations authored by name; an enum without names is authored as its number.
template <class E>
struct EnumNames {
  // Specialise this for an enum to let it be authored by name. The null result makes ReadEnum
  // accept numbers only and makes Write put out the number.
  static const std::vector<std::pair<std::string, int>>* Get() { return nullptr; }
};

// These readers return true when `out` was set. On a mismatch they report through `ctx`, return
// false and leave `out` alone, which is what lets the codecs pass the field itself.
bool ReadBool(bool& out, const DataNode& n, FieldContext& ctx);
bool ReadInt(int& out, const DataNode& n, FieldContext& ctx);
bool ReadFloat(float& out, const DataNode& n, FieldContext& ctx);
bool ReadString(std::string& out, const DataNode& n, FieldContext& ctx);
bool ReadFloats(float* out, int count, const DataNode& n, FieldContext& ctx, const char* what);
bool ReadColor(Color& out, const DataNode& n, FieldContext& ctx);
bool ReadEnum(int& out, const DataNode& n, FieldContext& ctx, const std::vector<std::pair<std::string, int>>* names);
DataNode WriteScalar(std::string text);
std::string FloatText(float v);

// Declared but not defined, so a field type without a codec fails to compile. The second parameter
// is there for specialisations that apply under a condition, such as the one for enums.
template <class F, class = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static std::string TypeName() { return "bool"; }
  static bool Read(bool& f, const DataNode& n, FieldContext& c) { return ReadBool(f, n, c); }
  static DataNode Write(bool f) { return WriteScalar(f ? "true" : "false"); }
  // A plain value refers to no object, so there is nothing to redirect. The function must still
  // exist, because the list codec calls it for whatever element type it has.
  static void Remap(bool&, const ObjectRemap&) {}
};
template <>
struct FieldCodec<int> {
  static std::string TypeName() { return "int"; }
  static bool Read(int& f, const DataNode& n, FieldContext& c) { return ReadInt(f, n, c); }
  static DataNode Write(int f) { return WriteScalar(std::to_string(f)); }
  static void Remap(int&, const ObjectRemap&) {}
};
template <>
struct FieldCodec<float> {
  static std::string TypeName() { return "float"; }
  static bool Read(float& f, const DataNode& n, FieldContext& c) { return ReadFloat(f, n, c); }
  static DataNode Write(float f) { return WriteScalar(FloatText(f)); }
  static void Remap(float&, const ObjectRemap&) {}
};
template <>
struct FieldCodec<std::string> {
  static std::string TypeName() { return "string"; }
  static bool Read(std::string& f, const DataNode& n, FieldContext& c) { return ReadString(f, n, c); }
  static DataNode Write(const std::string& f) { return WriteScalar(f); }
  static void Remap(std::string&, const ObjectRemap&) {}
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string TypeName() { return "enum"; }
  static bool Read(E& f, const DataNode& n, FieldContext& c) {
    // ReadEnum works on an int, so the value passes through a local and reaches the field after a
    // successful read.
    int v = static_cast<int>(f);
    if (!ReadEnum(v, n, c, EnumNames<E>::Get())) return false;
    f = static_cast<E>(v);
    return true;
  }
  static DataNode Write(E f) {
    // When two names share a value, the first in the list is written. A value without a name is
    // written as its number, which ReadEnum also accepts.
    if (auto* names = EnumNames<E>::Get())
      for (auto& [name, value] : *names)
        if (value == static_cast<int>(f)) return WriteScalar(name);
    return WriteScalar(std::to_string(static_cast<int>(f)));
  }
  static void Remap(E&, const ObjectRemap&) {}
};
template <>
struct FieldCodec<Vector2> {
  static std::string TypeName() { return "Vector2"; }
  // Passes the address of x as the start of an array, so this relies on the vector's members being
  // floats laid out in the order x, y. Vector3 and Quaternion do the same with three.
  static bool Read(Vector2& f, const DataNode& n, FieldContext& c) { return ReadFloats(&f.x, 2, n, c, "Vector2"); }
  static DataNode Write(const Vector2& f);
  static void Remap(Vector2&, const ObjectRemap&) {}
};
template <>
struct FieldCodec<Vector3> {
  static std::string TypeName() { return "Vector3"; }
  static bool Read(Vector3& f, const DataNode& n, FieldContext& c) { return ReadFloats(&f.x, 3, n, c, "Vector3"); }
  static DataNode Write(const Vector3& f);
  static void Remap(Vector3&, const ObjectRemap&) {}
};
template <>
struct FieldCodec<Quaternion> {  // authored as Euler angles in degrees
  static std::string TypeName() { return "rotation (Euler degrees)"; }
  static bool Read(Quaternion& f, const DataNode& n, FieldContext& c);
  static DataNode Write(const Quaternion& f);
  static void Remap(Quaternion&, const ObjectRemap&) {}
};
template <>
struct FieldCodec<Color> {
  static std::string TypeName() { return "Color"; }
  static bool Read(Color& f, const DataNode& n, FieldContext& c) { return ReadColor(f, n, c); }
  static DataNode Write(const Color& f);
  static void Remap(Color&, const ObjectRemap&) {}
};

template <class U>
struct FieldCodec<Ref<U>> {
  // The host:: prefix is needed: inside this struct a bare TypeName means the codec's own
  // function, which takes no argument.
  static std::string TypeName() { return "reference to " + host::TypeName(typeid(U)); }
  static bool Read(Ref<U>& f, const DataNode& n, FieldContext& c) {
    // The null spellings are handled before Resolve is called, because below a null result counts
    // as a failed lookup.
    if (n.IsNull() || (n.IsScalar() && (n.scalar() == "null" || n.scalar() == "~" || n.scalar().empty()))) {
      f = nullptr;
      return true;
    }
    Object* o = c.Resolve(n, typeid(U));
    if (!o) return false;
    // Resolve returns a plain Object, so the cast both converts it and catches an object of the
    // wrong type.
    U* u = dynamic_cast<U*>(o);
    if (!u) {
      c.Error(n, "the reference is not a " + host::TypeName(typeid(U)));
      return false;
    }
    f = u;
    return true;
  }
  static DataNode Write(const Ref<U>& f) {
    Object* o = f.get();
    return WriteScalar(o ? o->name() : "null");
  }
  static void Remap(Ref<U>& f, const ObjectRemap& map) {
    if (Object* o = f.get()) {
      auto it = map.find(o);
      // An object missing from the map is not part of the cloned template, for example a shared
      // asset, and the reference to it is kept. The map holds plain Object pointers, hence the
      // cast.
      if (it != map.end()) f = dynamic_cast<U*>(it->second);
    }
  }
};

template <class F>
struct FieldCodec<std::vector<F>> {
  static std::string TypeName() { return "list of " + FieldCodec<F>::TypeName(); }
  static bool Read(std::vector<F>& f, const DataNode& n, FieldContext& c) {
    if (!n.IsSequence()) {
      c.Error(n, "expected a list of " + FieldCodec<F>::TypeName());
      return false;
    }
    // Elements are read into new default values, not over the old list, so a partial map such as
    // {y: 5} does not pick up axes from the element that stood there before.
    std::vector<F> out(n.items().size());
    bool ok = true;
    // Read stands before `&& ok` so that it runs for the remaining elements after a failure. For a
    // list of int, [1, a, b] reports both a and b, and the field keeps its old list.
    for (size_t i = 0; i < out.size(); ++i) ok = FieldCodec<F>::Read(out[i], n.items()[i], c) && ok;
    if (ok) f = std::move(out);
    return ok;
  }
  static DataNode Write(const std::vector<F>& f) {
    DataNode n = DataNode::Sequence();
    for (const auto& x : f) n.Push(FieldCodec<F>::Write(x));
    return n;
  }
  static void Remap(std::vector<F>& f, const ObjectRemap& map) {
    // Hands the map to each element in place, so a list of references is redirected entry by
    // entry.
    for (auto& x : f) FieldCodec<F>::Remap(x, map);
  }
};

}  // namespace host
