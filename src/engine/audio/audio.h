#pragma once
// Audio: clips (WAV files from content, or tones made in code) played by
// audio sources on game objects. What plays, and until when, is kept by the
// engine in game time, so it is exact and the same headless and in the
// window; a backend only makes the sound (silent by default, SDL2 in the
// window).
//
//   drone->Play();            // loops if the source's loop flag is set
//   drone->isPlaying();       // false once a non-looping clip has run its length
//   source->PlayOneShot(jump_clip.get());  // on top; the main clip is untouched

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world_system.h"

namespace reach {

class AudioSource;
class Transform;

// A sound asset. Content sets either `file` (a WAV file, relative to
// content/assets; the loader calls LoadWav for its length) or a tone's
// `frequency` and `seconds`.
class AudioClip final : public Object {
 public:
  static void Reflect(TypeBuilder<AudioClip>& t);

  // A sine tone of `frequency` Hz lasting `seconds`.
  static std::unique_ptr<AudioClip> Tone(float frequency, float seconds);

  // Reads the format and length from a WAV file's header (PCM or float
  // samples). False, with the reason in `error`, when the file can't be used.
  bool LoadWav(const std::filesystem::path& path, std::string* error = nullptr);
  // After content set the fields: reads `file` (relative to the assets
  // directory) when there is one.
  bool ReadFile(const std::filesystem::path& assets_dir, std::string& error);

  // Seconds; 0 for a file clip whose WAV has not been read.
  float length() const;
  bool isTone() const { return file_.empty() && loaded_path_.empty(); }
  const std::string& file() const { return file_; }  // as written in content
  const std::filesystem::path& loadedPath() const { return loaded_path_; }
  float frequency() const { return frequency_; }
  int sampleRate() const { return sample_rate_; }  // of the WAV; 0 for a tone
  int channels() const { return channels_; }
  int bitsPerSample() const { return bits_per_sample_; }

 private:
  std::string file_;
  float frequency_ = 440;
  float seconds_ = 1;
  std::filesystem::path loaded_path_;
  int sample_rate_ = 0;
  int channels_ = 0;
  int bits_per_sample_ = 0;
  int64_t frames_ = 0;
};

using AudioVoiceId = uint32_t;  // 0 is no voice

// Makes the sound of the voices the engine plays. A voice plays a clip from its
// start until Stop; a backend must not keep the clip beyond Start (copy what it
// needs), as the asset may go away while the sound plays.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Start(AudioVoiceId voice, const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(AudioVoiceId voice) = 0;
  virtual void SetVolume(AudioVoiceId voice, float volume) = 0;
  virtual void SetLoop(AudioVoiceId voice, bool loop) = 0;
  // -1 all left .. 0 centre .. 1 all right; voices start centred.
  virtual void SetPan(AudioVoiceId /*voice*/, float /*pan*/) {}
  // A paused voice holds its place and goes on from there when resumed.
  virtual void SetPaused(AudioVoiceId /*voice*/, bool /*paused*/) {}
};

// Headless: no sound at all.
class SilentAudioBackend final : public AudioBackend {
 public:
  void Start(AudioVoiceId, const AudioClip&, float, bool) override {}
  void Stop(AudioVoiceId) override {}
  void SetVolume(AudioVoiceId, float) override {}
  void SetLoop(AudioVoiceId, bool) override {}
};

// The voices of a World. A non-looping voice ends when its clip's length of
// game time has passed since it started. While the world is paused the
// game's voices hold still; voices of objects that run while paused (the
// UI's clicks) play on, on real time.
class AudioSystem final : public WorldSystem {
 public:
  AudioSystem();
  ~AudioSystem() override;

