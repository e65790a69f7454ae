// Voices in game time, and the audio source component that starts them.

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"

namespace reach {
namespace {

// Frame times are sums of float deltas; a clip that has just run its length
// must not sound one frame longer.
constexpr double kTimeSlack = 1e-6;

}  // namespace

// `backend_` is never null: it starts out silent and SetBackend replaces null with a silent one,
// so the other methods call it unchecked.
AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {
  voices_.reserve(32);  // a level's sounds at once: playing one allocates nothing
}
AudioSystem::~AudioSystem() = default;

// A voice stays on the clock it started on, because `start` only means something measured against
// that same clock.
double AudioSystem::Now(const Voice& v) const {
  return v.realtime ? world().time().realtime : world().time().time;
}

// A 0.5 s clip started at 2.0 has ended at 2.4999995, as the slack lifts the elapsed time past its
// length. A looping voice never ends by itself.
bool AudioSystem::Ended(const Voice& v) const {
  return !v.loop && Now(v) - v.start + kTimeSlack >= v.length;
}

// The owner may be a component or a game object. One that resolves to neither counts as part of
// the game, so its voice is held during a pause.
bool AudioSystem::OwnerRunsWhilePaused(ObjectHandle owner) const {
  const Object* o = Object::Resolve(owner);
  if (const auto* c = dynamic_cast<const Component*>(o))
    return world().RunsWhilePaused(c->gameObject());
  if (const auto* go = dynamic_cast<const GameObject*>(o)) return world().RunsWhilePaused(*go);
  return false;
}

// The pointer goes into `voices_`, so it must not be kept across a Play, Stop or EndFrame, which
// can move or erase entries.
const AudioSystem::Voice* AudioSystem::Find(AudioVoiceId id) const {
  if (id == 0) return nullptr;
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

AudioSystem::Voice* AudioSystem::Find(AudioVoiceId id) {
  return const_cast<Voice*>(static_cast<const AudioSystem*>(this)->Find(id));
}

// Voices keep their ids and their `start`, so handles held by sources stay valid and the end times
// do not shift. A voice whose clip is gone is not started on the new backend but still runs out
// its copied length.
void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  for (const Voice& v : voices_) backend_->Stop(v.id);
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
  for (Voice& v : voices_)
    if (const AudioClip* clip = v.clip.get()) {
      backend_->Start(v.id, *clip, Mixed(v), v.loop);
      backend_->SetPan(v.id, v.placed.pan);
      if (v.paused) backend_->SetPaused(v.id, true);
    }
}

// A looping voice at volume 0.8 with gain 0.5, master 1 and music 0.5 plays at 0.2; a non-looping
// one takes the effects volume instead of music.
float AudioSystem::Mixed(const Voice& v) const {
  return v.volume * v.placed.gain * master_volume_ * (v.loop ? music_volume_ : effects_volume_);
}

// The backend only knows the last volume it was told, so each voice is sent its new product at
// once.
void AudioSystem::SetMix(float master, float music, float effects) {
  master_volume_ = std::clamp(master, 0.0f, 1.0f);
  music_volume_ = std::clamp(music, 0.0f, 1.0f);
  effects_volume_ = std::clamp(effects, 0.0f, 1.0f);
  for (const Voice& v : voices_) backend_->SetVolume(v.id, Mixed(v));
}

AudioVoiceId AudioSystem::Play(const AudioClip& clip, float volume, bool loop, ObjectHandle owner) {
  const double length = clip.length();
  if (length <= 0) return 0;
  const AudioVoiceId id = next_id_++;
  // A game sound asked for during a pause waits for the resume; a UI one plays.
  const bool paused = world().paused();
  // Decided once, at the start: the voice stays on real time even after the pause has ended.
  const bool realtime = paused && OwnerRunsWhilePaused(owner);
  voices_.push_back(Voice{id, owner, Ref<const AudioClip>(clip), 0, length, volume, loop,
                          Placement{}, realtime, paused && !realtime});
  // Now picks the clock from the voice's `realtime` flag, so the start can only be filled in once
  // the voice exists.
  voices_.back().start = Now(voices_.back());
  backend_->Start(id, clip, Mixed(voices_.back()), loop);
  if (voices_.back().paused) backend_->SetPaused(id, true);
  // Placed from the first sample on, not a frame late.
  Place(voices_.back());
  return id;
}

// An unknown id is ignored, which lets a source pass 0 or the id of a voice that EndFrame has
// already retired.
void AudioSystem::Stop(AudioVoiceId id) {
  auto it =
      std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  backend_->Stop(id);
  voices_.erase(it);
}

// Matching by owner also reaches one-shots, whose ids AudioSource does not keep.
void AudioSystem::StopAll(ObjectHandle owner) {
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.owner != owner) return false;
    backend_->Stop(v.id);
    return true;
  });
}

