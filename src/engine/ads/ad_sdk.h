#pragma once
// The ad mediation SDK: set the key, initialise, then per full-screen format
// load / ask ready / show adverts, and create / show / hide banners and
// medium rectangles (MRec). This build simulates the network (see
// docs/ad-network.md): each ad unit fills with a configured rate after a
// configured latency, decided by a seeded generator, so a run repeats exactly.
//
//   AdSdk& sdk = *world.GetSystem<AdSdk>();
//   sdk.interstitial().loaded.AddListener(*this, [](const std::string&, const AdInfo&) {...});
//   sdk.interstitial().Load(unit);
//
// No event is raised inside the call that causes it: events are queued and
// delivered on the main thread at step 5 of a frame (after timed calls), in
// the first frame whose time has reached theirs; events queued while others
// are delivered wait for the next frame. The SDK lives in the World, so it and
// its listeners outlast scene loads. The key and the ad unit identifiers are
// never written to the log.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/world_system.h"

namespace reach {

enum class AdFormat : uint8_t {
  Interstitial,
  Rewarded,
  RewardedInterstitial,
  AppOpen,
  Banner,
  MRec
};
inline constexpr int kAdFormatCount = 6;
// For engine log lines: "interstitial", "rewarded", "rewarded interstitial", "app-open",
// "banner", "MRec".
std::string_view AdFormatName(AdFormat format);
// Setting names: "interstitial", "rewarded", "rewarded_interstitial", "app_open", "banner", "mrec".
std::string_view AdFormatKey(AdFormat format);

// Error codes of the SDK; the game logs only their names.
enum class AdErrorCode : uint8_t {
  Unspecified,
  NoFill,
  AdLoadFailed,
  AdDisplayFailed,
  NetworkError,
  NetworkTimeout,
  NoNetwork,
  FullscreenAdAlreadyShowing,
  FullscreenAdNotReady,
  InvalidAdUnitId,
};
std::string_view AdErrorCodeName(AdErrorCode code);  // "NoFill"
std::optional<AdErrorCode> AdErrorCodeFromName(std::string_view name);

// True for exactly 16 lowercase hexadecimal digits, the form of a real ad
// unit identifier; loads of any other identifier fail with InvalidAdUnitId.
bool IsValidAdUnitId(std::string_view ad_unit_id);

struct AdError {
  AdErrorCode code = AdErrorCode::Unspecified;
  std::string message;
};

struct AdInfo {
  AdFormat format = AdFormat::Interstitial;
  std::string network_name;
  std::string placement;    // as given to Show; empty when none
  std::string custom_data;  // as given to Show; empty when none
  double revenue = 0;       // per impression, in dollars
};

struct AdReward {
  std::string label;
  int amount = 0;
};

enum class AdViewPosition : uint8_t {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
};

// --- simulated network settings ---

// How the network answers one ad unit.
struct AdUnitBehaviour {
  float fill_rate = 1;                           // chance that a load fills, 0..1
  float load_latency = 0.5f;                     // seconds from a load request to its answer
  AdErrorCode load_error = AdErrorCode::NoFill;  // reported when a load does not fill
  bool display_fails = false;                    // a ready ad fails to display (AdDisplayFailed)
};

// Per-unit changes on top of the unit's format; unset fields keep the format's.
struct AdUnitOverride {
  std::string ad_unit_id;
  std::optional<float> fill_rate = std::nullopt;
  std::optional<float> load_latency = std::nullopt;
  std::optional<AdErrorCode> load_error = std::nullopt;
  std::optional<bool> display_fails = std::nullopt;
};

struct AdNetworkConfig {
  static constexpr uint64_t kDefaultSeed = 20240607;

  uint64_t seed = kDefaultSeed;
  float init_latency = 0;  // seconds from Initialize to the initialised event
  // Seconds a displayed full-screen ad stays before it closes by itself:
  // 0 at the next frame after it was displayed, < 0 never (only
  // CloseShownAd closes it, as the window's close button does).
  float auto_close_seconds = 0;
  double revenue = 0.001;  // reported with every impression

  AdUnitBehaviour defaults;
  std::array<std::optional<AdUnitBehaviour>, kAdFormatCount> per_format;  // replaces defaults
  std::vector<AdUnitOverride> per_unit;

