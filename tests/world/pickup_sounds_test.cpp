// The level's own pick-ups and levers sound when the player takes them, and
// stay silent when a chapter loads and its save markers replay them.

#include <gtest/gtest.h>

#include "engine/audio/audio.h"

#include "support/game_level.h"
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

class PickupSoundTest : public reach::testing::GameLevelTest {
 protected:
  // A few frames: the markers replay in the first, and a lever's clunk
  // (0.35 s) would still be playing after these.
  void Load(int chapter) { LoadLevel(chapter, 5); }
  AudioSource* Source(const char* path) {
    GameObject* go = Find(path);
    return go ? go->GetComponent<AudioSource>() : nullptr;
  }
};

TEST_F(PickupSoundTest, TakingSoundsOnceAndLoadingIsSilent) {
  for (const Pickup& p : kPickups) {
    SCOPED_TRACE(p.key);
    Load(p.chapter);
    GameObject* key_object = Find(p.key);
    ASSERT_NE(key_object, nullptr);
    Key* key = key_object->GetComponent<Key>();
    AudioSource* sound = Source(p.sound);
    ASSERT_NE(key, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isPlaying()) << "silent before it is taken";
    key->DoAnimation();
    world().Step(1.0f / 60);
    EXPECT_TRUE(sound->isPlaying()) << "taken: its sound plays, even as the key goes away";
  }
}

// A later chapter's load replays chapter 3's breaker through its marker (the
// lever down, the lamps, the door) in the same building; the clunk belongs
// to the player's throw only.
TEST_F(PickupSoundTest, AMarkerReplayingTheBreakerMakesNoSound) {
  Load(4);
  GameObject* lever = Find("/Chapters/Chapter3/Breaker/LeverLeftHandle");
  ASSERT_NE(lever, nullptr);
  EXPECT_FALSE(lever->activeSelf()) << "the marker replayed the throw";
  AudioSource* sound = Source("/Chapters/Chapter3/Breaker/LeverSound");
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->isPlaying());
}

}  // namespace
}  // namespace reach::game
