/*
 * Defines the small value types for positions, rotations, colours and transforms, with scalar
 * helpers beside them. Simple arithmetic is inline here, while operations that need glm or several
 * steps are only declared. The types are plain copies with public fields and no shared state, so
 * nothing enforces rules such as unit length of a rotation; callers must keep them. Equality on
 * vectors, rotations and colours is tolerant, so values that compare equal may still differ in
 * their bits.
 */
#pragma once
// The engine's math: Y up, left-handed frame, forward is +Z, angles in degrees.
// Euler angles apply Z, then X, then Y. Numbers are single precision like the game data.
#include <cmath>
#include <string>

namespace host {

// Scalar helpers that the vector and quaternion code builds on. The interpolations without
// "Unclamped" in their name limit their result to the range between the two ends.
struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest normal float, not a rounding tolerance: adding it to 1 changes nothing. Use
  // Approximately to compare computed values.
  static constexpr float Epsilon = 1.17549435e-38f;
  // lo must not exceed hi. NaN fails both comparisons and passes through unchanged.
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Works for descending ranges too: InverseLerp(10, 0, 4) is -6 / -10 = 0.6. Equal ends return 0
  // instead of dividing by zero.
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  static float MoveTowards(float current, float target, float maxDelta);
  // Shortest signed difference between two angles, in degrees (-180, 180].
  static float DeltaAngle(float current, float target);
  static float LerpAngle(float a, float b, float t);
  // Uses floor, so negative input wraps upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp
  // catches rounding just outside the range. length must be positive.
  static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
  static bool Approximately(float a, float b);
  // Zero counts as positive, so the result is never 0 and can be used directly as a direction
  // factor.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  static float Abs(float v) { return std::fabs(v); }
  static float Max(float a, float b) { return a > b ? a : b; }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Sqrt(float v) { return std::sqrt(v); }
  // Sin and Cos take radians, unlike the angle functions of this header; multiply degrees by
  // Deg2Rad first.
  static float Sin(float r) { return std::sin(r); }
  static float Cos(float r) { return std::cos(r); }
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. In all three conversions the
  // result must fit an int.
  static int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
  // The floor matters below zero: -1.5 gives -2, where the cast alone would cut to -1.
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
};

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  // Division is unguarded: a zero divisor gives infinity or NaN, as it does for Vector3.
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  // Compares with a tolerance of 1e-5 units. Such equality does not chain: a may equal b and b
  // equal c while a differs from c, so it is no basis for hashing.
  bool operator==(const Vector2& o) const;
  bool operator!=(const Vector2& o) const { return !(*this == o); }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
};

// Serves for points, directions and scales alike; the matrix methods decide whether translation
// applies. The default is the zero vector.
struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(const Vector3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // Equal when closer than 1e-5 units.
  bool operator==(const Vector3& o) const;
  bool operator!=(const Vector3& o) const { return !(*this == o); }
  // Index 0 is x and 1 is y; any other index, even one out of range, reaches z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Cheaper than magnitude() because it needs no root; compare it with a squared limit, such as 25
  // for a distance of 5.
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const;
  // A vector of length 1e-5 or less becomes zero rather than a unit vector, so test for that
  // before using it as a direction.
  void Normalize() { *this = normalized(); }

  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The operand order sets the sign: Cross(right, up) is forward and Cross(up, right) is back.
  // Parallel vectors give zero.
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  // Unsigned angle between two directions, degrees [0, 180]; 0 when either is zero.
  static float Angle(const Vector3& from, const Vector3& to);
  // The size comes from Angle; the sign tells whether the turn from one to the other runs
  // positively about axis.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
  // t is free: 1.5 lands half the distance beyond b, while Lerp would stop at b.
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
  static Vector3 Min(const Vector3& a, const Vector3& b);
  static Vector3 Max(const Vector3& a, const Vector3& b);

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
};

// Lets the factor stand on the left, as in 2 * v.
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

// A rotation as a unit quaternion, with the identity as its default. The four-value constructor
// does not normalize, so hand-made values need normalized() first.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  // The right operand acts first: (a * b) * v equals a * (b * v). Swapping the operands generally
  // gives another rotation.
  Quaternion operator*(const Quaternion& o) const;
  Vector3 operator*(const Vector3& v) const;
  // Equal when they describe the same rotation (|dot| close to 1).
  bool operator==(const Quaternion& o) const;
  bool operator!=(const Quaternion& o) const { return !(*this == o); }

  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  // A quaternion too short to normalize becomes the identity, so the result can still be used as a
  // rotation.
  Quaternion normalized() const;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Rotation by Euler angles in degrees: Z first, then X, then Y.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  // Flips the axis and keeps the angle. This undoes q only if q has unit length, as there is no
  // division by the squared length.
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  // Slerp turns at a constant rate as t grows. Lerp blends the components and normalizes, so its
  // rate varies, but both meet the same ends.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  // maxDegrees limits one step, so repeated calls approach the goal without passing it.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
  // For unit quaternions this is the cosine of half the angle between them, up to sign; both 1 and
  // -1 mean the same rotation.
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle between two rotations in degrees [0, 180].
  static float Angle(const Quaternion& a, const Quaternion& b);
};

// Channels are floats and are not clamped, so sums and products may leave the range 0 to 1. The
// default is opaque black.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color& o) const;
  bool operator!=(const Color& o) const { return !(*this == o); }
  // Alpha is scaled too: white() * 0.5f is half transparent as well as grey.
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  static Color Lerp(const Color& x, const Color& y, float t);
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Column-major 4x4 matrix (m[column * 4 + row]).
struct Matrix4x4 {
  // The default is the identity. Translation sits in elements 12 to 14, so at(0, 3) reads m[3 * 4
  // + 0] = m[12].
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
  // The right operand acts first, so a parent's matrix goes on the left of its child's.
  Matrix4x4 operator*(const Matrix4x4& o) const;
  // For positions: includes the translation. Use MultiplyVector for directions and offsets, which
  // must not move with the origin.
  Vector3 MultiplyPoint(const Vector3& p) const;
  Vector3 MultiplyVector(const Vector3& v) const;
  Matrix4x4 inverse() const;
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
};

// Meant for reading, not storage: decimals are fixed at two for vectors and three for colours, so
// nearby values can print alike.
std::string ToString(const Vector3& v);
std::string ToString(const Color& c);

}  // namespace host
