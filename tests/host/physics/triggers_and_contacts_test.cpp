// Trigger and contact messages: who gets them, when, and the pairs that send nothing.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using host::Vector3;

// Steps a small physics world and compares the recorded messages, written as
// receiver.event(other), with what each pair of colliders should produce. Tests build objects
// through the fixture's helpers, attach listeners, place or push things, and step the world before
// counting. Messages pile up over a whole test, so each count is a running total rather than the
// result of the latest step. One parameterised test slides different kinds of mover through the
// same trigger; the others cover contact data, silent pairs, switched-off colliders, child
// colliders, fast spheres, ignored pairs and throwing handlers.
enum class Mover { None, Dynamic, Kinematic, Controller, StaticTrigger };

struct PairCase {
  const char* name;
  // None still gets a sphere collider, just no body, so it differs from StaticTrigger only in the
  // isTrigger flag.
  Mover mover;
  // True means exactly one enter and one exit on each side; false means none of the four.
  bool expectMessages;
};

class TriggerPairs : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// A mover slides through a static trigger volume; both sides hear enter, then exit.
TEST_P(TriggerPairs, EnterAndExitReachBothSidesOrNothing) {
  const PairCase& c = GetParam();
  host::GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  Listen(zone);
  host::GameObject& mover = world.Create("Mover");
  mover.transform().SetPosition({-5, 0, 0});
  host::CharacterController* cc = nullptr;
  // The controller is added without a sphere collider, so any message in that case comes from the
  // controller itself.
  if (c.mover == Mover::Controller) {
    cc = &world.Add<host::CharacterController>(mover);
  } else {
    auto& sphere = world.Add<host::SphereCollider>(mover);
    sphere.isTrigger = c.mover == Mover::StaticTrigger;
  }
  if (c.mover == Mover::Dynamic) Body(mover, false, false);
  if (c.mover == Mover::Kinematic) Body(mover, true);
  Listen(mover);
  // Sixty steps of 0.2 units take the mover from x = -5 to about 7, past the zone's far face at x
  // = 1, which leaves room for both enter and exit.
  for (int i = 0; i < 60; ++i) {
    // Each kind moves by its own means at the same pace: the dynamic body's 10 units per second
    // over a 0.02 s step is also 0.2 units. Its velocity is set again before every step so that
    // the pace holds.
    if (cc)
      cc->Move({0.2f, 0, 0});
    else if (c.mover == Mover::Dynamic)
      mover.GetComponent<host::Rigidbody>()->SetVelocity({10, 0, 0});
    else
      mover.transform().SetPosition(mover.transform().position() + Vector3(0.2f, 0, 0));
    world.Step();
  }
  // Shows that the mover really crossed the zone; without this, zero messages in the silent cases
  // would prove nothing.
  EXPECT_GT(mover.transform().position().x, 5.0f);
  int expected = c.expectMessages ? 1 : 0;
  EXPECT_EQ(Count("Zone.TriggerEnter(Mover)"), expected) << c.name;
  EXPECT_EQ(Count("Mover.TriggerEnter(Zone)"), expected) << c.name;
  EXPECT_EQ(Count("Zone.TriggerExit(Mover)"), expected) << c.name;
  EXPECT_EQ(Count("Mover.TriggerExit(Zone)"), expected) << c.name;
  // Enter comes before exit.
  if (c.expectMessages) {
    // The iterators compare as positions in the recorded list. A missing enter would yield end()
    // and fail here, while a missing exit is caught by the counts above.
    auto enter = std::find(Messages().begin(), Messages().end(), "Zone.TriggerEnter(Mover)");
    auto exit = std::find(Messages().begin(), Messages().end(), "Zone.TriggerExit(Mover)");
    EXPECT_LT(enter, exit);
  }
  // Overlapping a trigger must not be reported as a solid contact as well.
  EXPECT_EQ(Count("Zone.CollisionEnter(Mover)"), 0);
}

INSTANTIATE_TEST_SUITE_P(Pairs, TriggerPairs,
                         ::testing::Values(PairCase{"dynamic body", Mover::Dynamic, true},
                                           PairCase{"kinematic body", Mover::Kinematic, true},
                                           PairCase{"character controller", Mover::Controller, true},
                                           PairCase{"static collider moved by hand", Mover::None, false},
                                           PairCase{"static trigger moved by hand", Mover::StaticTrigger, false}),
                         [](const auto& info) {
                           // GoogleTest does not accept spaces in parameter names, so "dynamic
                           // body" becomes "dynamic_body".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(PhysicsTest, ContactStartReachesBothSidesOnceWithContactData) {
  host::GameObject& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
  Listen(floor);
  // The ball's underside starts at 2.5 and the floor top is at 0.5, so it falls 2 units and
  // arrives with clear downward speed.
  host::GameObject& ball = Ball("Ball", {0, 3, 0});
  Body(ball);
  Listener& ballEar = Listen(ball);
  ballEar.SetEnabled(false);  // messages reach disabled behaviours too
  // 120 steps are 2.4 s, enough to land and then lie still, so the counts of 1 also rule out a
  // repeated enter while the ball rests.
  for (int i = 0; i < 120; ++i) world.Step();
  EXPECT_EQ(Count("Floor.CollisionEnter(Ball)"), 1);
  EXPECT_EQ(Count("Ball.CollisionEnter(Floor)"), 1);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.05f);  // resting on the floor top (0.5) + radius
  // The data is seen from the receiver's side: the ball's listener gets the floor's collider, not
  // its own.
  EXPECT_EQ(ballEar.last.collider, floor.GetComponent<host::BoxCollider>());
  EXPECT_GT(ballEar.last.normal.y, 0.9f);             // floor pushes the ball up
  EXPECT_LT(ballEar.last.relativeVelocity.y, -1.0f);  // the ball was falling onto it
  EXPECT_NEAR(ballEar.last.point.y, 0.5f, 0.1f);
}

