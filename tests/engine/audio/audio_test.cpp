/*
 * Drives audio sources through simulated time and checks what they report and what a backend is
 * told, then feeds WAV files to the clip loader. Voices run out as the world is stepped, so no
 * sound device is needed. Small backends, owned by the audio system once handed over, record the
 * calls they get. Voices are numbered from 1 in the order they start, and the expected call lists
 * depend on that order. The WAV tests write their files byte by byte, loading them first directly
 * and then through a content library.
 */
#include "engine/audio/audio.h"

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::TempDir;
using testing::WorldTest;

// Owns the two clips, which the sources receive as plain pointers. Their lengths of 0.5 s and 3 s
// decide which voice ends first, and their pitches of 110 and 440 identify them in the recorded
// calls.
class AudioTest : public WorldTest {
 protected:
  AudioSource* MakeSource(AudioClip* clip, bool play_on_awake = false) {
    AudioSource* source = nullptr;
    // The clip and the play-on-awake flag are set inside Build, so they are in place when the
    // source wakes. The play-on-awake test expects sound straight after this call, without a step.
    world().Build([&](World&) {
      source = Make("speaker")->AddComponent<AudioSource>();
      source->SetClip(clip);
      source->SetPlayOnAwake(play_on_awake);
    });
    return source;
  }
  AudioSystem& audio() { return *world().GetSystem<AudioSystem>(); }

  std::unique_ptr<AudioClip> drone_ = AudioClip::Tone(110, 0.5f);
  std::unique_ptr<AudioClip> jump_ = AudioClip::Tone(440, 3);
};

TEST_F(AudioTest, PlaysForTheClipsLengthUnlessLooping) {
  AudioSource* source = MakeSource(drone_.get());
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // Stops one frame short of the clip's end, so the single step after it pins the end to the
  // frame.
  StepSeconds(0.5 - 1.0 / 60);
  EXPECT_TRUE(source->isPlaying());
  Step();  // 0.5 s of game time have passed
  EXPECT_FALSE(source->isPlaying());

  source->Play();
  Step();
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  source->SetLoop(true);
  source->Play();
  StepSeconds(2.1);
  EXPECT_TRUE(source->isPlaying());
  // Looping off: the pass under way plays out (2.1 s in: 0.4 s left).
  source->SetLoop(false);
  // 0.05 s of the fifth pass remain after this, and the next 0.1 s runs past its end.
  StepSeconds(0.35);
  EXPECT_TRUE(source->isPlaying());
  StepSeconds(0.1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotLeavesTheMainClipAlone) {
  AudioSource* source = MakeSource(drone_.get());
  source->Play();
  StepSeconds(0.25);
  const float main_time = source->time();
  source->PlayOneShot(jump_.get());
  EXPECT_EQ(source->clip(), drone_.get());
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), main_time);  // not restarted
  // The main clip is now at 0.55 s of its 0.5 s, while the one-shot is only 0.3 s into its 3 s.
  StepSeconds(0.3);
  EXPECT_FALSE(source->isPlaying());                     // the main clip ended on time
  EXPECT_EQ(audio().PlayingCount(source->handle()), 1);  // the one-shot goes on

  // A one-shot on a silent source doesn't make it "playing"; Stop silences both.
  source->PlayOneShot(jump_.get());
  EXPECT_FALSE(source->isPlaying());
  // The same clip now sounds twice: a new one-shot adds a voice instead of replacing the earlier
  // one.
  EXPECT_EQ(audio().PlayingCount(source->handle()), 2);
  source->Stop();
  EXPECT_EQ(audio().PlayingCount(source->handle()), 0);
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenEnabledAndStopsWhenDisabled) {
  AudioSource* source = MakeSource(drone_.get(), /*play_on_awake=*/true);
  EXPECT_TRUE(source->isPlaying());
  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->gameObject().SetActive(true);
  // Enabling again counts as a new awakening, so the clip plays without a call to Play.
  EXPECT_TRUE(source->isPlaying());
}

// The window's backend hears every voice start and stop, including voices
// that end by themselves, and voices already playing when it arrives.
struct RecordingBackend : AudioBackend {
  // Borrowed from the test, which reads the list while the audio system owns the backend.
  std::vector<std::string>* calls;
  explicit RecordingBackend(std::vector<std::string>* out) : calls(out) {}
  void Start(AudioVoiceId v, const AudioClip& clip, float, bool loop) override {
    calls->push_back("start " + std::to_string(v) + " " + std::to_string(int(clip.frequency())) +
                     (loop ? " loop" : ""));
  }
  void Stop(AudioVoiceId v) override { calls->push_back("stop " + std::to_string(v)); }
  void SetVolume(AudioVoiceId, float) override {}
  void SetLoop(AudioVoiceId, bool) override {}
  // The other backends here leave this one out, as the base class supplies a default for it.
  void SetPaused(AudioVoiceId v, bool paused) override {
    calls->push_back((paused ? "pause " : "resume ") + std::to_string(v));
  }
};

