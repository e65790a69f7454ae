// A steady-state frame must not touch the heap: components updating, routines
// waiting, tweens running and timed calls pending. The program links the
// engine's allocation hook, which counts every operator new.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "engine/core/allocations.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui.h"

#include "ads/ad_data_rotator.h"
#include "ads/ad_manager.h"
#include "player/first_person_controller.h"
#include "support/world_fixture.h"
#include "tasks/task_manager.h"
#include "ui/guidance_manager.h"
#include "ui/in_game_guide.h"
#include "ui/type_text.h"
#include "world/xiangsu_body_controller.h"

namespace reach {
namespace {

struct Spinner : Component {
  float angle = 0;
  int ticks = 0;
  void Update() override { angle += Time::deltaTime(); }
  void FixedUpdate() override { ++ticks; }
  void LateUpdate() override { angle *= 0.5f; }
  void Tick() { ++ticks; }
  static void Reflect(TypeBuilder<Spinner>& t) { t.Method("Tick", &Spinner::Tick); }

  Routine Poll() {
    for (;;) {
      co_await WaitForSeconds{0.5f};
      ++ticks;
      co_await WaitForNextFrame{};
      co_await WaitForEndOfFrame{};
    }
  }
};

TEST(SteadyFrame, MakesNoHeapAllocation) {
  World world;
  for (int i = 0; i < 200; ++i) {
    GameObject* go = world.CreateGameObject("spinner");
    auto* s = go->AddComponent<Spinner>();
    (void)s->StartCoroutine(s->Poll());
    s->InvokeRepeating("Tick", 0.1f, 0.3f);
    s->Invoke("Tick", 1000.0f);
    Tween::Value(*s, 0, 1, 2.0f, [s](float v) { s->angle += v; }).SetLoopPingPong(-1);
    Tween::Move(go->transform(), {1, 2, 3}, 3.0f).SetLoopPingPong(-1);
  }
  // Physics: bodies resting on a floor, a trigger, a walking controller and a
  // ray cast every frame.
  struct Walker : Component {
    void FixedUpdate() override {
      GetComponent<CharacterController>()->Move(Vector3(0.02f, -0.2f, 0));
      RaycastHit hit;
      Physics::Raycast(transform().position(), Vector3(0, -1, 0), 5.0f, hit);
    }
  };
  GameObject* floor = world.CreateGameObject("floor");
  floor->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
  floor->transform().SetPosition({0, -0.5f, 0});
  for (int i = 0; i < 20; ++i) {
    GameObject* box = world.CreateGameObject("box");
    box->transform().SetPosition({static_cast<float>(i) * 2.0f, 0.5f, 5});
    box->AddComponent<BoxCollider>();
    box->AddComponent<Rigidbody>();
  }
  GameObject* trigger = world.CreateGameObject("trigger");
  trigger->AddComponent<BoxCollider>()->SetTrigger(true);
  GameObject* walker = world.CreateGameObject("walker");
  walker->transform().SetPosition({-5, 1, 0});
  walker->AddComponent<CharacterController>();
  walker->AddComponent<Walker>();

  // Warm up: first frames fill pools and sort the dispatch lists.
  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);

  std::vector<Spinner*> spinners = world.FindObjectsOfType<Spinner>();
  auto total_ticks = [&] {
    long n = 0;
    for (Spinner* s : spinners) n += s->ticks;
    return n;
  };
  const long ticks_before = total_ticks();