  AdUnitBehaviour BehaviourOf(AdFormat format, std::string_view ad_unit_id) const;
};

// A deployment setting by key ("ads.fill_rate"); empty when not set.
using AdSettingLookup = std::function<std::optional<std::string>(std::string_view key)>;

// Reads the network's settings (keys in docs/ad-network.md). Per-unit keys are
// looked up for the identifiers given. A value that does not parse is skipped
// with a message in `errors`, or an engine error line when `errors` is null;
// messages never contain an identifier.
AdNetworkConfig ReadAdNetworkConfig(const AdSettingLookup& lookup,
                                    std::span<const std::string> ad_unit_ids = {},
                                    std::vector<std::string>* errors = nullptr);
// The keys of one ad unit ("ads.<id>.fill_rate" ...); empty when none is set.
std::optional<AdUnitOverride> ReadAdUnitOverride(const AdSettingLookup& lookup,
                                                 std::string_view ad_unit_id,
                                                 std::vector<std::string>* errors = nullptr);

// --- the SDK ---

class AdSdk;

// Interstitial, rewarded, rewarded-interstitial and app-open adverts. A unit
// holds at most one ready ad; showing it uses it up.
class FullscreenAds {
 public:
  FullscreenAds(const FullscreenAds&) = delete;
  FullscreenAds& operator=(const FullscreenAds&) = delete;

  // Answered by one loaded or load_failed event. A unit already loading
  // answers once for all its requests; a unit with a ready ad answers loaded
  // again at once, without a new request to the network.
  void Load(std::string_view ad_unit_id);
  bool IsReady(std::string_view ad_unit_id) const;
  // A ready ad: displayed, then revenue_paid; it stays shown until closed
  // (hidden, after reward_received for the rewarded kinds). Not ready, or
  // another full-screen ad showing: display_failed.
  void Show(std::string_view ad_unit_id, std::string_view placement = {},
            std::string_view custom_data = {});
  AdFormat format() const { return format_; }

  EventList<const std::string&, const AdInfo&> loaded;
  EventList<const std::string&, const AdError&> load_failed;
  EventList<const std::string&, const AdInfo&> displayed;
  EventList<const std::string&, const AdError&, const AdInfo&> display_failed;
  EventList<const std::string&, const AdInfo&> clicked;
  EventList<const std::string&, const AdInfo&> revenue_paid;
  EventList<const std::string&, const AdReward&, const AdInfo&> reward_received;  // rewarded kinds
  EventList<const std::string&, const AdInfo&> hidden;

 private:
  friend class AdSdk;
  FullscreenAds(AdSdk& sdk, AdFormat format) : sdk_(sdk), format_(format) {}
  AdSdk& sdk_;
  AdFormat format_;
};

// What a banner or MRec shows, for the window and tests.
struct AdViewState {
  std::string ad_unit_id;
  AdViewPosition position = AdViewPosition::TopCenter;
  Color background{0, 0, 0, 0};
  bool visible = false;  // Show called, Hide not since
  bool loaded = false;   // holds an ad
  bool showing() const { return visible && loaded; }
};

// Banners and medium rectangles: views at a screen position that load when created.
class AdViews {
 public:
  AdViews(const AdViews&) = delete;
  AdViews& operator=(const AdViews&) = delete;

  // Creates the view hidden and loads it. Creating an existing unit moves it
  // and loads a new ad; visibility and colour stay.
  void Create(std::string_view ad_unit_id, AdViewPosition position);
  void SetBackgroundColor(std::string_view ad_unit_id, Color color);
  void Show(std::string_view ad_unit_id);
  void Hide(std::string_view ad_unit_id);

  // Null for a unit never created.
  const AdViewState* Find(std::string_view ad_unit_id) const;
  const std::vector<AdViewState>& views() const { return views_; }
  // The player taps a showing view: clicked. False when it isn't showing.
  bool Click(std::string_view ad_unit_id);
  AdFormat format() const { return format_; }

  EventList<const std::string&, const AdInfo&> loaded;
  EventList<const std::string&, const AdError&> load_failed;
  EventList<const std::string&, const AdInfo&> clicked;
  // Once per loaded ad, when it is first showing.
  EventList<const std::string&, const AdInfo&> revenue_paid;

 private:
  friend class AdSdk;
  AdViews(AdSdk& sdk, AdFormat format) : sdk_(sdk), format_(format) {}
  AdViewState* FindMutable(std::string_view ad_unit_id);

