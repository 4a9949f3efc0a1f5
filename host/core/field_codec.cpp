/*
 * Holds the parsing and formatting that the field codecs share. Each reader takes the current
 * value by reference or pointer, reports a mismatch through the context and then returns false
 * with that value unchanged. The writers produce forms that the matching readers accept: plain
 * scalars for numbers, lists for vectors and colours, and Euler angles for rotations.
 */
#include "host/core/field_codec.h"

#include <cstdio>

namespace host {

namespace {
void Expected(const DataNode& n, FieldContext& ctx, const char* what) {
  ctx.Error(n, std::string("wrong value type: expected ") + what + ", got '" + n.ToString() + "'");
}
}  // namespace

std::string FloatText(float v) {
  char buf[32];
  // Seven significant digits hide the noise of the widening to double: 0.1f prints as "0.1" and
  // not as "0.100000001".
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

DataNode WriteScalar(std::string text) { return DataNode::Scalar(std::move(text)); }

bool ReadBool(bool& out, const DataNode& n, FieldContext& ctx) {
  if (n.AsBool(out)) return true;
  Expected(n, ctx, "bool (true or false)");
  return false;
}

bool ReadInt(int& out, const DataNode& n, FieldContext& ctx) {
  if (n.AsInt(out)) return true;
  Expected(n, ctx, "int");
  return false;
}

bool ReadFloat(float& out, const DataNode& n, FieldContext& ctx) {
  if (n.AsFloat(out)) return true;
  Expected(n, ctx, "float");
  return false;
}

// Scalars are taken as written, so an authored 12 becomes "12". A null node gives the empty
// string, unlike in the number readers, where it is an error.
bool ReadString(std::string& out, const DataNode& n, FieldContext& ctx) {
  if (n.IsScalar()) {
    out = n.scalar();
    return true;
  }
  if (n.IsNull()) {
    out.clear();
    return true;
  }
  Expected(n, ctx, "string");
  return false;
}

// `out` must point at `count` floats in a row, and `count` may be at most 4, the size of the
// buffer and of the axis table.
bool ReadFloats(float* out, int count, const DataNode& n, FieldContext& ctx, const char* what) {
  static const char* kAxes[] = {"x", "y", "z", "w"};
  float tmp[4] = {};
  if (n.IsSequence() && static_cast<int>(n.items().size()) == count) {
    for (int i = 0; i < count; ++i)
      if (!n.items()[i].AsFloat(tmp[i])) return Expected(n, ctx, what), false;
  } else if (n.IsMap()) {
    // A map may name some of the axes; the others keep their current value. With (1, 2, 3) in the
    // field, {y: 5} gives (1, 5, 3).
    for (int i = 0; i < count; ++i) tmp[i] = out[i];
    for (auto& [key, value] : n.entries()) {
      int axis = -1;
      for (int i = 0; i < count; ++i)
        if (key == kAxes[i]) axis = i;
      // The axis limit follows `count`, so "z" is refused for a Vector2. The comma expression
      // reports the error and then yields false.
      if (axis < 0 || !value.AsFloat(tmp[axis])) return Expected(n, ctx, what), false;
    }
  } else {
    Expected(n, ctx, what);
    return false;
  }
  for (int i = 0; i < count; ++i) out[i] = tmp[i];
  return true;
}

bool ReadColor(Color& out, const DataNode& n, FieldContext& ctx) {
  if (n.IsScalar() && !n.scalar().empty() && n.scalar()[0] == '#') {
    const std::string& s = n.scalar();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length is checked as well because sscanf would ignore extra characters at the end.
    // "#FF8000" gives 1, 128/255 = 0.502 and 0, with alpha left at 255, which becomes 1.
    if ((s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4)) {
      out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
      return true;
    }
  } else if (n.IsSequence() && (n.items().size() == 3 || n.items().size() == 4)) {
    // A list of three leaves alpha at 1.
    float c[4] = {0, 0, 0, 1};
    bool ok = true;
    for (size_t i = 0; i < n.items().size(); ++i) ok = ok && n.items()[i].AsFloat(c[i]);
    if (ok) {
      out = {c[0], c[1], c[2], c[3]};
      return true;
    }
  } else if (n.IsMap()) {
    // Channels missing from a map keep the field's current value.
    float c[4] = {out.r, out.g, out.b, out.a};
    static const char* kKeys[] = {"r", "g", "b", "a"};
    bool ok = true;
    for (auto& [key, value] : n.entries()) {
      int k = -1;
      for (int i = 0; i < 4; ++i)
        if (key == kKeys[i]) k = i;
      // The test of k comes before the read, so an unknown key does not index the array with -1.
      ok = ok && k >= 0 && value.AsFloat(c[k]);
    }
    if (ok) {
      out = {c[0], c[1], c[2], c[3]};
      return true;
    }
  }
  Expected(n, ctx, "Color ([r, g, b, a] from 0 to 1, or \"#RRGGBB\")");
  return false;
}

bool ReadEnum(int& out, const DataNode& n, FieldContext& ctx, const std::vector<std::pair<std::string, int>>* names) {
  // A number is tried first, which lets an enumeration without names be read at all; names are
  // compared exactly, including case.
  if (n.AsInt(out)) return true;
  if (names && n.IsScalar()) {
    for (auto& [name, value] : *names)
      if (name == n.scalar()) {
        out = value;
        return true;
      }
    std::string known;
    for (auto& [name, value] : *names) known += (known.empty() ? "" : ", ") + name;
    ctx.Error(n, "unknown value '" + n.scalar() + "' (expected one of: " + known + ")");
    return false;
  }
  Expected(n, ctx, "enumeration value");
  return false;
}

DataNode FieldCodec<Vector2>::Write(const Vector2& f) {
  DataNode n = DataNode::Sequence();
  n.Push(WriteScalar(FloatText(f.x)));
  n.Push(WriteScalar(FloatText(f.y)));
  return n;
}

DataNode FieldCodec<Vector3>::Write(const Vector3& f) {
  DataNode n = DataNode::Sequence();
  n.Push(WriteScalar(FloatText(f.x)));
  n.Push(WriteScalar(FloatText(f.y)));
  n.Push(WriteScalar(FloatText(f.z)));
  return n;
}

bool FieldCodec<Quaternion>::Read(Quaternion& f, const DataNode& n, FieldContext& c) {
  // The angles start from a fresh vector, so an axis left out of a map is not filled in from the
  // current rotation.
  Vector3 e;
  if (!ReadFloats(&e.x, 3, n, c, "rotation as Euler angles [x, y, z] in degrees")) return false;
  f = Quaternion::Euler(e);
  return true;
}

DataNode FieldCodec<Quaternion>::Write(const Quaternion& f) { return FieldCodec<Vector3>::Write(f.eulerAngles()); }

DataNode FieldCodec<Color>::Write(const Color& f) {
  DataNode n = DataNode::Sequence();
  for (float v : {f.r, f.g, f.b, f.a}) n.Push(WriteScalar(FloatText(v)));
  return n;
}

}  // namespace host
