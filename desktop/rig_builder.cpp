/*
 * Replaces each animated capsule in a frame with a figure made of many small meshes. Apply finds
 * the capsules with an active animator, takes their goals into the capsule's own space and has
 * Build list the parts, which it then copies into reused render items along with one record for
 * each figure. Build makes either a person or a creature. A person is built from the hips outward:
 * the legs step hands back the torso's frame, arms and head hang on that, and hats hang on the
 * head's frame. Parts stay in capsule space until Apply multiplies them by the capsule's matrix.
 */
#include "desktop/rig_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "host/anim/animator.h"
#include "host/core/game_object.h"
#include "host/render/material.h"
#include "host/render/renderer.h"
#include "host/render/shader.h"

namespace desktop {

namespace {

// How far the head turns toward a look-at goal, in degrees.
constexpr float kMaxHeadYaw = 80, kMaxHeadPitch = 50;

const glm::vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// A person's proportions in capsule units (the capsule is 2 tall and 1 wide): hips a little
// below the middle, shoulders just wider than the capsule so the arms read from the front.
struct Build {
  // The hips stand legLength above the capsule's bottom at -1, so longer legs raise everything
  // else. With these defaults the hips are at -0.1, the torso ends at 0.6 and the head, after the
  // neck gap, runs from 0.65 to 1.05.
  float legLength = 0.9f, legWidth = 0.2f, legOffset = 0.15f;
  float torsoHeight = 0.7f, torsoWidth = 0.6f, torsoDepth = 0.34f;
  // Both are measured in the torso's frame, whose origin is at the hips, so a shoulder here sits
  // at -0.1 + 0.62 = 0.52 in the capsule while the body is upright.
  float shoulderX = 0.4f, shoulderY = 0.62f;
  float armLength = 0.72f, armWidth = 0.16f;
  float headRadius = 0.2f, neck = 0.05f;
  float gunLength = 0.4f;
};

// Starts from the defaults and changes only what a style needs, so styles without a case keep the
// plain build. Legs, torso, neck and head diameter should still add up to about 2, the capsule's
// height: the Scout's come to 0.95 + 0.64 + 0.05 + 0.36 = 2.
Build BuildOf(RigStyle style) {
  Build b;
  switch (style) {
    case RigStyle::Scout:  // slight and long-legged
      b.legLength = 0.95f, b.legWidth = 0.16f, b.legOffset = 0.12f;
      b.torsoHeight = 0.64f, b.torsoWidth = 0.48f, b.torsoDepth = 0.27f;
      b.shoulderX = 0.32f, b.shoulderY = 0.56f, b.armWidth = 0.13f, b.headRadius = 0.18f, b.gunLength = 0.34f;
      break;
    case RigStyle::Heavy:  // broad, thick limbs, a big gun
      b.legLength = 0.84f, b.legWidth = 0.26f, b.legOffset = 0.18f;
      b.torsoHeight = 0.74f, b.torsoWidth = 0.8f, b.torsoDepth = 0.46f;
      b.shoulderX = 0.52f, b.shoulderY = 0.64f, b.armLength = 0.7f, b.armWidth = 0.22f, b.headRadius = 0.21f;
      b.gunLength = 0.56f;
      break;
    case RigStyle::Medic:
      b.torsoWidth = 0.56f, b.shoulderX = 0.38f;
      break;
    case RigStyle::Guard:
      b.torsoWidth = 0.64f, b.torsoDepth = 0.37f, b.shoulderX = 0.42f;
      break;
    default:
      break;
  }
  return b;
}

// The floats are copied as they stand, with no transpose, so this holds only while both matrix
// types keep sixteen floats in the same column-major order. ToGlm below relies on the same layout.
host::Matrix4x4 ToHost(const glm::mat4& m) {
  host::Matrix4x4 out;
  std::memcpy(out.m, glm::value_ptr(m), sizeof out.m);
  return out;
}
glm::mat4 ToGlm(const host::Matrix4x4& m) { return glm::make_mat4(m.m); }
glm::vec3 ToGlm(const host::Vector3& v) { return {v.x, v.y, v.z}; }

// Forward (+Z) swing of a limb hanging along -Y, in degrees.
glm::mat4 Swing(float degrees) { return glm::rotate(glm::mat4(1), glm::radians(-degrees), kX); }

// The rotation taking -Y (a hanging limb) onto `dir`.
glm::mat4 HangToward(const glm::vec3& dir) {
  // `dir` must have unit length, as the cross product's length is then the sine of the angle and
  // the dot product its cosine. For a direction of +Z they are 1 and 0, giving a quarter turn
  // about -X, the same as Swing(90).
  const glm::vec3 down(0, -1, 0);
  const glm::vec3 axis = glm::cross(down, dir);
  const float s = glm::length(axis), c = glm::dot(down, dir);
  // When `dir` is straight down or straight up the axis has no length, and dividing by it would
  // put NaNs in the matrix. Down needs no turn; up takes a half turn about X.
  if (s < 1e-5f) return c > 0 ? glm::mat4(1) : glm::rotate(glm::mat4(1), glm::radians(180.0f), kX);
  return glm::rotate(glm::mat4(1), std::atan2(s, c), axis / s);
}

// The size is applied first, in the mesh's own axes, so it stretches neither the offset nor the
// frame. For meshes that fill a 1-unit cube it is the full extent; a Cylinder is 2 tall, so its Y
// size is half its final height.
glm::mat4 Box(const glm::mat4& frame, const glm::vec3& centre, const glm::vec3& size) {
  return glm::scale(glm::translate(frame, centre), size);
}

// Collects parts; `toCapsule` takes the builder's units into the capsule's (creatures are built
// in true units and squeezed back by the capsule's scale, which the renderer then undoes).
struct PartList {
  // Only a reference is held, so the vector must outlive this list. For people `toCapsule` stays
  // the identity.
  std::vector<RigPart>& out;
  glm::mat4 toCapsule{1};
  void Add(const char* name, const char* mesh, const glm::mat4& local, RigSkin skin = RigSkin::Body) {
    out.push_back({name, mesh, ToHost(toCapsule * local), skin});
  }
  // A limb from `from` to `to`, `width` thick.
  void Segment(const char* name, const glm::vec3& from, const glm::vec3& to, float width,
               RigSkin skin = RigSkin::Body) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    // A segment with almost no length has no direction to normalize, so no part is added for it.
    if (length < 1e-5f) return;
    const glm::mat4 frame = glm::translate(glm::mat4(1), (from + to) * 0.5f) * HangToward(d / length);
    // The limb runs a quarter of its width past each end, so segments that meet at a joint overlap
    // instead of leaving a notch. One that is 1 long and 0.2 wide is drawn 1.1 long.
    Add(name, "Limb", glm::scale(frame, glm::vec3(width, length + width * 0.5f, width)), skin);
  }
};

// Legs, boots and hips, then the torso leaning about the hips; returns the torso's frame, which
// the arms and the head ride on.
glm::mat4 BuildLegsAndTorso(const host::RigPose& pose, const Build& b, PartList& parts) {
  // With no hip offset, straight legs end exactly at -1, the capsule's bottom. A hip offset moves
  // the whole figure, legs included, because every frame below starts from this point.
  const glm::vec3 hip(0, -1 + b.legLength + pose.hipHeight, 0);
  const glm::mat4 hips = glm::translate(glm::mat4(1), hip);
  // Throughout the builder -1 is the left side and +1 the right, and it doubles as the sign of the
  // X offset.
  for (int side : {-1, 1}) {
    const float pitch = side < 0 ? pose.leftLegPitch : pose.rightLegPitch;
    // The frame's origin is the hip joint, so the leg pivots there, and its mesh is centred half a
    // leg length down. The boot shares the frame and swings along.
    const glm::mat4 leg = glm::translate(hips, glm::vec3(side * b.legOffset, 0, 0)) * Swing(pitch);
    parts.Add(side < 0 ? "LeftLeg" : "RightLeg", "Limb",
              Box(leg, {0, -b.legLength / 2, 0}, {b.legWidth, b.legLength, b.legWidth * 1.1f}));
    parts.Add(side < 0 ? "LeftBoot" : "RightBoot", "RoundedBox",
              Box(leg, {0, -b.legLength + 0.05f, b.legWidth * 0.25f}, {b.legWidth * 1.1f, 0.13f, b.legWidth * 1.7f}),
              RigSkin::Gear);
  }
  // The hips use the frame from before the lean, so they and the legs stay put when the torso
  // bends.
  parts.Add("Hips", "RoundedBox", Box(hips, {0, 0.02f, 0}, {b.torsoWidth * 0.82f, 0.22f, b.torsoDepth * 0.95f}));
  // The torso leans about the hips; arms and head ride on it.
  const glm::mat4 torso = hips * glm::rotate(glm::mat4(1), glm::radians(pose.bodyPitch), kX);
  parts.Add("Torso", "RoundedBox", Box(torso, {0, b.torsoHeight / 2, 0}, {b.torsoWidth, b.torsoHeight, b.torsoDepth}));

  return torso;
}

// Both arms, the right one pointed at its goal when it has one, with the gun in the right hand.
void BuildArms(const host::RigPose& pose, const RigGoal& rightHand, RigStyle style, const Build& b,
               const glm::mat4& torso, PartList& parts, glm::vec3* muzzle) {
  for (int side : {-1, 1}) {
    const glm::mat4 shoulder = glm::translate(torso, glm::vec3(side * b.shoulderX, b.shoulderY, 0));
    glm::mat4 swing = Swing(side < 0 ? pose.leftArmPitch : pose.rightArmPitch);
    // Only the arm's direction follows the goal: its length is fixed, so the hand may stop short
    // of the goal or lie past it. The goal is taken into the shoulder's frame, which already
    // includes the torso's lean, so the arm still points right when the body is bent.
    if (side > 0 && rightHand.weight > 0) {
      // Point the arm at the goal, blended with the animated direction by the weight.
      const glm::vec3 goal = glm::vec3(glm::inverse(shoulder) * glm::vec4(ToGlm(rightHand.position), 1));
      // A w of 0 makes this a direction: where the animated arm would point, starting from
      // straight down.
      const glm::vec3 animated = glm::vec3(swing * glm::vec4(0, -1, 0, 0));
      if (glm::length(goal) > 1e-4f) {
        // The weight is capped at 1 because mix would otherwise carry on past the goal. An arm
        // hanging down with a goal straight ahead at weight 0.5 gives (0, -0.5, 0.5), which is 45
        // degrees once normalized.
        const glm::vec3 blended = glm::mix(animated, glm::normalize(goal), std::min(rightHand.weight, 1.0f));
        // Opposite directions at about half weight cancel out and leave nothing to normalize; the
        // animated swing then stands.
        if (glm::length(blended) > 1e-4f) swing = HangToward(glm::normalize(blended));
      }
    }
    const glm::mat4 arm = shoulder * swing;
    parts.Add(side < 0 ? "LeftArm" : "RightArm", "Limb",
              Box(arm, {0, -b.armLength / 2, 0}, {b.armWidth, b.armLength, b.armWidth}));
    parts.Add(side < 0 ? "LeftHand" : "RightHand", "Ball",
              Box(arm, {0, -b.armLength, 0}, glm::vec3(b.armWidth * 1.25f)), RigSkin::Gear);
    if (side > 0) {
      // The gun lies along the forearm and reaches past the hand: raised with the arm, it aims.
      parts.Add("Gun", "RoundedBox",
                Box(arm, {0, -b.armLength - b.gunLength * 0.3f, b.armWidth * 0.35f},
                    {b.armWidth * 0.55f, b.gunLength, b.armWidth * 0.8f}),
                RigSkin::Gun);
      // Measured from the hand's centre in gun lengths, the gun runs from -0.2 to 0.8 and the
      // barrel from 0.6 to 1.1, so the two overlap. The muzzle point at 1.12 lies just beyond the
      // barrel; change these numbers together.
      parts.Add("Barrel", "Limb",
                Box(arm, {0, -b.armLength - b.gunLength * 0.85f, b.armWidth * 0.35f},
                    {b.armWidth * 0.3f, b.gunLength * 0.5f, b.armWidth * 0.3f}),
                RigSkin::Gun);
      if (muzzle)
        *muzzle =
            glm::vec3(parts.toCapsule * arm * glm::vec4(0, -b.armLength - b.gunLength * 1.12f, b.armWidth * 0.35f, 1));
    }
    // The pads hang on the torso's frame, not the arm's, so they stay on the shoulders while the
    // arms swing.
    if (style == RigStyle::Heavy)
      parts.Add(side < 0 ? "LeftPad" : "RightPad", "RoundedBox",
                Box(torso, {side * (b.shoulderX - 0.03f), b.shoulderY + 0.07f, 0}, {0.3f, 0.17f, b.torsoDepth * 0.85f}),
                RigSkin::Gear);
    if (style == RigStyle::Medic && side < 0)
      parts.Add("Armband", "Cylinder", Box(arm, {0, -0.16f, 0}, {b.armWidth * 1.2f, 0.03f, b.armWidth * 1.2f}),
                RigSkin::Accent);
  }
}

// The neck and the head, turned toward the look goal within the neck's limits; returns the
// head's frame.
glm::mat4 BuildHead(const host::RigPose& pose, const RigGoal& lookAt, const Build& b, const glm::mat4& torso,
                    PartList& parts) {
  // The head turns about this point, just above the torso. The head ball is raised by its radius,
  // so its lowest point rests on the pivot.
  const glm::mat4 neck = glm::translate(torso, glm::vec3(0, b.torsoHeight + b.neck, 0));
  float yaw = 0, pitch = pose.headPitch;
  if (lookAt.weight > 0) {
    // The head's radius is taken off so that the angles are measured from about the centre of the
    // head, not from the neck below it.
    const glm::vec3 v =
        glm::vec3(glm::inverse(neck) * glm::vec4(ToGlm(lookAt.position), 1)) - glm::vec3(0, b.headRadius, 0);
    // A goal at the head's centre gives no direction, so the head keeps its animated pitch and
    // looks straight ahead.
    if (glm::length(v) > 1e-4f) {
      const float w = std::min(lookAt.weight, 1.0f);
      const float goalYaw = std::clamp(glm::degrees(std::atan2(v.x, v.z)), -kMaxHeadYaw, kMaxHeadYaw);
      // Y is negated because a positive turn about X tips the face down, so a goal above the head
      // gives a negative pitch.
      const float goalPitch =
          std::clamp(glm::degrees(std::atan2(-v.y, std::hypot(v.x, v.z))), -kMaxHeadPitch, kMaxHeadPitch);
      yaw = goalYaw * w;
      // Pitch is blended from the animated value, while yaw starts from zero because the pose
      // gives the head none. An animated pitch of 10 with a goal at 50 and weight 0.5 gives 30.
      pitch = pitch + (goalPitch - pitch) * w;
    }
  }
  const float r = b.headRadius;
  parts.Add("Neck", "Limb", Box(torso, {0, b.torsoHeight + 0.02f, 0}, {r * 0.8f, 0.16f, r * 0.8f}));
  // Yaw goes outside pitch, so the head nods about its own side axis after turning and does not
  // tilt sideways.
  const glm::mat4 head = glm::rotate(glm::rotate(neck, glm::radians(yaw), kY), glm::radians(pitch), kX);
  parts.Add("Head", "Ball", Box(head, {0, r, 0}, glm::vec3(r * 2)));
  // The visor reaches 1.075 radii forward of the head's centre line, just past the ball's surface,
  // so it shows as a strip across the face.
  parts.Add("Visor", "Ball", Box(head, {0, r * 1.08f, r * 0.6f}, {r * 1.55f, r * 0.62f, r * 0.95f}), RigSkin::Visor);

  return head;
}

// What tells the characters apart besides colour: hats, packs, plates and crosses.
void BuildStyleGear(RigStyle style, const Build& b, const glm::mat4& torso, const glm::mat4& head, PartList& parts) {
  // Heights on the head count from its lowest point, so the crown is at 2r. Most sizes follow the
  // build, so gear keeps its fit when the proportions change.
  const float r = b.headRadius;
  switch (style) {
    case RigStyle::Ranger:  // a broad-brimmed field hat
      parts.Add("HatBrim", "Cylinder", Box(head, {0, r * 1.62f, 0}, {r * 3.1f, 0.012f, r * 3.1f}), RigSkin::Accent);
      parts.Add("HatCrown", "Cylinder", Box(head, {0, r * 1.85f, 0}, {r * 1.85f, r * 0.36f, r * 1.85f}),
                RigSkin::Accent);
      parts.Add("Bandolier", "RoundedBox",
                Box(torso * glm::rotate(glm::mat4(1), glm::radians(35.0f), kZ), {0.05f, b.torsoHeight * 0.5f, 0},
                    {0.09f, b.torsoHeight * 1.1f, b.torsoDepth * 1.08f}),
                RigSkin::Gear);
      break;
    case RigStyle::Scout:  // a crested helmet, a radio pack on straps and its antenna
      parts.Add("Crest", "RoundedBox", Box(head, {0, r * 1.95f, -r * 0.1f}, {r * 0.35f, r * 0.3f, r * 1.9f}),
                RigSkin::Gear);
      // Both straps have the same name, as do eyes and feet elsewhere, so a name does not pick out
      // a single part.
      for (int side : {-1, 1})
        parts.Add("Strap", "RoundedBox",
                  Box(torso, {side * b.torsoWidth * 0.25f, b.torsoHeight * 0.62f, 0},
                      {0.06f, b.torsoHeight * 0.75f, b.torsoDepth * 1.08f}),
                  RigSkin::Gear);
      parts.Add("Belt", "RoundedBox", Box(torso, {0, 0.04f, 0}, {b.torsoWidth * 1.04f, 0.08f, b.torsoDepth * 1.1f}),
                RigSkin::Gear);
      parts.Add("Pack", "RoundedBox",
                Box(torso, {0, b.torsoHeight * 0.6f, -b.torsoDepth * 0.5f - 0.05f},
                    {b.torsoWidth * 0.6f, b.torsoHeight * 0.5f, 0.12f}),
                RigSkin::Gear);
      parts.Add("Antenna", "Limb",
                Box(torso, {b.torsoWidth * 0.2f, b.torsoHeight + 0.25f, -b.torsoDepth * 0.5f - 0.05f},
                    {0.025f, 0.55f, 0.025f}),
                RigSkin::Gear);
      break;
    case RigStyle::Medic:  // red crosses on the chest and the helmet, a white pack on the back
      // Bar and post share a centre and swap width and height to make the cross. They are partly
      // sunk in the chest and stand 0.015 out from it.
      parts.Add("ChestBar", "Cube",
                Box(torso, {0, b.torsoHeight * 0.62f, b.torsoDepth * 0.5f + 0.005f}, {0.18f, 0.055f, 0.02f}),
                RigSkin::Glow);
      parts.Add("ChestPost", "Cube",
                Box(torso, {0, b.torsoHeight * 0.62f, b.torsoDepth * 0.5f + 0.005f}, {0.055f, 0.18f, 0.02f}),
                RigSkin::Glow);
      parts.Add("Cap", "Ball", Box(head, {0, r * 1.25f, -r * 0.05f}, {r * 2.1f, r * 1.3f, r * 2.1f}), RigSkin::Accent);
      parts.Add("CapBar", "Cube", Box(head, {0, r * 1.75f, r * 0.55f}, {r * 0.7f, r * 0.2f, r * 0.2f}), RigSkin::Glow);
      parts.Add("CapPost", "Cube", Box(head, {0, r * 1.75f, r * 0.55f}, {r * 0.2f, r * 0.7f, r * 0.2f}), RigSkin::Glow);
      parts.Add("Pack", "RoundedBox",
                Box(torso, {0, b.torsoHeight * 0.55f, -b.torsoDepth * 0.5f - 0.09f},
                    {b.torsoWidth * 0.8f, b.torsoHeight * 0.7f, 0.2f}),
                RigSkin::Accent);
      // The pack's back face lies 0.19 behind the torso's back, and the cross is centred on that
      // face, so half its depth shows.
      parts.Add("CrossBar", "Cube",
                Box(torso, {0, b.torsoHeight * 0.58f, -b.torsoDepth * 0.5f - 0.19f}, {0.2f, 0.06f, 0.02f}),
                RigSkin::Glow);
      parts.Add("CrossPost", "Cube",
                Box(torso, {0, b.torsoHeight * 0.58f, -b.torsoDepth * 0.5f - 0.19f}, {0.06f, 0.2f, 0.02f}),
                RigSkin::Glow);
      break;
    case RigStyle::Heavy:  // a chest plate and a helmet
      parts.Add("Plate", "RoundedBox",
                Box(torso, {0, b.torsoHeight * 0.6f, b.torsoDepth * 0.5f},
                    {b.torsoWidth * 0.78f, b.torsoHeight * 0.55f, 0.09f}),
                RigSkin::Gear);
      parts.Add("Helmet", "Ball", Box(head, {0, r * 1.3f, -r * 0.08f}, {r * 2.2f, r * 1.6f, r * 2.25f}), RigSkin::Gear);
      break;
    case RigStyle::Guard:  // a peaked cap and a vest
      parts.Add("Cap", "Cylinder", Box(head, {0, r * 1.72f, 0}, {r * 2.05f, r * 0.3f, r * 2.05f}), RigSkin::Accent);
      parts.Add("Peak", "RoundedBox", Box(head, {0, r * 1.55f, r * 0.95f}, {r * 1.4f, 0.025f, r * 0.9f}),
                RigSkin::Accent);
      // The vest is slightly wider and deeper than the torso, so its faces lie outside the torso's
      // and do not flicker against them.
      parts.Add(
          "Vest", "RoundedBox",
          Box(torso, {0, b.torsoHeight * 0.55f, 0}, {b.torsoWidth * 1.05f, b.torsoHeight * 0.72f, b.torsoDepth * 1.1f}),
          RigSkin::Accent);
      break;
    default:
      break;
  }
}

void BuildPerson(const host::RigPose& pose, const RigGoal& rightHand, const RigGoal& lookAt, RigStyle style,
                 PartList& parts, glm::vec3* muzzle) {
  // The order matters: arms and head need the torso's frame, and the gear needs the head's.
  const Build b = BuildOf(style);
  const glm::mat4 torso = BuildLegsAndTorso(pose, b, parts);
  BuildArms(pose, rightHand, style, b, torso, parts, muzzle);
  const glm::mat4 head = BuildHead(pose, lookAt, b, torso, parts);
  BuildStyleGear(style, b, torso, head, parts);
}

// Four legs, a neck and a tail, in true units: the capsule spans height 2 sy, width sx, length sz.
void BuildQuadruped(const host::RigPose& pose, const glm::vec3& size, PartList& parts) {
  // The length is at least 0.8 of the height, so a capsule scaled evenly still makes a long-bodied
  // animal: at scale 1 the height is 2 and the length 1.6 instead of 1.
  const float h = size.y * 2, w = size.x, l = std::max(size.z, h * 0.8f);
  const float legLength = 0.42f * h, bodyHeight = 0.36f * h, bodyLength = 0.7f * l, bodyWidth = 0.85f * w;
  const float legWidth = std::max(0.1f, 0.26f * std::min(bodyWidth, bodyHeight * 1.4f));
  const float ground = -size.y;
  // Dying rolls the body onto its side.
  const glm::mat4 body =
      glm::translate(glm::mat4(1), glm::vec3(0, ground + legLength + bodyHeight * 0.35f + pose.hipHeight, 0)) *
      glm::rotate(glm::mat4(1), glm::radians(pose.bodyPitch), kZ);
  parts.Add("Body", "RoundedBox", Box(body, {0, 0, 0}, {bodyWidth, bodyHeight, bodyLength}));
  // The pose has two arms and two legs; the arms drive the forelegs and the legs the hind ones. In
  // the loop even indices are left and the first two are in front.
  const float pitches[4] = {pose.leftArmPitch, pose.rightArmPitch, pose.leftLegPitch, pose.rightLegPitch};
  const char* names[4] = {"LeftForeleg", "RightForeleg", "LeftHindLeg", "RightHindLeg"};
  for (int i = 0; i < 4; ++i) {
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * bodyWidth * 0.36f, z = (i < 2 ? 1.0f : -1.0f) * bodyLength * 0.34f;
    const glm::mat4 leg = glm::translate(body, glm::vec3(x, -bodyHeight * 0.2f, z)) * Swing(pitches[i] * 0.6f);
    // The body is lifted by 0.35 of its height, the legs start 0.2 below its centre and reach 0.15
    // further than legLength, so straight legs end exactly on the ground. Change one of these
    // fractions and the others must follow.
    const float reach = legLength + bodyHeight * 0.15f;
    parts.Add(names[i], "Limb", Box(leg, {0, -reach / 2, 0}, {legWidth, reach, legWidth}));
    parts.Add("Foot", "RoundedBox",
              Box(leg, {0, -reach + 0.03f, legWidth * 0.15f}, {legWidth * 1.2f, 0.08f, legWidth * 1.4f}),
              RigSkin::Gear);
  }
  // The neck rises forward from the shoulders; the larger the beast, the longer it is.
  const glm::vec3 neckBase(0, bodyHeight * 0.25f, bodyLength * 0.42f);
  const float neckLength = 0.45f * h;
  const glm::vec3 neckDir = glm::normalize(glm::vec3(0, 1.0f, 0.9f));
  const glm::vec3 neckTop = neckBase + neckDir * neckLength;
  const glm::mat4 at = body;
  // Segment takes its points in the builder's space, so both ends go through the body's frame
  // first; that makes the neck roll with the body.
  parts.Segment("Neck", glm::vec3(at * glm::vec4(neckBase, 1)), glm::vec3(at * glm::vec4(neckTop, 1)),
                bodyWidth * 0.34f);
  const float headSize = std::max(0.18f, 0.2f * h);
  const glm::mat4 head = glm::translate(at, neckTop + glm::vec3(0, headSize * 0.1f, headSize * 0.3f)) *
                         glm::rotate(glm::mat4(1), glm::radians(pose.headPitch), kX);
  parts.Add("Head", "RoundedBox", Box(head, {0, 0, 0}, {headSize * 0.8f, headSize * 0.7f, headSize * 1.3f}));
  for (int side : {-1, 1})
    parts.Add("Eye", "Ball",
              Box(head, {side * headSize * 0.38f, headSize * 0.12f, headSize * 0.3f}, glm::vec3(headSize * 0.16f)),
              RigSkin::Glow);
  const glm::vec3 tailBase(0, bodyHeight * 0.1f, -bodyLength * 0.45f);
  const glm::vec3 tailEnd = tailBase + glm::normalize(glm::vec3(0, -0.45f, -1)) * (0.55f * l);
  parts.Segment("Tail", glm::vec3(at * glm::vec4(tailBase, 1)), glm::vec3(at * glm::vec4(tailEnd, 1)),
                bodyWidth * 0.24f);
}

// A low two-part body on six splayed legs, in true units.
void BuildCrawler(const host::RigPose& pose, const glm::vec3& size, PartList& parts) {
  const float h = size.y * 2, w = size.x, l = size.z;
  const float ground = -size.y;
  // The width limits the height as well, which keeps the body low on a tall capsule: at scale 1 it
  // is min(0.6, 0.4) = 0.4.
  const float bodyHeight = std::min(0.3f * h, 0.4f * w);
  // The roll is doubled, so a body pitch of 90 turns the creature right over onto its back.
  const glm::mat4 body = glm::translate(glm::mat4(1), glm::vec3(0, ground + bodyHeight * 1.15f + pose.hipHeight, 0)) *
                         glm::rotate(glm::mat4(1), glm::radians(pose.bodyPitch * 2.0f), kZ);
  parts.Add("Thorax", "RoundedBox", Box(body, {0, 0, 0.16f * l}, {0.62f * w, bodyHeight, 0.42f * l}));
  parts.Add("Abdomen", "RoundedBox",
            Box(body, {0, bodyHeight * 0.15f, -0.24f * l}, {0.8f * w, bodyHeight * 1.2f, 0.5f * l}));
  const glm::mat4 head = glm::translate(body, glm::vec3(0, -bodyHeight * 0.1f, 0.43f * l)) *
                         glm::rotate(glm::mat4(1), glm::radians(pose.headPitch), kX);
  parts.Add("Head", "RoundedBox", Box(head, {0, 0, 0}, {0.42f * w, bodyHeight * 0.75f, 0.2f * l}));
  for (int side : {-1, 1}) {
    parts.Add("Eye", "Ball", Box(head, {side * 0.12f * w, bodyHeight * 0.2f, 0.09f * l}, glm::vec3(0.07f * w)),
              RigSkin::Glow);
    parts.Segment("Mandible", glm::vec3(head * glm::vec4(side * 0.12f * w, -bodyHeight * 0.2f, 0.08f * l, 1)),
                  glm::vec3(head * glm::vec4(side * 0.05f * w, -bodyHeight * 0.35f, 0.2f * l, 1)), 0.05f * w,
                  RigSkin::Gear);
  }
  // Three legs a side; neighbours swing opposite ways, as insects walk.
  const float zs[3] = {0.26f * l, 0.04f * l, -0.2f * l};
  for (int side : {-1, 1})
    for (int k = 0; k < 3; ++k) {
      // On the left the front and back legs take the left pitch and the middle one the right; on
      // the right side it is the other way round.
      const bool even = ((k + (side > 0 ? 1 : 0)) % 2) == 0;
      const float swing = (even ? pose.leftLegPitch : pose.rightLegPitch) * 0.7f;
      const glm::mat4 yaw = glm::rotate(glm::mat4(1), glm::radians(swing), kY);
      const glm::vec3 hipJoint(side * 0.3f * w, 0, zs[k]);
      const glm::vec3 knee = hipJoint + glm::vec3(yaw * glm::vec4(side * 0.38f * w, bodyHeight * 0.9f, 0, 0));
      const glm::vec3 kneeWorld = glm::vec3(body * glm::vec4(knee, 1));
      glm::vec3 foot = glm::vec3(body * glm::vec4(hipJoint + glm::vec3(yaw * glm::vec4(side * 0.75f * w, 0, 0, 0)), 1));
      // The foot is first placed level with the hip joint, then dropped to just above the ground,
      // so the feet stay down while the body bobs. One already lower, as when the body rolls, is
      // left there.
      foot.y = std::min(foot.y, ground + 0.02f);
      parts.Segment("Leg", glm::vec3(body * glm::vec4(hipJoint, 1)), kneeWorld, 0.11f * w);
      parts.Segment("Shin", kneeWorld, foot, 0.08f * w, RigSkin::Gear);
    }
}

}  // namespace