  AdSdk& sdk_;
  AdFormat format_;
  std::vector<AdViewState> views_;
};

// The full-screen ad being shown.
struct ShownAd {
  AdFormat format = AdFormat::Interstitial;
  std::string ad_unit_id;
  AdInfo info;
  double shown_at = 0;     // game time of Show
  bool displayed = false;  // the displayed event has been delivered
  uint64_t displayed_frame = 0;
  double displayed_at = 0;
};

class AdSdk final : public WorldSystem {
 public:
  AdSdk();
  ~AdSdk() override;
  AdSdk(const AdSdk&) = delete;
  AdSdk& operator=(const AdSdk&) = delete;

  // Replaces the network's settings and restarts its generator from their
  // seed. Without it, the settings are read from the world's deployment
  // settings when first needed, and each unit's keys when it is first used.
  void Configure(AdNetworkConfig config);
  const AdNetworkConfig& config() const { return config_; }
  // Wins over any settings (the window passes -1: the player closes ads).
  void SetAutoCloseSeconds(float seconds);

  // Kept for the network, never logged.
  void SetSdkKey(std::string_view sdk_key);
  bool hasSdkKey() const { return !sdk_key_.empty(); }
  // Answered by `initialized` after init_latency; calls while that is under
  // way share its answer, a call after it answers again. Loads requested
  // before then wait for it.
  void Initialize();
  bool IsInitialized() const { return initialized_; }
  EventList<> initialized;

  FullscreenAds& interstitial() { return fullscreen_[0]; }
  FullscreenAds& rewarded() { return fullscreen_[1]; }
  FullscreenAds& rewardedInterstitial() { return fullscreen_[2]; }
  FullscreenAds& appOpen() { return fullscreen_[3]; }
  FullscreenAds& fullscreen(AdFormat format);  // one of the four above
  AdViews& banner() { return views_[0]; }
  AdViews& mrec() { return views_[1]; }

  // --- what is shown (the window's overlays, tests) ---
  // The full-screen ad on screen; null when none.
  const ShownAd* ShownFullscreen() const { return shown_ ? &*shown_ : nullptr; }
  // The player closes the shown ad: reward_received (rewarded kinds), then
  // hidden. False when none is shown.
  bool CloseShownAd();
  // The player taps the shown ad: clicked. False when none is shown.
  bool ClickShownAd();
  // Requests and events not yet answered or delivered.
  int pendingCount() const;

  void AfterUpdate(float dt) override;

 private:
  friend class FullscreenAds;
  friend class AdViews;
  struct Pending;
  struct Unit;

  void EnsureConfigured();
  double Now() const;
  void Enqueue(Pending pending);
  void LoadFullscreen(AdFormat format, std::string_view ad_unit_id);
  void ShowFullscreen(AdFormat format, std::string_view ad_unit_id, std::string_view placement,
                      std::string_view custom_data);
  // Answers a unit's load after its latency (or at once for a malformed id).
  void RequestFill(Unit& unit);
  void CreateView(AdFormat format, std::string_view ad_unit_id);
  void ShowView(AdFormat format, std::string_view ad_unit_id, bool visible);
  bool ClickView(AdFormat format, std::string_view ad_unit_id);
  void Close();
  void Deliver(Pending& pending);
  void DeliverFill(const Pending& pending);
  void Raise(const Pending& pending);
  Unit& UnitFor(AdFormat format, std::string_view ad_unit_id);
  Unit* FindUnit(AdFormat format, std::string_view ad_unit_id);
  const Unit* FindUnit(AdFormat format, std::string_view ad_unit_id) const;
  AdInfo MakeInfo(AdFormat format) const;
  double NextRandom();

  AdNetworkConfig config_;
  bool configured_ = false;
  bool units_from_deploy_ = false;  // read each new unit's keys
  std::optional<float> auto_close_override_;
  RandomSource rng_;  // its own stream, so the game's draws don't move the adverts'
  std::string sdk_key_;
  bool initialized_ = false;
  bool initializing_ = false;
  std::array<FullscreenAds, 4> fullscreen_;
  std::array<AdViews, 2> views_;
  std::vector<Unit> units_;
  std::optional<ShownAd> shown_;
  std::vector<Pending> queue_;
  std::vector<Pending> due_;  // scratch of the delivery step
  uint64_t next_order_ = 0;
  std::array<bool, kAdFormatCount> invalid_reported_{};
};

}  // namespace reach