// An ended voice stays in the list until the next EndFrame, so being found is not enough.
bool AudioSystem::IsPlaying(AudioVoiceId id) const {
  const Voice* v = Find(id);
  return v && !Ended(*v);
}

// Five seconds into a looping 2 s clip this gives 1, the place within the current pass.
float AudioSystem::PlaybackTime(AudioVoiceId id) const {
  const Voice* v = Find(id);
  if (!v || Ended(*v)) return 0;
  const double elapsed = Now(*v) - v->start;
  return static_cast<float>(v->loop ? std::fmod(elapsed, v->length) : elapsed);
}

void AudioSystem::SetVolume(AudioVoiceId id, float volume) {
  if (Voice* v = Find(id)) {
    v->volume = volume;
    backend_->SetVolume(id, Mixed(*v));
  }
}

void AudioSystem::SetLoop(AudioVoiceId id, bool loop) {
  Voice* v = Find(id);
  if (!v || v->loop == loop) return;
  if (!loop) {
    // Restart the clock at the current pass, so that pass plays out.
    const double passes = std::floor((Now(*v) - v->start) / v->length);
    // With a 2 s clip started at 10 and now at 15, two passes are done: the start moves to 14 and
    // the voice ends at 16. Play refuses clips of no length, so the division is defined.
    v->start += passes * v->length;
  }
  v->loop = loop;
  backend_->SetLoop(id, loop);
  backend_->SetVolume(id, Mixed(*v));  // music and effects have volumes of their own
}

int AudioSystem::PlayingCount(ObjectHandle owner) const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return (owner.IsNull() || v.owner == owner) && !Ended(v);
  }));
}

// Ended voices go first, so that only living ones are paused or placed. The backend hears of a
// pause only when a voice's state changes, and placing runs every frame because sources and the
// camera may move.
void AudioSystem::EndFrame() {
  std::erase_if(voices_, [&](const Voice& v) {
    if (!Ended(v)) return false;
    backend_->Stop(v.id);
    return true;
  });
  const bool paused = world().paused();
  for (Voice& v : voices_)
    if (const bool hold = paused && !v.realtime; hold != v.paused) {
      v.paused = hold;
      backend_->SetPaused(v.id, hold);
    }
  for (Voice& v : voices_) Place(v);
}

// Null means there is no camera to hear from, and PlacementOf then leaves even 3D sources flat.
const Transform* AudioSystem::Listener() const {
  const Transform* t = listener_.get();
  if (t && t->gameObject().activeInHierarchy()) return t;
  listener_ = {};
  // Only when the listener is gone, and then twice a second at most: the
  // search walks the scene and allocates.
  const double now = world().time().realtime;
  if (now < next_listener_search_) return nullptr;
  for (GameObject* go : world().FindGameObjectsWithTag("MainCamera"))
    if (const Camera* c = go->GetComponent<Camera>(); c && c->enabled()) {
      listener_ = Ref<Transform>(&go->transform());
      return &go->transform();
    }
  // Only a failed search sets the wait, so when a listener is lost the next call searches at once.
  next_listener_search_ = now + 0.5;
  return nullptr;
}