// The match is exact and minds upper and lower case; a name not in the table gives Plain.
RigStyle RigStyleNamed(const std::string& name) {
  static const std::pair<const char*, RigStyle> kNames[] = {
      {"Ranger", RigStyle::Ranger},      {"Scout", RigStyle::Scout}, {"Medic", RigStyle::Medic},
      {"Heavy", RigStyle::Heavy},        {"Guard", RigStyle::Guard}, {"Crawler", RigStyle::Crawler},
      {"Quadruped", RigStyle::Quadruped}};
  for (const auto& [text, style] : kNames)
    if (name == text) return style;
  return RigStyle::Plain;
}

RigBuilder::RigBuilder() {
  auto make = [](host::Color color, float gloss, host::Color emission = {0, 0, 0, 1}) {
    auto m = std::make_unique<host::Material>(host::Shader::FindQuiet("Standard"));
    m->SetColor(color);
    m->SetFloat("_Glossiness", gloss);
    m->SetColor("_EmissionColor", emission);
    return m;
  };
  visor_ = make({0.05f, 0.06f, 0.08f, 1}, 0.9f, {0.02f, 0.05f, 0.08f, 1});
  gun_ = make({0.1f, 0.1f, 0.11f, 1}, 0.6f);
  glow_ = make({1, 0.2f, 0.15f, 1}, 0.3f, {0.9f, 0.1f, 0.05f, 1});
  // The materials are stored by the style's numeric value, which SkinMaterial uses as the index,
  // so a new style needs this loop and both arrays to cover its value.
  for (int i = 0; i < 8; ++i) {
    const auto style = static_cast<RigStyle>(i);
    host::Color gear{0.14f, 0.14f, 0.15f, 1}, accent{0.6f, 0.6f, 0.6f, 1}, glow{1, 0.2f, 0.15f, 1};
    host::Color glowEmission{0.9f, 0.1f, 0.05f, 1};
    if (style == RigStyle::Ranger) accent = {0.55f, 0.44f, 0.28f, 1};
    if (style == RigStyle::Medic) accent = {0.93f, 0.93f, 0.9f, 1};
    if (style == RigStyle::Heavy) gear = {0.26f, 0.27f, 0.29f, 1};
    if (style == RigStyle::Guard) accent = {0.2f, 0.24f, 0.16f, 1};
    if (style == RigStyle::Crawler) glow = {0.8f, 1, 0.3f, 1}, glowEmission = {0.6f, 0.9f, 0.1f, 1};
    if (style == RigStyle::Quadruped) glow = {1, 0.8f, 0.3f, 1}, glowEmission = {0.7f, 0.5f, 0.1f, 1};
    gear_[i] = make(gear, style == RigStyle::Heavy ? 0.55f : 0.3f);
    accent_[i] = make(accent, 0.2f);
    // Creatures use their accent slot for their own glow colour, replacing the accent made just
    // above; SkinMaterial looks there when asked for their Glow.
    if (style == RigStyle::Crawler || style == RigStyle::Quadruped) accent_[i] = make(glow, 0.3f, glowEmission);
  }
}

