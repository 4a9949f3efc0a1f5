/*
 * Implements the larger operations of the math types, using glm for quaternion products, matrix
 * products and inversion. Values are converted to glm types on the way in and back on the way out,
 * so callers see only the host's own structs. Degenerate input such as a zero axis or direction
 * mostly yields a neutral result, which rests on normalized() returning an exact zero vector for
 * very short ones. Rotations are expected to be unit quaternions.
 */
#include "host/core/math.h"

#include <algorithm>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace host {
namespace {

// glm's constructor takes w first while the host struct stores it last; mixing the orders gives a
// different rotation.
glm::quat ToGlm(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quaternion FromGlm(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 ToGlm(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromGlm(const glm::vec3& v) { return {v.x, v.y, v.z}; }

float Wrap360(float degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 below, while 725 becomes 5.
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which must read as 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

// The three vectors are where the X, Y and Z axes end up. They must be unit length and
// perpendicular with Cross(x, y) equal to z, or the matrix is no rotation.
Quaternion FromBasis(const Vector3& x, const Vector3& y, const Vector3& z) {
  glm::mat3 basis(ToGlm(x), ToGlm(y), ToGlm(z));  // columns
  return FromGlm(glm::normalize(glm::quat_cast(basis)));
}

}  // namespace

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  // Snapping to the target prevents overshoot: from 2 towards 10 by 3 gives 5, but from 8 it gives
  // 10.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::DeltaAngle(float current, float target) {
  // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which the next line
  // turns into -20.
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

bool Mathf::Approximately(float a, float b) {
  // The tolerance grows with the operands: at 1000 it is about 0.001. The second term keeps it
  // above zero, so that 0 equals 0 under the strict comparison.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}

bool Vector2::operator==(const Vector2& o) const {
  float dx = x - o.x, dy = y - o.y;
  // Compares squared distance with the square of 1e-5, which avoids a root.
  return dx * dx + dy * dy < 1e-10f;
}

bool Vector3::operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }

Vector3 Vector3::normalized() const {
  float m = magnitude();
  // Below this length the direction is unreliable, so the result is exactly zero; AngleAxis and
  // LookRotation test for that.
  return m > 1e-5f ? *this / m : Vector3::zero();
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine slightly past 1, where acos returns NaN.
  float d = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float unsignedAngle = Angle(from, to);
  // With axis up, forward to right gives +90 and right to forward gives -90. A zero dot product
  // counts as positive.
  float sign = Mathf::Sign(Dot(axis, Cross(from, to)));
  return unsignedAngle * sign;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  Vector3 d = target - current;
  float dist = d.magnitude();
  // The zero test matters when maxDistance is negative: without it, equal points would divide by
  // zero.
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + d / dist * maxDistance;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  float m = v.magnitude();
  // The m > 0 test protects a zero vector from division when maxLength is negative.
  return m > maxLength && m > 0 ? v / m * maxLength : v;
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& normal) {
  float sq = normal.sqrMagnitude();
  if (sq < Mathf::Epsilon) return v;
  // Dividing by the squared length lets the normal have any length: (3, 4, 0) with normal (0, 2,
  // 0) gives 8 / 4 = 2 and leaves (3, 0, 0).
  return v - normal * (Dot(v, normal) / sq);
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Quaternion Quaternion::operator*(const Quaternion& o) const { return FromGlm(ToGlm(*this) * ToGlm(o)); }

Vector3 Quaternion::operator*(const Vector3& v) const { return FromGlm(ToGlm(*this) * ToGlm(v)); }

// The absolute value is needed because q and -q describe the same rotation.
bool Quaternion::operator==(const Quaternion& o) const { return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f; }

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  return m > 1e-12f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  Quaternion qx = AngleAxis(ex, Vector3::right());
  Quaternion qy = AngleAxis(ey, Vector3::up());
  Quaternion qz = AngleAxis(ez, Vector3::forward());
  // The rightmost factor acts first, hence Z, X, Y.
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix of R = Ry * Rx * Rz; read the angles back from its entries.
  glm::mat3 r = glm::mat3_cast(ToGlm(normalized()));
  // glm indexes the column first; this restores row, column order.
  auto at = [&](int row, int col) { return r[col][row]; };
  // In this product, entry (1, 2) is minus the sine of the X angle. The clamp keeps asin in its
  // domain.
  float sx = Mathf::Clamp(-at(1, 2), -1.0f, 1.0f);
  float ax = std::asin(sx);
  float ay, az;
  if (std::fabs(sx) < 0.99999f) {
    ay = std::atan2(at(0, 2), at(2, 2));
    az = std::atan2(at(1, 0), at(1, 1));
  } else {
    // With X near 90 or -90 degrees, Y and Z turn about the same line and cannot be told apart. Z
    // is set to 0 and Y takes the whole turn: Euler(90, 30, 10) reads back as about (90, 20, 0).
    ay = std::atan2(-at(2, 0), at(0, 0));
    az = 0.0f;
  }
  return {Wrap360(ax * Mathf::Rad2Deg), Wrap360(ay * Mathf::Rad2Deg), Wrap360(az * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0) return identity();
  // A quaternion stores the half angle: 90 degrees about up gives y and w of about 0.7071.
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 z = forward.normalized();
  if (z.sqrMagnitude() == 0) return identity();
  // up need not be perpendicular to forward; the two cross products build a square frame around z.
  Vector3 x = Vector3::Cross(up, z).normalized();
  if (x.sqrMagnitude() == 0) {
    // Forward parallel to up: any perpendicular will do.
    return FromToRotation(Vector3::forward(), z);
  }
  Vector3 y = Vector3::Cross(z, x);
  return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  glm::vec3 a = glm::normalize(ToGlm(from)), b = glm::normalize(ToGlm(to));
  if (from.sqrMagnitude() == 0 || to.sqrMagnitude() == 0) return identity();
  float d = glm::dot(a, b);
  // For opposite directions the cross product vanishes and gives no axis, so a half turn about
  // some perpendicular is used. The second cross product covers vectors lying along X.
  if (d < -0.999999f) {
    glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), a);
    return FromGlm(glm::angleAxis(glm::pi<float>(), glm::normalize(axis)));
  }
  glm::vec3 axis = glm::cross(a, b);
  // (1 + d, cross) points along the half-angle quaternion, so normalizing replaces any
  // trigonometry. At 90 degrees d is 0, and w and the axis length both become 0.7071.
  return FromGlm(glm::normalize(glm::quat(1.0f + d, axis.x, axis.y, axis.z)));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return FromGlm(glm::slerp(ToGlm(a), ToGlm(b), Mathf::Clamp01(t)));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // Flipping b when the dot product is negative takes the shorter way round. The blended
  // components lose unit length and are normalized at the end.
  float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
  Quaternion r{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
               a.w + (b.w * sign - a.w) * t};
  return r.normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
  // Near 1 acos magnifies rounding noise, so rotations less than about 0.16 degrees apart read as
  // 0.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Avoids dividing by zero below. With 90 degrees to go and a limit of 30, Slerp gets t = 1/3.
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

bool Color::operator==(const Color& o) const {
  return std::fabs(r - o.r) < 1e-5f && std::fabs(g - o.g) < 1e-5f && std::fabs(b - o.b) < 1e-5f &&
         std::fabs(a - o.a) < 1e-5f;
}

Color Color::Lerp(const Color& x, const Color& y, float t) {
  t = Mathf::Clamp01(t);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
  glm::mat4 m = glm::mat4_cast(ToGlm(r));
  // Scaling the columns of the rotation equals multiplying by the scale on the right: points are
  // scaled, then rotated, then moved.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(t.x, t.y, t.z, 1.0f);
  Matrix4x4 out;
  std::copy(glm::value_ptr(m), glm::value_ptr(m) + 16, out.m);
  return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  glm::mat4 a = glm::make_mat4(m), b = glm::make_mat4(o.m);
  glm::mat4 c = a * b;
  Matrix4x4 out;
  std::copy(glm::value_ptr(c), glm::value_ptr(c) + 16, out.m);
  return out;
}

// Takes the bottom row to be 0, 0, 0, 1 and does no divide by w, so it suits TRS matrices and
// their products, not projections.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
  // The matrix must be invertible; a TRS with a zero scale on one axis is not.
  glm::mat4 inv = glm::inverse(glm::make_mat4(m));
  Matrix4x4 out;
  std::copy(glm::value_ptr(inv), glm::value_ptr(inv) + 16, out.m);
  return out;
}

std::string ToString(const Vector3& v) {
  char buf[96];
  // snprintf cuts text that does not fit instead of running past the buffer.
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

std::string ToString(const Color& c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return buf;
}

}  // namespace host