  // The tools' read-only views run each frame too: the pending work of one
  // object, the contacts, the systems' timing.
  Spinner* watched = spinners.front();
  long seen = 0;
  world.SetTimingSystems(true);
  ASSERT_TRUE(Allocations::Available());
  const uint64_t before = Allocations::Count();
  Allocations::SetCounting(true);
  for (int i = 0; i < 300; ++i) {
    world.Step(1.0f / 60.0f);
    world.routines().ForEachOwnedBy(watched->handle(), [&](const PendingRoutine&) { ++seen; });
    world.timedCalls().ForEachOwnedBy(watched->handle(), [&](const PendingCall&) { ++seen; });
    world.tweens().ForEachOwnedBy(watched->handle(), [&](const TweenInfo&) { ++seen; });
    Physics::ForEachContact([&](const ContactInfo&) { ++seen; });
  }
  Allocations::SetCounting(false);
  EXPECT_EQ(Allocations::Count() - before, 0u);
  EXPECT_GE(seen, 300 * 4);
  // The measured frames did the work: fixed updates, routines, timed calls, tweens.
  EXPECT_GT(total_ticks(), ticks_before + 200 * 250);
  EXPECT_EQ(world.tweens().ActiveCount(), 400);
  EXPECT_EQ(world.routines().ActiveCount(), 200);
  EXPECT_EQ(world.timedCalls().PendingCount(), 400);
}

// Objects built with the level but switched on only in play (the monster
// appearing): their first OnEnable, Start, routines, clips and dispatch
// entries must find room kept for them when they were made.
struct Riser : Component {
  int ticks = 0;
  void Start() override { (void)StartCoroutine(Rise()); }
  Routine Rise() {
    for (;;) {
      co_await WaitForSeconds{0.2f};
      ++ticks;
    }
  }
};

std::unique_ptr<AnimationClip> SwingClip(float length, float degrees) {
  auto clip = std::make_unique<AnimationClip>();
  clip->length = length;
  clip->looping = true;
  // Paths past the short-string buffer, as a model's part names are.
  for (const char* path : {"", "UpperBody/LeftForearmAndClaw", "UpperBody/RightForearmAndClaw"}) {
    AnimationTrack& track = clip->AddTrack(path);
    track.rotation = {{0, Quaternion(1, 0, 0, 0)},
                      {length, glm::angleAxis(glm::radians(degrees), Vector3(0, 1, 0))}};
    track.position = {{0, Vector3(0)}, {length, Vector3(0, 0.1f, 0)}};
  }
  return clip;
}

TEST(SteadyFrame, ObjectsSwitchedOnInPlayMakeNoHeapAllocation) {
  auto idle = SwingClip(1, 10), walk = SwingClip(0.8f, 40), death = SwingClip(2, 90);
  World world;
  GameObject* group = nullptr;
  GameObject* body = nullptr;
  game::xiangsu_body_controller* monster = nullptr;
  NavMeshAgent* agent = nullptr;
  std::vector<Spinner*> spinners;
  std::vector<Riser*> risers;
  world.Build([&](World& w) {
    GameObject* camera = w.CreateGameObject("camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    GameObject* floor = w.CreateGameObject("floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    // An agent from the start: the navigation mesh is made while warming up.
    w.CreateGameObject("walker")->AddComponent<NavMeshAgent>();

    group = w.CreateGameObject("group");
    group->SetActive(false);
    body = w.CreateGameObject("Monster", &group->transform());
    body->transform().SetPosition({5, 0, 5});
    GameObject* upper = w.CreateGameObject("UpperBody", &body->transform());
    for (const char* limb : {"LeftForearmAndClaw", "RightForearmAndClaw"})
      w.CreateGameObject(limb, &upper->transform());
    agent = body->AddComponent<NavMeshAgent>();
    auto* player = body->AddComponent<AnimationPlayer>();
    monster = body->AddComponent<game::xiangsu_body_controller>();
    monster->agent = agent;
    monster->animator = player;
    monster->idle.clip = Ref<AnimationClip>(*idle);
    monster->walk.clip = Ref<AnimationClip>(*walk);
    monster->death.clip = Ref<AnimationClip>(*death);
    body->AddComponent<game::TaskManager>();            // a watching routine from Start
    body->AddComponent<game::FirstPersonController>();  // Camera::main() in Start
    // More updating components than the lists held before.
    for (int i = 0; i < 100; ++i)
      spinners.push_back(
          w.CreateGameObject("spinner", &group->transform())->AddComponent<Spinner>());
    for (int i = 0; i < 8; ++i)
      risers.push_back(w.CreateGameObject("riser", &group->transform())->AddComponent<Riser>());
  });
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f);
  ASSERT_NE(world.GetSystem<NavigationSystem>()->stats().builds, 0);

  const uint64_t before = Allocations::Count();
  Allocations::SetCounting(true);
  group->SetActive(true);
  // Past its first chase step at 2 s: idle, then walk.
  for (int i = 0; i < 150; ++i) world.Step(1.0f / 60.0f);
  Allocations::SetCounting(false);
  EXPECT_EQ(Allocations::Count() - before, 0u);

  EXPECT_TRUE(monster->started());
  EXPECT_TRUE(monster->animator->IsPlaying(monster->walk));
  EXPECT_NE(body->transform().Find("UpperBody/LeftForearmAndClaw")->localRotation(),
            Quaternion(1, 0, 0, 0));
  EXPECT_TRUE(agent->isActiveAndEnabled());
  for (const Spinner* s : spinners) EXPECT_GT(s->angle, 0);
  for (const Riser* r : risers) EXPECT_GE(r->ticks, 10);
  EXPECT_TRUE(body->GetComponent<game::FirstPersonController>()->started());
  EXPECT_EQ(Camera::main(), world.FindWithTag("MainCamera")->GetComponent<Camera>());
}

// Game code that runs now and then in play, not every frame: a text typed out
// over many frames, objects switched on and off by a timed call, a
// level-start advert asked for by one, the mid-game unit a timed advert
// takes, tips sliding in and out.
struct Blinker : Component {
  Ref<GameObject> target;
  Ref<game::GuidanceManager> guides;
  Ref<game::AdDataRotator> rotator;
  int rotations = 0;
  void Blink() {
    if (target) target->SetActive(!target->activeSelf());
  }
  void Tip() {
    if (guides) guides->InGameGuide(kTip);
  }
  void Rotate() {
    if (rotator && rotator->getMiddleInterData().size() == 16) ++rotations;
  }
  static void Reflect(TypeBuilder<Blinker>& t) {
    t.Method("Blink", &Blinker::Blink)
        .Method("Tip", &Blinker::Tip)
        .Method("Rotate", &Blinker::Rotate);
  }
  inline static const std::string kTip = "Don't let it touch you! The winch is in the office.";
};

// A log sink that keeps nothing, as a tool's error counter.
struct LineCount : LogSink {
  int lines = 0;
  LineCount() { Log::AddSink(this); }
  ~LineCount() override { Log::RemoveSink(this); }
  void Write(const LogLine& line) override { lines += !line.text.empty(); }
};

TEST(SteadyFrame, GameEventsMakeNoHeapAllocation) {
  LineCount lines;
  World world;
  GameObject* canvas = world.CreateGameObject("canvas");
  canvas->AddComponent<Canvas>();
  GameObject* label = world.CreateGameObject("label", &canvas->transform());
  label->AddComponent<RectTransform>();
  auto* text = label->AddComponent<Text>();
  text->SetText("Note: ");
  auto* typer = label->AddComponent<game::TypeText>();
  typer->txtComponent = text;
  typer->typingDelay = 0;  // a character a frame
  typer->text.clear();
  for (int i = 0; i < 100; ++i)
    typer->text += "a long letter \xc3\xa9 ";  // with two-byte characters

  GameObject* blinker = world.CreateGameObject("blinker");
  GameObject* lamp = world.CreateGameObject("lamp");
  lamp->AddComponent<Spinner>();
  world.CreateGameObject("bulb", &lamp->transform())->AddComponent<Spinner>();
  auto* blink = blinker->AddComponent<Blinker>();
  blink->target = lamp;
  blink->InvokeRepeating("Blink", 0.05f, 0.05f);

  GameObject* ads = world.CreateGameObject("AdManager");
  auto* rotator = ads->AddComponent<game::AdDataRotator>();
  rotator->interRotatedData = {"6a7b8c9d0e1f2a3b", "7b8c9d0e1f2a3b4c"};
  rotator->levelStartInter = "9d0e1f2a3b4c5d6e";  // past the short-string buffer
  auto* manager = ads->AddComponent<game::AdManager>();
  manager->InvokeRepeating("showLevelStartInter", 0.1f, 0.25f);
  // What each timed advert asks of the rotator: a mid-game unit, its index logged.
  blink->rotator = rotator;
  blink->InvokeRepeating("Rotate", 0.1f, 0.2f);

  GameObject* guide = world.CreateGameObject("guide", &canvas->transform());
  guide->AddComponent<RectTransform>();
  for (const char* marker : {"hidePanel", "startPanel"})
    world.CreateGameObject(marker, &guide->transform())->AddComponent<RectTransform>();
  GameObject* panel = world.CreateGameObject("BGPanel", &guide->transform());
  panel->AddComponent<RectTransform>();
  GameObject* details = world.CreateGameObject("TextDetails", &panel->transform());
  details->AddComponent<RectTransform>();
  auto* tip = details->AddComponent<Text>();
  auto* tips = guide->AddComponent<game::InGameGuide>();
  tips->disableTime = 0.3f;
  auto* guides = blinker->AddComponent<game::GuidanceManager>();
  guides->inGameGuide = tips;
  blink->guides = guides;
  blink->InvokeRepeating("Tip", 0.2f, 0.7f);

  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);
  const size_t typed_before = text->text().size();

  const uint64_t before = Allocations::Count();
  Allocations::SetCounting(true);
  for (int i = 0; i < 300; ++i) world.Step(1.0f / 60.0f);
  Allocations::SetCounting(false);
  EXPECT_EQ(Allocations::Count() - before, 0u);
  // Still typing, and it typed all along.
  EXPECT_FALSE(typer->typingComplete);
  EXPECT_GT(text->text().size(), typed_before + 250);
  EXPECT_EQ(text->text().rfind("Note: a long letter \xc3\xa9 ", 0), 0u);
  EXPECT_EQ(tip->text(), "Tips: " + Blinker::kTip);
  EXPECT_GE(blink->rotations, 6 * 5);
  EXPECT_GE(lines.lines, blink->rotations);  // each logged its index through the sink
}

}  // namespace
}  // namespace reach