RigBuilder::~RigBuilder() = default;

// Returns null for Body, which is drawn with the capsule's own materials. The other pointers still
// belong to this builder and are good only while it lives.
const host::Material* RigBuilder::SkinMaterial(RigSkin skin, RigStyle style) const {
  const int i = static_cast<int>(style);
  switch (skin) {
    case RigSkin::Visor:
      return visor_.get();
    case RigSkin::Gun:
      return gun_.get();
    case RigSkin::Gear:
      return gear_[i].get();
    case RigSkin::Accent:
      return accent_[i].get();
    case RigSkin::Glow:
      return style == RigStyle::Crawler || style == RigStyle::Quadruped ? accent_[i].get() : glow_.get();
    case RigSkin::Body:
      break;
  }
  return nullptr;
}

void RigBuilder::Build(const host::RigPose& pose, const RigGoal& rightHand, const RigGoal& lookAt, RigStyle style,
                       const host::Vector3& scale, std::vector<RigPart>& out, host::Vector3* muzzle) {
  out.clear();
  PartList parts{out};
  if (style == RigStyle::Crawler || style == RigStyle::Quadruped) {
    // A scale of zero would make the division below infinite, so each axis is kept at 1e-4 or
    // more.
    const glm::vec3 s(std::max(scale.x, 1e-4f), std::max(scale.y, 1e-4f), std::max(scale.z, 1e-4f));
    // Dividing by the scale cancels the one in the capsule's matrix: on an axis scaled by 2, a
    // part 0.1 wide is stored as 0.05 and drawn as 0.1, so uneven scales do not distort creatures.
    parts.toCapsule = glm::scale(glm::mat4(1), 1.0f / s);
    if (style == RigStyle::Crawler)
      BuildCrawler(pose, s, parts);
    else
      BuildQuadruped(pose, s, parts);
    // Creatures carry no gun and ignore both goals, so their muzzle is the capsule's centre.
    if (muzzle) *muzzle = {0, 0, 0};
    return;
  }
  glm::vec3 m(0);
  BuildPerson(pose, rightHand, lookAt, style, parts, muzzle ? &m : nullptr);
  if (muzzle) *muzzle = {m.x, m.y, m.z};
}