TEST_F(AudioTest, BackendHearsStartsAndEnds) {
  AudioSource* source = MakeSource(drone_.get());
  source->SetLoop(true);
  source->Play();
  std::vector<std::string> calls;
  // Voice 1 is already looping, so the new backend is told of it at once, with its loop flag.
  audio().SetBackend(std::make_unique<RecordingBackend>(&calls));
  source->PlayOneShot(jump_.get());
  // Longer than the 3 s one-shot, so voice 2 ends by itself and its stop comes before the one
  // asked for below.
  StepSeconds(3.1);
  source->Stop();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"start 1 110 loop", "start 2 440", "stop 2", "stop 1"}));
}

// A pause holds the game's voices where they are (they neither sound nor
// run out), a sound the game asks for meanwhile waits for the resume, and
// the UI's clicks play on real time.
TEST_F(AudioTest, APauseHoldsTheGamesVoicesWhileTheUiPlays) {
  AudioSource* game = MakeSource(drone_.get());
  game->SetLoop(true);
  game->Play();                    // voice 1
  game->PlayOneShot(jump_.get());  // voice 2, 3 s
  AudioSource* ui = nullptr;
  world().Build([&](World&) {
    // No call marks this source as running on real time; what sets it apart is the canvas object
    // it sits on.
    GameObject* canvas = Make("UI");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    ui = canvas->AddComponent<AudioSource>();
    ui->SetPlayOnAwake(false);
  });
  std::vector<std::string> calls;
  audio().SetBackend(std::make_unique<RecordingBackend>(&calls));
  Step(6);
  world().SetPaused(true);
  Step();
  ui->PlayOneShot(drone_.get());    // voice 3, 0.5 s of real time
  game->PlayOneShot(drone_.get());  // voice 4, held
  // Four seconds would outlast both the 3 s one-shot and the 0.5 s clip if the pause did not hold
  // them.
  Step(4 * 60);
  EXPECT_TRUE(game->isPlaying());
  // The loop, the 3 s one-shot and the sound asked for during the pause.
  EXPECT_EQ(audio().PlayingCount(game->handle()), 3);  // the 3 s one-shot too
  EXPECT_EQ(audio().PlayingCount(ui->handle()), 0);
  world().SetPaused(false);
  Step();
  // The one-shot had played for 0.1 s before the pause, so this takes it past 3 s. Voice 4 has
  // just 0.5 s to play after the resume, hence its stop comes before that of voice 2.
  StepSeconds(2.9);  // the one-shot's 3 s of game time are up
  EXPECT_EQ(calls,
            (std::vector<std::string>{"start 1 110 loop", "start 2 440", "pause 1", "pause 2",
                                      "start 3 110", "start 4 110", "pause 4", "stop 3", "resume 1",
                                      "resume 2", "resume 4", "stop 4", "stop 2"}));
  audio().SetBackend(nullptr);  // before `calls` goes
}

