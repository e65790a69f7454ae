// The level's own pick-ups and levers sound when the player takes them, and
// stay silent when a chapter loads and its save markers replay them.

#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/content/content_library.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"

#include "world/key.h"

namespace reach::game {
namespace {

struct Pickup {
  int chapter;
  const char* key;    // the Key's object
  const char* sound;  // the object whose AudioSource it plays
};

const Pickup kPickups[] = {
    {1, "/Chapters/Chapter1/DollLeftHandle", "/Chapters/Chapter1/DollSound"},
    {2, "/Chapters/Chapter2/Aisle/RopeCoil", "/Chapters/Chapter2/Aisle/RopeCoilSound"},
    {3, "/Chapters/Chapter3/Breaker/LeverLeftHandle", "/Chapters/Chapter3/Breaker/LeverSound"},
    {4, "/Chapters/Chapter4/WinchLever", "/Chapters/Chapter4/WinchLever"},
    {6, "/Chapters/Chapter6/AlarmSwitch", "/Chapters/Chapter6/AlarmSwitch"},
    {6, "/Chapters/Chapter6/Breaker", "/Chapters/Chapter6/Breaker"},
};

class PickupSoundTest : public ::testing::Test {
 protected:
  void Load(int chapter) {
    const auto content =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
    std::vector<ContentError> errors;
    library = ContentLibrary::Open(content, errors);
    ASSERT_TRUE(library && errors.empty()) << (errors.empty() ? "" : errors[0].ToString());
    world = std::make_unique<World>();
    world->SetSettings(SettingsStore::OpenInMemory());
    world->settings().SetInt("chapter", chapter);
    world->settings().SetInt("TotalPassChapter", 6);
    library->AttachTo(*world);
    world->SetDeploySettings([this](std::string_view key) { return library->Deploy(key); });
    ASSERT_TRUE(world->LoadSceneNow("MC_maps"));
    // A few frames: the markers replay in the first, and a lever's clunk
    // (0.35 s) would still be playing after these.
    for (int i = 0; i < 5; ++i) world->Step(1.0f / 60);
  }
  AudioSource* Source(const char* path) {
    GameObject* go = world->FindByPath(path);
    return go ? go->GetComponent<AudioSource>() : nullptr;
  }
  std::unique_ptr<ContentLibrary> library;
  std::unique_ptr<World> world;
};

TEST_F(PickupSoundTest, TakingSoundsOnceAndLoadingIsSilent) {
  for (const Pickup& p : kPickups) {
    SCOPED_TRACE(p.key);
    Load(p.chapter);
    GameObject* key_object = world->FindByPath(p.key);
    ASSERT_NE(key_object, nullptr);
    Key* key = key_object->GetComponent<Key>();
    AudioSource* sound = Source(p.sound);
    ASSERT_NE(key, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isPlaying()) << "silent before it is taken";
    key->DoAnimation();
    world->Step(1.0f / 60);
    EXPECT_TRUE(sound->isPlaying()) << "taken: its sound plays, even as the key goes away";
  }
}

// A later chapter's load replays chapter 3's breaker through its marker (the
// lever down, the lamps, the door) in the same building; the clunk belongs
// to the player's throw only.
TEST_F(PickupSoundTest, AMarkerReplayingTheBreakerMakesNoSound) {
  Load(4);
  GameObject* lever = world->FindByPath("/Chapters/Chapter3/Breaker/LeverLeftHandle");
  ASSERT_NE(lever, nullptr);
  EXPECT_FALSE(lever->activeSelf()) << "the marker replayed the throw";
  AudioSource* sound = Source("/Chapters/Chapter3/Breaker/LeverSound");
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->isPlaying());
}

}  // namespace
}  // namespace reach::game