std::vector<RigPart> RigBuilder::Parts(const host::RigPose& pose, const RigGoal& rightHand, const RigGoal& lookAt,
                                       RigStyle style, const host::Vector3& scale) {
  std::vector<RigPart> out;
  Build(pose, rightHand, lookAt, style, scale, out);
  return out;
}

int RigBuilder::Apply(host::RenderFrame& frame) {
  // Counts the slots of parts_ used in this frame. New parts go there and not into the frame's own
  // list, so the loop below can safely walk that list.
  size_t n = 0;
  figures_.clear();
  for (host::RenderItem& item : frame.renderers) {
    host::Animator* animator = nullptr;
    if (item.mesh == "Capsule" && item.renderer)
      animator = item.renderer->gameObject().GetComponentInParent<host::Animator>();
    // A capsule without an active animator is left as it was and gets no figure.
    if (!animator || !animator->isActiveAndEnabled()) continue;
    const glm::mat4 model = ToGlm(item.localToWorld);
    const glm::mat4 toLocal = glm::inverse(model);
    auto local = [&](const host::Vector3& world) {
      const glm::vec3 p = glm::vec3(toLocal * glm::vec4(ToGlm(world), 1));
      return host::Vector3(p.x, p.y, p.z);
    };
    const RigStyle style = RigStyleNamed(item.rig);
    const bool creature = style == RigStyle::Crawler || style == RigStyle::Quadruped;
    // The lengths of the matrix's first three columns are the scale along each axis, whatever the
    // rotation.
    const host::Vector3 scale(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                              glm::length(glm::vec3(model[2])));
    // This is a copy, so the change below does not reach the animator. With a Y scale of 2, a hip
    // offset of 0.5 becomes 0.25 here and 0.5 again in the world.
    host::RigPose pose = animator->pose();
    // The pose's hip offset is in world units; people are built in the capsule's.
    if (!creature && scale.y > 1e-6f) pose.hipHeight /= scale.y;
    RigGoal hand, look;
    hand.weight = animator->GetIKPositionWeight(host::AvatarIKGoal::RightHand);
    if (hand.weight > 0) hand.position = local(animator->GetIKPosition(host::AvatarIKGoal::RightHand));
    look.weight = animator->lookAtWeight() * animator->lookAtHeadWeight();
    if (look.weight > 0) look.position = local(animator->lookAtPosition());
    host::Vector3 muzzle;
    Build(pose, hand, look, style, scale, scratch_, &muzzle);

    const host::Material* visor = nullptr;
    // With a controller the capsule itself is hidden, and so is its Visor cube. Comparing
    // animators keeps one character from taking another's visor.
    if (animator->hasController()) {
      item.hidden = true;
      for (host::RenderItem& other : frame.renderers)
        if (!other.hidden && other.mesh == "Cube" && other.renderer && other.renderer->gameObject().name() == "Visor" &&
            other.renderer->gameObject().GetComponentInParent<host::Animator>() == animator) {
          other.hidden = true;
          // The material is kept so that the figure's visor looks like the one the scene gave this
          // character.
          if (!other.materials.empty()) visor = other.materials[0];
        }
    }
    for (const RigPart& part : scratch_) {
      // Slots from earlier frames are reused, and the list grows only when they run out. Growing
      // can move the items, so a reference to one must not be kept past this pass.
      if (n == parts_.size()) parts_.emplace_back();
      host::RenderItem& p = parts_[n++];
      p.renderer = item.renderer;
      p.mesh = part.mesh;
      // A reused slot may still hold values from an earlier frame, so every field this loop relies
      // on is set again.
      p.rig.clear();
      p.hidden = false;
      p.localToWorld = item.localToWorld * part.local;
      if (part.skin == RigSkin::Body) {
        p.materials.assign(item.materials.begin(), item.materials.end());
      } else {
        p.materials.clear();
        p.materials.push_back(part.skin == RigSkin::Visor && visor ? visor : SkinMaterial(part.skin, style));
      }
    }
    RigFigure fig;
    fig.renderer = item.renderer;
    fig.armed = !creature;
    fig.muzzle = item.localToWorld.MultiplyPoint(muzzle);
    // This is the capsule's forward axis, not the barrel's, so it does not follow the arm's swing
    // or the torso's lean.
    fig.muzzleForward = item.localToWorld.MultiplyVector({0, 0, 1});
    fig.shooting = animator->currentStateName() == "Shoot";
    const float t = animator->normalizedTime();
    // Keeps only the fraction, the place within the current cycle: 2.25 becomes 0.25.
    fig.shotTime = t - std::floor(t);
    figures_.push_back(fig);
  }
  // Drops slots left from a frame with more parts, which would otherwise still be drawn as stale
  // limbs.
  parts_.resize(n);
  return static_cast<int>(figures_.size());
}

}  // namespace desktop