  // Null restores the silent backend. Voices already playing restart on the new one.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  // 0 (nothing plays) for a clip of no length.
  AudioVoiceId Play(const AudioClip& clip, float volume, bool loop, ObjectHandle owner);
  void Stop(AudioVoiceId voice);
  void StopAll(ObjectHandle owner);
  bool IsPlaying(AudioVoiceId voice) const;
  // Seconds into the voice's clip; 0 when it is not playing.
  float PlaybackTime(AudioVoiceId voice) const;
  void SetVolume(AudioVoiceId voice, float volume);
  // Turning looping off lets the current pass finish.
  void SetLoop(AudioVoiceId voice, bool loop);
  // The player's volumes, each 0..1: every voice is scaled by `master`, and
  // looping ones (music, ambience) by `music`, the others (effects) by `effects`.
  void SetMix(float master, float music, float effects);
  // Voices sounding now, of one owner (any when null).
  int PlayingCount(ObjectHandle owner = {}) const;

  // Retires voices that have ended; pauses or resumes the game's voices as
  // the world is; places the rest around the listener.
  void EndFrame() override;

  // The volume factor and pan a voice of `source` gets heard from the main
  // camera: 1 and centred for 2D sources; by distance and side for 3D ones.
  struct Placement {
    float gain = 1;
    float pan = 0;
  };
  Placement PlacementOf(const AudioSource& source) const;

 private:
  struct Voice {
    AudioVoiceId id;
    ObjectHandle owner;
    Ref<const AudioClip> clip;  // for restarts on a new backend
    double start;
    double length;
    float volume;
    bool loop;
    Placement placed;  // as last told to the backend
    bool realtime;     // started by the UI during a pause: its clock is real time
    bool paused;       // as last told to the backend
  };
  bool OwnerRunsWhilePaused(ObjectHandle owner) const;
  double Now(const Voice& v) const;
  void Place(Voice& v);
  const Transform* Listener() const;
  float Mixed(const Voice& v) const;  // the volume the backend plays
  bool Ended(const Voice& v) const;
  const Voice* Find(AudioVoiceId id) const;
  Voice* Find(AudioVoiceId id);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  AudioVoiceId next_id_ = 1;
  mutable Ref<Transform> listener_;          // the main camera's, found again when gone
  mutable double next_listener_search_ = 0;  // realtime; while there is none
  float master_volume_ = 1, music_volume_ = 1, effects_volume_ = 1;
};

// Plays clips from a game object: one main clip (Play / Stop / isPlaying,
// optionally looping) and any number of one-shots on top of it.
class AudioSource final : public Component {
 public:
  static void Reflect(TypeBuilder<AudioSource>& t);

  // Starts the main clip from its beginning (restarting it if playing).
  void Play();
  // Silences the source: the main clip and its one-shots.
  void Stop();
  // The main clip only; one-shots don't count.
  bool isPlaying() const;
  // Seconds into the main clip; 0 when it is not playing.
  float time() const;
  // Plays `clip` once at volume × volume_scale without touching the main
  // clip or its playback. Null plays nothing.
  void PlayOneShot(AudioClip* clip, float volume_scale = 1);

  AudioClip* clip() const { return clip_.get(); }
  // Takes effect at the next Play; what plays goes on.
  void SetClip(AudioClip* clip) { clip_ = clip; }
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  bool playOnAwake() const { return play_on_awake_; }
  void SetPlayOnAwake(bool play) { play_on_awake_ = play; }
  // 0 plays flat (music, UI); 1 is heard from where the object is: quieter
  // with distance from the main camera, and to the side it is on.
  float spatialBlend() const { return spatial_blend_; }
  void SetSpatialBlend(float blend) { spatial_blend_ = blend; }
  // Full volume within minDistance metres; silent beyond maxDistance.
  float minDistance() const { return min_distance_; }
  float maxDistance() const { return max_distance_; }
  void SetDistances(float min_distance, float max_distance) {
    min_distance_ = min_distance;
    max_distance_ = max_distance;
  }

  // Plays the main clip whenever the source becomes enabled, if playOnAwake.
  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioSystem* System() const;

  Ref<AudioClip> clip_;
  bool play_on_awake_ = true;
  bool loop_ = false;
  float volume_ = 1;
  float spatial_blend_ = 0;
  float min_distance_ = 1;
  float max_distance_ = 30;
  AudioVoiceId voice_ = 0;
};

}  // namespace reach