// A 3D source is heard from the main camera: full within its near
// distance, fading with distance, silent past its far one, panned to its
// side; a 2D source stays flat wherever it is.
TEST_F(AudioTest, SpatialSourcesFadeWithDistanceAndPanToTheirSide) {
  AudioSource* source = MakeSource(drone_.get());
  world().Build([&](World&) {
    // The listener stays at the origin, so the positions below are also offsets from it.
    GameObject* ear = Make("ear");
    ear->SetTag("MainCamera");
    ear->AddComponent<Camera>();
    ear->transform().SetRotation(Quaternion(Vector3(0, kDegToRad * 90, 0)));  // facing +x
  });
  source->SetDistances(2, 20);
  // Between the two distances the gain is near / distance: 2 / 8 = 0.25. The blend mixes that with
  // a flat 1, so half 3D gives 0.5 * 0.25 + 0.5 = 0.625. A source fully to one side pans to 0.8,
  // not 1.
  const struct {
    float blend;
    Vector3 at;
    float gain, pan;
  } cases[] = {
      {1, {1, 0, 0}, 1, 0},         // ahead, inside the near distance
      {1, {8, 0, 0}, 0.25f, 0},     // ahead, four times the near distance
      {1, {0, 0, 4}, 0.5f, -0.8f},  // +z is on the left of a listener facing +x
      {1, {0, 0, -4}, 0.5f, 0.8f},  {1, {25, 0, 0}, 0, 0},  // past the far distance
      {0.5f, {8, 0, 0}, 0.625f, 0},                         // half 3D: half way to flat
      {0, {0, 0, -50}, 1, 0},                               // 2D: flat everywhere
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.at) + " blend " + std::to_string(c.blend));
    source->SetSpatialBlend(c.blend);
    source->transform().SetPosition(c.at);
    // Worked out from the current transforms, so no step is needed after moving the source.
    const AudioSystem::Placement p = audio().PlacementOf(*source);
    EXPECT_NEAR(p.gain, c.gain, 1e-4);
    EXPECT_NEAR(p.pan, c.pan, 1e-4);
  }

  struct Mixer : AudioBackend {
    // The volume starts at -1, which no real call would give, so a missing Start would be noticed.
    float volume = -1, pan = 0;
    void Start(AudioVoiceId, const AudioClip&, float v, bool) override { volume = v; }
    void Stop(AudioVoiceId) override {}
    void SetVolume(AudioVoiceId, float v) override { volume = v; }
    void SetLoop(AudioVoiceId, bool) override {}
    void SetPan(AudioVoiceId, float p) override { pan = p; }
  };
  auto owned = std::make_unique<Mixer>();
  // The raw pointer stays usable after the move because the audio system keeps the backend alive.
  Mixer* mixer = owned.get();
  audio().SetBackend(std::move(owned));
  source->SetSpatialBlend(1);
  source->SetVolume(0.8f);
  source->SetLoop(true);
  source->transform().SetPosition({0, 0, -4});
  source->Play();
  // The source's 0.8 times the gain of 0.5 at distance 4. No step has run, so the placement must
  // already be in the volume passed to Start and in the pan.
  EXPECT_NEAR(mixer->volume, 0.4f, 1e-4) << "placed from its first sample";
  EXPECT_NEAR(mixer->pan, 0.8f, 1e-4);
  source->transform().SetPosition({8, 0, 0});
  // A playing voice is placed again during the step: 0.8 * 0.25 = 0.2.
  Step(1);
  EXPECT_NEAR(mixer->volume, 0.2f, 1e-4) << "follows the source as it moves";
  EXPECT_NEAR(mixer->pan, 0, 1e-4);
}

// The volumes the backend is told, by voice.
struct MixBackend : AudioBackend {
  // Looking up a voice that was never reported gives 0, which would fail the checks that expect a
  // positive volume.
  std::map<AudioVoiceId, float> volume;
  void Start(AudioVoiceId v, const AudioClip&, float vol, bool) override { volume[v] = vol; }
  void Stop(AudioVoiceId) override {}
  void SetVolume(AudioVoiceId v, float vol) override { volume[v] = vol; }
  void SetLoop(AudioVoiceId, bool) override {}
};

TEST_F(AudioTest, ThePlayersVolumesScaleLoopsAsMusicAndTheRestAsEffects) {
  auto owned = std::make_unique<MixBackend>();
  MixBackend* backend = owned.get();
  audio().SetBackend(std::move(owned));
  AudioSource* source = MakeSource(drone_.get());
  source->SetLoop(true);
  source->SetVolume(0.8f);
  source->Play();                          // voice 1: music
  source->PlayOneShot(jump_.get(), 0.5f);  // voice 2: an effect at 0.4
  // The first number scales both voices, the second the loop and the third the one-shot: 0.8 * 0.5
  // * 0.5 = 0.2 and 0.4 * 0.5 * 1 = 0.2.
  audio().SetMix(0.5f, 0.5f, 1.0f);        // live voices change at once
  EXPECT_FLOAT_EQ(backend->volume[1], 0.8f * 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(backend->volume[2], 0.4f * 0.5f);
  source->SetVolume(1.0f);
  EXPECT_FLOAT_EQ(backend->volume[1], 0.25f);
  // The voice changes group while it plays: the music factor of 0.5 gives way to the effects
  // factor of 1, so 0.25 becomes 0.5.
  source->SetLoop(false);  // now an effect
  EXPECT_FLOAT_EQ(backend->volume[1], 0.5f);
  audio().SetMix(2.0f, -1.0f, 0.0f);  // clamped to 0..1
  EXPECT_FLOAT_EQ(backend->volume[1], 0.0f);
}

// ---- WAV files ----

std::string Chunk(const char id[4], const std::string& body) {
  // Takes exactly four characters, which also keeps the trailing space of "fmt ".
  std::string out(id, 4);
  const uint32_t n = static_cast<uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  out += body;
  // Chunks start on even offsets. The padding byte is not counted in the size: "odd" is stored
  // with size 3 but takes 4 bytes.
  if (body.size() % 2) out.push_back('\0');
  return out;
}

std::string Le(uint32_t v, int bytes) {
  std::string out;
  // Lowest byte first, whatever the machine's own order: 22050 is 0x5622 and becomes 22 56 00 00.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

std::string Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
  // Bytes per frame: 2 channels of 16 bits give 4, and at 22050 frames per second that makes a
  // byte rate of 88200.
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return Chunk("fmt ", Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * align, 4) +
                           Le(align, 2) + Le(bits, 2));
}