TEST_F(PhysicsTest, StaticAndKinematicPairsSendNoContact) {
  Listen(Box("A", {0, 0, 0}, {2, 2, 2}));
  host::GameObject& b = Box("B", {0.5f, 0, 0}, {2, 2, 2});  // overlapping static boxes
  Listen(b);
  // K overlaps both A and B, so the scene holds a static pair and two static-kinematic pairs at
  // once.
  host::GameObject& k = Box("K", {0, 0.5f, 0}, {1, 1, 1});
  Body(k, true);
  Listen(k);
  world.Step(10);
  // The streamed front() is evaluated only when the check fails, that is, when the list has an
  // element.
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(PhysicsTest, ColliderDisabledOrDestroyedInsideTriggerSendsNoExit) {
  host::GameObject& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  Listen(zone);
  // Both balls start inside the zone and are kinematic, so nothing but the calls below can end the
  // overlap.
  host::GameObject& a = Ball("A", {0, 0, 0}, 0.3f);
  Body(a, true);
  host::GameObject& b = Ball("B", {1, 0, 0}, 0.3f);
  Body(b, true);
  world.Step(2);
  // These must hold first: a missing exit means something only after an enter was heard.
  ASSERT_EQ(Count("Zone.TriggerEnter(A)"), 1);
  ASSERT_EQ(Count("Zone.TriggerEnter(B)"), 1);
  a.GetComponent<host::SphereCollider>()->SetEnabled(false);
  // b is not touched after this; the later checks use only its name in the recorded strings.
  host::Destroy(b);
  world.Step(5);
  EXPECT_EQ(Count("Zone.TriggerExit(A)"), 0);
  EXPECT_EQ(Count("Zone.TriggerExit(B)"), 0);
  // Back on inside the volume: a fresh enter.
  a.GetComponent<host::SphereCollider>()->SetEnabled(true);
  world.Step(2);
  // The total is 2: the enter from the start and the new one after the collider came back.
  EXPECT_EQ(Count("Zone.TriggerEnter(A)"), 2);
  // Deactivating the object is silent too.
  a.SetActive(false);
  world.Step(2);
  EXPECT_EQ(Count("Zone.TriggerExit(A)"), 0);
}

// A behaviour that switches its own volume off on the first entry: later entries of the same
// step must not reach it.
class OneShot : public host::Behaviour {
 public:
  int entries = 0;
  void OnTriggerEnter(host::Collider&) override {
    ++entries;
    // Looks on the behaviour's own object, so it must sit beside a BoxCollider, as it does on the
    // zone.
    GetComponent<host::BoxCollider>()->SetEnabled(false);
  }
};

TEST_F(PhysicsTest, VolumeSwitchedOffByItsFirstMessageHearsNoMoreThatStep) {
  host::GameObject& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  OneShot& shot = world.Add<OneShot>(zone);
  // The balls sit at x = -1, 0 and 1, all within the zone's half-width of 2, so three entries fall
  // due together and only the first may be delivered.
  for (int i = 0; i < 3; ++i) Body(Ball("B" + std::to_string(i), {static_cast<float>(i) - 1, 0, 0}, 0.3f), true);
  world.Step(3);
  EXPECT_EQ(shot.entries, 1);
}

TEST_F(PhysicsTest, ChildCollidersOfABodyReportToTheBodyObjectToo) {
  host::GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  Listen(zone);
  host::GameObject& body = world.Create("Body");
  // The body has no collider of its own and starts far outside the zone; the only shape that can
  // touch it is the child's.
  body.transform().SetPosition({10, 0, 0});
  Body(body, true);
  Listen(body);
  host::GameObject& hand = world.Create("Hand", &body);
  world.Add<host::BoxCollider>(hand).size = {0.5f, 0.5f, 0.5f};
  EXPECT_EQ(hand.GetComponent<host::BoxCollider>()->attachedRigidbody(), body.GetComponent<host::Rigidbody>());
  // One step outside the zone first, so that the enter comes from the move and not from the
  // starting position.
  world.Step();
  body.transform().SetPosition({0, 0, 0});
  world.Step(2);
  // The zone is told of the collider that entered, Hand, while the listener on the rigidbody's
  // object hears the message for its child.
  EXPECT_EQ(Count("Zone.TriggerEnter(Hand)"), 1);
  EXPECT_EQ(Count("Body.TriggerEnter(Zone)"), 1);
}

TEST_F(PhysicsTest, FastSphereStrikesThinWallInsteadOfPassingThrough) {
  host::GameObject& wall = Box("Wall", {0, 0, 0}, {0.2f, 4, 4});
  Listen(wall);
  host::GameObject& bullet = Ball("Bullet", {-1.0f, 0, 0}, 0.1f);
  auto& rb = Body(bullet, false, false);
  rb.collisionDetectionMode = host::CollisionDetectionMode::Continuous;
  Listen(bullet);
  world.Step();  // settle into the world
  bullet.transform().SetPosition({-1.0f, 0, 0});
  rb.SetVelocity({100, 0, 0});  // 2 units per 0.02 s step: the wall lies inside one step
  world.Step();
  // The wall's near face is at x = -0.1. Without a sweep along the path the sphere would end at -1
  // + 2 = 1.
  EXPECT_LT(bullet.transform().position().x, -0.1f) << "passed through the wall";
  // A second step checks that the stopped sphere does not slip through afterwards, and that the
  // contact is still counted once.
  world.Step();
  EXPECT_LT(bullet.transform().position().x, -0.1f);
  EXPECT_EQ(Count("Wall.CollisionEnter(Bullet)"), 1);
  EXPECT_EQ(Count("Bullet.CollisionEnter(Wall)"), 1);
}

TEST_F(PhysicsTest, DiscreteFastSphereTunnelsThroughWhichIsWhyContinuousExists) {
  Box("Wall", {0, 0, 0}, {0.2f, 4, 4});
  host::GameObject& bullet = Ball("Bullet", {-1.0f, 0, 0}, 0.1f);
  auto& rb = Body(bullet, false, false);
  world.Step();
  bullet.transform().SetPosition({-1.0f, 0, 0});
  rb.SetVelocity({100, 0, 0});
  world.Step();
  // The sphere jumps from x = -1 to about 1 and overlaps the wall at neither end, so testing end
  // positions alone finds no hit.
  EXPECT_GT(bullet.transform().position().x, 0.5f);
}

TEST_F(PhysicsTest, IgnoreCollisionLetsTheBallFallThroughAndCanBeUndone) {
  host::GameObject& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
  Listen(floor);
  host::GameObject& ball = Ball("Ball", {0, 2, 0});
  Body(ball);
  auto* fc = floor.GetComponent<host::BoxCollider>();
  auto* bc = ball.GetComponent<host::SphereCollider>();
  host::Physics::IgnoreCollision(*fc, *bc);
  // Asked with the arguments swapped, because an ignored pair has no order.
  EXPECT_TRUE(host::Physics::GetIgnoreCollision(*bc, *fc));
  for (int i = 0; i < 60; ++i) world.Step();
  // The floor's underside is at -0.5, so this height is clearly beyond it.
  EXPECT_LT(ball.transform().position().y, -2.0f);
  EXPECT_TRUE(Messages().empty());
  // Undone: a second ball resting on the floor is held, the first still ignored while inside.
  host::Physics::IgnoreCollision(*fc, *bc, false);
  EXPECT_FALSE(host::Physics::GetIgnoreCollision(*bc, *fc));
  // x = 3 is still over the floor, which reaches to 5, and away from the first ball's line of
  // fall.
  host::GameObject& other = Ball("Other", {3, 2, 0});
  Body(other);
  for (int i = 0; i < 60; ++i) world.Step();
  EXPECT_NEAR(other.transform().position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, IgnoreCollisionAlsoSilencesTriggers) {
  host::GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  Listen(zone);
  host::GameObject& ball = Ball("Ball", {5, 0, 0});
  Body(ball, true);
  host::Physics::IgnoreCollision(*zone.GetComponent<host::Collider>(), *ball.GetComponent<host::Collider>());
  // The pair is stepped apart and then moved together, which would bring an enter if it were not
  // ignored.
  world.Step();
  ball.transform().SetPosition({0, 0, 0});
  world.Step(3);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PhysicsTest, ExceptionInAHandlerIsLoggedAndOthersStillHear) {
  struct Thrower : host::Behaviour {
    void OnTriggerEnter(host::Collider&) override { throw std::runtime_error("bad handler"); }
  };
  host::GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  // Both behaviours sit on one object, so the throw must not cut off delivery to the listener
  // beside it.
  world.Add<Thrower>(zone);
  Listen(zone);
  Body(Ball("Ball", {0, 0, 0}), true);
  world.Step(2);
  EXPECT_TRUE(world.Logged("bad handler"));
  EXPECT_EQ(Count("Zone.TriggerEnter(Ball)"), 1);
}

}  // namespace
}  // namespace physics_test