AudioSystem::Placement AudioSystem::PlacementOf(const AudioSource& source) const {
  Placement p;
  const float blend = std::clamp(source.spatialBlend(), 0.0f, 1.0f);
  const Transform* ear = blend > 0 ? Listener() : nullptr;
  if (!ear) return p;
  const Vector3 to = source.transform().position() - ear->position();
  const float d = glm::length(to);
  // The two floors keep `near` above zero and `far` beyond it, so neither division below can be by
  // zero.
  const float near = std::max(source.minDistance(), 0.01f);
  const float far = std::max(source.maxDistance(), near + 0.01f);
  // Inverse distance, as sound falls off, brought down to silence at `far`.
  float gain = near / std::max(d, near);
  // The fade covers the last quarter of the range: with distances 1 and 30 it starts at 22.75 m.
  // At 2 m the gain is 0.5; at 26 m it is 1/26 times about 0.55.
  gain *= std::clamp((far - d) / (far - near) * 4, 0.0f, 1.0f);
  // A source at the listener's own position has no direction, so it stays centred.
  const float side = d > 1e-4f ? glm::dot(to / d, ear->right()) : 0;
  // Blends from flat towards the 3D gain: a gain of 0.5 at blend 0.5 gives 0.75.
  p.gain = 1 + (gain - 1) * blend;
  p.pan = side * 0.8f * blend;  // never quite one ear only
  return p;
}

void AudioSystem::Place(Voice& v) {
  const auto* source = dynamic_cast<const AudioSource*>(Object::Resolve(v.owner));
  const Placement p = source ? PlacementOf(*source) : Placement{};
  const bool louder_or_softer = std::abs(p.gain - v.placed.gain) > 1e-3f;
  if (std::abs(p.pan - v.placed.pan) > 1e-3f) backend_->SetPan(v.id, p.pan);
  // Must come before SetVolume, since Mixed reads the gain from `placed`.
  v.placed = p;
  if (louder_or_softer) backend_->SetVolume(v.id, Mixed(v));
}

// ---- AudioSource ----

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip_);
  t.Field("playOnAwake", &AudioSource::play_on_awake_);
  t.Field("loop", &AudioSource::loop_);
  t.Field("volume", &AudioSource::volume_);
  t.Field("spatialBlend", &AudioSource::spatial_blend_);
  t.Field("minDistance", &AudioSource::min_distance_);
  t.Field("maxDistance", &AudioSource::max_distance_);
  t.Method("Play", &AudioSource::Play);
  t.Method("Stop", &AudioSource::Stop);
}

AudioSystem* AudioSource::System() const { return world().GetSystem<AudioSystem>(); }

// Stops only the main voice, so one-shots go on. With a null clip or one of no length, `voice_`
// stays 0 and the source's main clip is silent.
void AudioSource::Play() {
  AudioSystem* audio = System();
  if (!audio) return;
  audio->Stop(voice_);
  voice_ = 0;
  if (const AudioClip* c = clip_.get()) voice_ = audio->Play(*c, volume_, loop_, handle());
}

// The main voice needs no Stop of its own, as StopAll finds it by owner.
void AudioSource::Stop() {
  voice_ = 0;
  if (AudioSystem* audio = System()) audio->StopAll(handle());
}

bool AudioSource::isPlaying() const {
  const AudioSystem* audio = System();
  return audio && audio->IsPlaying(voice_);
}

float AudioSource::time() const {
  const AudioSystem* audio = System();
  return audio ? audio->PlaybackTime(voice_) : 0;
}

// The volume is fixed here: the voice id is dropped, so a later SetVolume on the source changes
// only the main clip. A source at 0.8 with scale 0.5 plays at 0.4.
void AudioSource::PlayOneShot(AudioClip* clip, float volume_scale) {
  AudioSystem* audio = System();
  if (!clip || !audio) return;
  audio->Play(*clip, std::clamp(volume_ * volume_scale, 0.0f, 1.0f), false, handle());
}

// Kept for the next Play and also passed to the current main voice, if there is one.
void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (AudioSystem* audio = System()) audio->SetLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (AudioSystem* audio = System()) audio->SetVolume(voice_, volume_);
}

void AudioSource::OnEnable() {
  if (play_on_awake_ && clip_) Play();
}

// Going through Stop cuts off one-shots as well as the main clip.
void AudioSource::OnDisable() { Stop(); }

}  // namespace reach