// The whole file is itself a chunk whose body starts with the form name, so Chunk can write the
// outer header too.
std::string Riff(const std::string& chunks) { return Chunk("RIFF", "WAVE" + chunks); }

TEST(AudioClipWav, ReadsLengthFromTheHeader) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    float length;  // < 0: refused
  };
  const std::string half_second_stereo(22050 * 2 * 2 / 2, '\0');  // 0.5 s, 16-bit stereo
  // A negative length marks a file that must be refused. The oversized data chunk is cut to what
  // the file holds: 250 bytes at 1000 one-byte frames per second are 0.25 s. The odd LIST chunk
  // checks that the reader steps over the padding byte.
  const Case cases[] = {
      {"stereo 16-bit, odd chunk before data",
       Riff(Fmt(1, 2, 22050, 16) + Chunk("LIST", "odd") + Chunk("data", half_second_stereo)), 0.5f},
      {"mono float", Riff(Fmt(3, 1, 8000, 32) + Chunk("data", std::string(8000 * 4, '\0'))), 1},
      {"data size larger than the file",
       Riff(Fmt(1, 1, 1000, 8) + "data" + Le(0xFFFFFFFFu, 4) + std::string(250, '\0')), 0.25f},
      {"not a wave file", std::string("RIFX") + std::string(40, '\0'), -1},
      {"compressed samples", Riff(Fmt(2, 1, 8000, 4) + Chunk("data", std::string(100, '\0'))), -1},
      {"no data chunk", Riff(Fmt(1, 1, 8000, 16)), -1},
      {"truncated fmt", Riff("fmt " + Le(16, 4) + "abc"), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir.path() / "clip.wav";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // LoadWav opens the file. Truncating matters because the cases share one path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    AudioClip clip;
    std::string error;
    const bool ok = clip.LoadWav(path, &error);
    EXPECT_EQ(ok, c.length >= 0) << error;
    if (ok) {
      EXPECT_FLOAT_EQ(clip.length(), c.length);
      EXPECT_FALSE(clip.isTone());
    } else {
      // A refusal has to come with a reason.
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace reach

#include <fstream>

#include "engine/content/content_library.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

// A 16-bit mono PCM WAV of `frames` silent frames at `rate`.
void WriteWav(const std::filesystem::path& path, int rate, int frames) {
  std::ofstream f(path, std::ios::binary);
  // Writes the value as it lies in memory, so the file is right only on a little-endian machine.
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t data_bytes = static_cast<uint32_t>(frames) * 2;
  f.write("RIFF", 4);
  // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the data
  // header make 36.
  u32(36 + data_bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(rate));
  // Bytes per second: a mono 16-bit frame takes 2 bytes.
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(data_bytes);
  const std::vector<char> zeros(data_bytes, 0);
  f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

TEST(AudioClipContent, AClipAssetReadsItsWavFileWhenLoaded) {
  CaptureLog log;
  testing::TempDir dir;
  const auto content = dir.path() / "content";
  std::filesystem::create_directories(content / "assets" / "sounds");
  std::ofstream(content / "build.yaml") << "scenes: []\n";
  std::ofstream(content / "assets" / "sounds" / "drone.yaml")
      << "type: AudioClip\nfields: {file: sounds/drone.wav}\n";
  std::ofstream(content / "assets" / "sounds" / "missing.yaml")
      << "type: AudioClip\nfields: {file: sounds/nowhere.wav}\n";
  // 12000 frames at 8000 per second make the 1.5 s expected below. The other asset's file is
  // deliberately not written.
  WriteWav(content / "assets" / "sounds" / "drone.wav", 8000, 12000);
  std::vector<ContentError> errors;
  auto library = ContentLibrary::Open(content, errors);
  ASSERT_TRUE(library);
  auto* drone = library->Asset<AudioClip>("sounds/drone");
  ASSERT_NE(drone, nullptr);
  EXPECT_FLOAT_EQ(drone->length(), 1.5f);
  // Nothing is logged yet although the broken asset lies in the same folder, so its file is first
  // tried when that asset is asked for.
  EXPECT_TRUE(log.lines().empty());

  auto* missing = library->Asset<AudioClip>("sounds/missing");
  // A missing sound file still yields a usable clip of length 0, so references to it are not null.
  ASSERT_NE(missing, nullptr);
  EXPECT_FLOAT_EQ(missing->length(), 0.0f) << "plays nothing";
  ASSERT_EQ(log.lines().size(), 1u);
  // The message names the asset that holds the bad reference, which is the file to edit.
  EXPECT_NE(log.lines()[0].text.find("content/assets/sounds/missing.yaml"), std::string::npos);
}

}  // namespace
}  // namespace reach
