// The simulated ad network behind AdSdk: requests and events wait in one
// queue ordered by due time and are answered at step 5 of the frame.

#include <algorithm>
#include <limits>
#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace reach {
namespace {

// Frame times are sums of float deltas; a request due "now" must not slip a frame.
constexpr double kTimeSlack = 1e-6;
constexpr std::string_view kNetworkName = "Simulated";

// Decides whether closing an ad queues a reward before the hidden event.
bool IsRewardedKind(AdFormat f) {
  return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
}

// Splits the two families: view formats raise their events on AdViews, the rest on FullscreenAds.
bool IsViewFormat(AdFormat f) { return f == AdFormat::Banner || f == AdFormat::MRec; }

}  // namespace

enum class AdEvent : uint8_t {
  Loaded,
  LoadFailed,
  Displayed,
  DisplayFailed,
  Clicked,
  RevenuePaid,
  RewardReceived,
  Hidden,
};

// One entry of the queue. InitDone and FillDone are the network's answers and change the SDK's
// state when delivered. Event passes a single event on to listeners, and a Displayed one also
// starts the auto-close clock of the shown ad.
struct AdSdk::Pending {
  enum class Kind : uint8_t { InitDone, FillDone, Event };
  Kind kind = Kind::Event;
  AdEvent event = AdEvent::Loaded;
  AdFormat format = AdFormat::Interstitial;
  double due = 0;
  // Breaks ties between equal due times, so events queued in one frame arrive in the order they
  // were queued.
  uint64_t order = 0;
  // A fill requested before the SDK was initialised: due once it is, after `latency`.
  bool waits_for_init = false;
  float latency = 0;
  bool filled = false;
  // The unit's serial at the time of the request, compared again when the answer arrives.
  uint32_t serial = 0;
  std::string ad_unit_id;
  AdError error;
  AdInfo info;
  // Marks an entry already moved to due_, so the queue can be purged in one pass.
  bool taken = false;
};

// Load state of one identifier in one format. The same identifier used in two formats has two
// units, each with its own state.
struct AdSdk::Unit {
  // A request moves a unit to Loading, and the answer to Ready or back to Idle. Showing a
  // full-screen ad returns it to Idle; a view stays Ready until it is created again.
  enum class State : uint8_t { Idle, Loading, Ready };
  AdFormat format;
  std::string id;
  State state = State::Idle;
  uint32_t serial = 0;               // the current load; older answers are dropped (views)
  bool impression_reported = false;  // views: revenue paid for the current ad
};

AdSdk::AdSdk()
    : fullscreen_{FullscreenAds(*this, AdFormat::Interstitial),
                  FullscreenAds(*this, AdFormat::Rewarded),
                  FullscreenAds(*this, AdFormat::RewardedInterstitial),
                  FullscreenAds(*this, AdFormat::AppOpen)},
      views_{AdViews(*this, AdFormat::Banner), AdViews(*this, AdFormat::MRec)} {
  // Seeds from the built-in default; Configure seeds again once real settings arrive.
  rng_.Seed(config_.seed);
}

AdSdk::~AdSdk() = default;

// Entries already taken for delivery in the current frame no longer count.
int AdSdk::pendingCount() const { return static_cast<int>(queue_.size()); }

void AdSdk::Configure(AdNetworkConfig config) {
  config_ = std::move(config);
  // Applied again on each Configure, because the new config has just overwritten the value.
  if (auto_close_override_) config_.auto_close_seconds = *auto_close_override_;
  rng_.Seed(config_.seed);
  configured_ = true;
  // An explicit configuration is complete as given, so units first used later do not read
  // deployment keys.
  units_from_deploy_ = false;
}

// Stored twice: in config_ for immediate effect, and as the override that survives a later
// Configure.
void AdSdk::SetAutoCloseSeconds(float seconds) {
  auto_close_override_ = seconds;
  config_.auto_close_seconds = seconds;
}

void AdSdk::EnsureConfigured() {
  if (configured_) return;
  Configure(
      ReadAdNetworkConfig([this](std::string_view key) { return world().DeploySetting(key); }));
  // Must follow Configure, which clears the flag. No identifiers were passed to the reader above,
  // so UnitFor reads each unit's keys on first use.
  units_from_deploy_ = true;
}

void AdSdk::SetSdkKey(std::string_view sdk_key) { sdk_key_ = std::string(sdk_key); }

FullscreenAds& AdSdk::fullscreen(AdFormat format) {
  if (IsViewFormat(format)) Log::EngineError("ads: a banner or MREC has no fullscreen state");
  // A view format is reported and then clamped to index 3, so the caller still gets a valid
  // reference, the app-open one.
  return fullscreen_[std::min<size_t>(static_cast<size_t>(format), 3)];
}

double AdSdk::Now() const { return world().time().time; }

double AdSdk::NextRandom() { return rng_.Double01(); }

// Every request and event enters the queue here, which is what keeps the order numbers unique and
// rising.
void AdSdk::Enqueue(Pending pending) {
  pending.order = next_order_++;
  queue_.push_back(std::move(pending));
}

AdInfo AdSdk::MakeInfo(AdFormat format) const {
  AdInfo info;
  info.format = format;
  info.network_name = std::string(kNetworkName);
  info.revenue = config_.revenue;
  return info;
}

AdSdk::Unit* AdSdk::FindUnit(AdFormat format, std::string_view id) {
  for (Unit& u : units_)
    if (u.format == format && u.id == id) return &u;
  return nullptr;
}

const AdSdk::Unit* AdSdk::FindUnit(AdFormat format, std::string_view id) const {
  for (const Unit& u : units_)
    if (u.format == format && u.id == id) return &u;
  return nullptr;
}

// Finds or adds the unit. The reference points into units_ and is good only until another unit is
// added, so don't hold it across a call that may add one or run listeners.
AdSdk::Unit& AdSdk::UnitFor(AdFormat format, std::string_view id) {
  if (Unit* u = FindUnit(format, id)) return *u;
  EnsureConfigured();
  // A unit used by two formats has its keys read once.
  const bool known =
      std::any_of(units_.begin(), units_.end(), [&](const Unit& u) { return u.id == id; });
  if (units_from_deploy_ && !known) {
    auto lookup = [this](std::string_view key) { return world().DeploySetting(key); };
    // Without an error list, bad values go straight to the engine log. The override lands in
    // config_ before the unit's first request looks up its behaviour.
    if (auto o = ReadAdUnitOverride(lookup, id)) config_.per_unit.push_back(std::move(*o));
  }
  units_.push_back(Unit{format, std::string(id)});
  return units_.back();
}

// ---- initialisation ----

void AdSdk::Initialize() {
  EnsureConfigured();
  if (initializing_) return;  // the answer under way serves this call too
  if (!initialized_ && sdk_key_.empty()) Log::EngineInfo("ads: initialising without an SDK key");
  initializing_ = true;
  Pending p;
  p.kind = Pending::Kind::InitDone;
  // Once initialised, a repeated call skips the latency, but its answer still goes through the
  // queue.
  p.due = Now() + (initialized_ ? 0.0 : config_.init_latency);
  Enqueue(std::move(p));
}

// ---- loads ----

void AdSdk::RequestFill(Unit& unit) {
  // The outcome is decided here, at request time; the queue only delays the news of it.
  Pending p;
  p.kind = Pending::Kind::FillDone;
  p.format = unit.format;
  p.ad_unit_id = unit.id;
  p.serial = unit.serial;
  if (!IsValidAdUnitId(unit.id)) {
    // Refused before any request goes out: no latency, no draw.
    p.filled = false;
    p.error = {AdErrorCode::InvalidAdUnitId, "Ad unit identifier is not valid"};
    // Does not wait for initialisation, so this failure can arrive before the initialized event.
    p.due = Now();
    // Logged once per format, without the identifier; later bad loads still get their load_failed
    // event.
    if (!invalid_reported_[static_cast<size_t>(unit.format)]) {
      invalid_reported_[static_cast<size_t>(unit.format)] = true;
      Log::EngineError("ads: " + std::string(AdFormatName(unit.format)) +
                       ": ad unit identifier is not 16 lowercase hexadecimal digits; its loads "
                       "always fail");
    }
    Enqueue(std::move(p));
    return;
  }
  const AdUnitBehaviour b = config_.BehaviourOf(unit.format, unit.id);
  // One draw per valid request, whatever the rate, so changing a rate does not shift the draws of
  // later loads. At a fill rate of 0.25, a draw of 0.1 fills and 0.7 does not.
  p.filled = NextRandom() < b.fill_rate;
  if (!p.filled) p.error = {b.load_error, "No ad to show"};
  p.latency = b.load_latency;
  if (initialized_) {
    p.due = Now() + b.load_latency;
  } else {
    p.waits_for_init = true;
    // Infinity keeps the entry from ever falling due until the InitDone answer sets a real time.
    p.due = std::numeric_limits<double>::infinity();
  }
  Enqueue(std::move(p));
}

void AdSdk::LoadFullscreen(AdFormat format, std::string_view id) {
  Unit& unit = UnitFor(format, id);
  switch (unit.state) {
    // The request under way will answer this call too. Full-screen units keep one serial, so this
    // check is what prevents a second request.
    case Unit::State::Loading:
      return;
    case Unit::State::Ready: {
      Pending p;
      p.format = format;
      p.event = AdEvent::Loaded;
      p.ad_unit_id = unit.id;
      p.info = MakeInfo(format);
      p.due = Now();
      Enqueue(std::move(p));
      return;
    }
    case Unit::State::Idle:
      unit.state = Unit::State::Loading;
      RequestFill(unit);
      return;
  }
}

void AdSdk::DeliverFill(const Pending& p) {
  Unit* unit = FindUnit(p.format, p.ad_unit_id);
  // Creating a view twice gives its loads serials 1 and 2; when the answer to 1 arrives the unit
  // holds 2, so it is dropped and only the second counts.
  if (!unit || unit->serial != p.serial) return;  // a view re-created since
  // Updated before any listener runs, so a load_failed handler can call Load at once and find the
  // unit Idle.
  unit->state = p.filled ? Unit::State::Ready : Unit::State::Idle;
  unit->impression_reported = false;
  Pending answer;
  answer.format = p.format;
  answer.ad_unit_id = p.ad_unit_id;
  answer.info = MakeInfo(p.format);
  answer.error = p.error;
  answer.event = p.filled ? AdEvent::Loaded : AdEvent::LoadFailed;
  if (IsViewFormat(p.format)) {
    AdViews& views = p.format == AdFormat::Banner ? banner() : mrec();
    AdViewState* view = views.FindMutable(p.ad_unit_id);
    if (view) view->loaded = p.filled;
    // A view already on screen makes its impression as soon as it holds an ad.
    // Decided before raising: handlers may add units and move these.
    const bool pays = p.filled && view && view->visible;
    // Marked before the loaded event, so a handler that calls Show does not queue a second
    // payment.
    if (pays) unit->impression_reported = true;
    Raise(answer);
    if (pays) {
      // Raised directly after loaded, in the same frame, instead of going back through the queue.
      answer.event = AdEvent::RevenuePaid;
      Raise(answer);
    }
    return;
  }
  Raise(answer);
}

// ---- full-screen shows ----

void AdSdk::ShowFullscreen(AdFormat format, std::string_view id, std::string_view placement,
                           std::string_view custom_data) {
  Pending p;
  p.format = format;
  p.ad_unit_id = std::string(id);
  p.info = MakeInfo(format);
  p.info.placement = std::string(placement);
  p.info.custom_data = std::string(custom_data);
  p.due = Now();
  Unit* unit = FindUnit(format, id);
  const bool ready = unit && unit->state == Unit::State::Ready;
  // An ad refused because another is on screen stays Ready and can be shown later. That error also
  // takes precedence when the unit isn't ready either.
  if (!ready || shown_) {
    p.event = AdEvent::DisplayFailed;
    p.error = shown_ ? AdError{AdErrorCode::FullscreenAdAlreadyShowing, "Another ad is showing"}
                     : AdError{AdErrorCode::FullscreenAdNotReady, "No ad is ready"};
    Enqueue(std::move(p));
    return;
  }
  unit->state = Unit::State::Idle;  // the ad is used up either way
  if (config_.BehaviourOf(format, id).display_fails) {
    p.event = AdEvent::DisplayFailed;
    p.error = {AdErrorCode::AdDisplayFailed, "The ad failed to display"};
    Enqueue(std::move(p));
    return;
  }
  // Set at once and not when displayed is delivered, so a second Show in the same frame already
  // fails.
  shown_ = ShownAd{format, p.ad_unit_id, p.info, Now()};
  p.event = AdEvent::Displayed;
  // Passed by copy because the entry is reused for the payment, which gets the next order number
  // and so arrives after displayed.
  Enqueue(p);
  p.event = AdEvent::RevenuePaid;
  Enqueue(std::move(p));
}

bool AdSdk::CloseShownAd() {
  if (!shown_) return false;
  Close();
  return true;
}

// Requires a shown ad; both callers check first.
void AdSdk::Close() {
  Pending p;
  p.format = shown_->format;
  p.ad_unit_id = std::move(shown_->ad_unit_id);
  p.info = std::move(shown_->info);
  p.due = Now();
  // The screen is free from here on, before hidden is delivered, so another ready ad can be shown
  // right away. Its displayed event is queued behind this ad's hidden.
  shown_.reset();
  if (IsRewardedKind(p.format)) {
    p.event = AdEvent::RewardReceived;
    Enqueue(p);
  }
  p.event = AdEvent::Hidden;
  Enqueue(std::move(p));
}

bool AdSdk::ClickShownAd() {
  if (!shown_) return false;
  Pending p;
  p.format = shown_->format;
  p.event = AdEvent::Clicked;
  p.ad_unit_id = shown_->ad_unit_id;
  // Copied, not moved as in Close, because the ad stays on screen after a tap.
  p.info = shown_->info;
  p.due = Now();
  Enqueue(std::move(p));
  return true;
}

// ---- banners and MRecs ----

void AdSdk::CreateView(AdFormat format, std::string_view id) {
  Unit& unit = UnitFor(format, id);
  // Makes the answer to any earlier load of this view stale, so that a new request can go out even
  // while one is under way.
  ++unit.serial;
  unit.state = Unit::State::Loading;
  RequestFill(unit);
}

void AdSdk::ShowView(AdFormat format, std::string_view id, bool visible) {
  AdViews& views = format == AdFormat::Banner ? banner() : mrec();
  AdViewState* view = views.FindMutable(id);
  if (!view) {
    Log::EngineError("ads: " + std::string(AdFormatName(format)) + ": " +
                     (visible ? "Show" : "Hide") + " before Create");
    return;
  }
  view->visible = visible;
  Unit* unit = FindUnit(format, id);
  // Pays only when the view becomes visible with an ad not yet paid for. If the ad is still
  // loading, DeliverFill pays when it arrives; hiding and showing the same ad again pays nothing.
  if (!visible || !unit || unit->state != Unit::State::Ready || unit->impression_reported) return;
  unit->impression_reported = true;
  Pending p;
  p.format = format;
  p.event = AdEvent::RevenuePaid;
  p.ad_unit_id = unit->id;
  p.info = MakeInfo(format);
  p.due = Now();
  Enqueue(std::move(p));
}

bool AdSdk::ClickView(AdFormat format, std::string_view id) {
  AdViews& views = format == AdFormat::Banner ? banner() : mrec();
  const AdViewState* view = views.Find(id);
  if (!view || !view->showing()) return false;
  Pending p;
  p.format = format;
  p.event = AdEvent::Clicked;
  p.ad_unit_id = view->ad_unit_id;
  p.info = MakeInfo(format);
  p.due = Now();
  Enqueue(std::move(p));
  return true;
}

// ---- delivery (step 5) ----

void AdSdk::AfterUpdate(float) {
  const double now = Now();
  // The clock starts when displayed was delivered, not at Show. With 0 seconds, an ad displayed in
  // frame 10 closes in frame 11; the frame check stops it closing within frame 10.
  if (shown_ && shown_->displayed && config_.auto_close_seconds >= 0 &&
      world().time().frame_count > shown_->displayed_frame &&
      now + kTimeSlack >= shown_->displayed_at + config_.auto_close_seconds) {
    // Queued with the current time before the queue is read below, so the reward and hidden events
    // go out in this same call.
    Close();
  }
  if (queue_.empty()) return;

  // Take what is due now; anything queued while delivering waits a frame.
  due_.clear();
  for (Pending& p : queue_)
    if (p.due <= now + kTimeSlack) {
      due_.push_back(std::move(p));
      // Set on the entry left in queue_ after its contents were moved out; the copy in due_ keeps
      // false.
      p.taken = true;
    }
  if (due_.empty()) return;
  std::erase_if(queue_, [](const Pending& p) { return p.taken; });
  // Due time comes first: a load due at 2.4 is answered before one due at 2.5, even if it was
  // requested later.
  std::sort(due_.begin(), due_.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // Listeners may load, show or close ads here: new entries go to queue_, so due_ does not change
  // while it is walked.
  for (Pending& p : due_) Deliver(p);
  due_.clear();
}

void AdSdk::Deliver(Pending& p) {
  switch (p.kind) {
    case Pending::Kind::InitDone:
      // Cleared before listeners run, so a handler that calls Initialize again gets a new answer.
      initializing_ = false;
      if (!initialized_) {
        initialized_ = true;
        Log::EngineInfo("ads: SDK initialised (simulated network)");
        for (Pending& waiting : queue_)
          if (waiting.waits_for_init) {
            waiting.waits_for_init = false;
            // Latency counts from initialisation, not from the request. This frame's due entries
            // are already taken, so even a latency of 0 is answered in a later frame.
            waiting.due = Now() + waiting.latency;
          }
      }
      initialized.Invoke();
      return;
    case Pending::Kind::FillDone:
      DeliverFill(p);
      return;
    case Pending::Kind::Event:
      // The ad may have been closed since Show, leaving nothing to stamp; the event is still
      // raised below.
      if (p.event == AdEvent::Displayed && shown_ && shown_->ad_unit_id == p.ad_unit_id &&
          shown_->format == p.format && !shown_->displayed) {
        shown_->displayed = true;
        shown_->displayed_frame = world().time().frame_count;
        shown_->displayed_at = Now();
      }
      Raise(p);
      return;
  }
}

void AdSdk::Raise(const Pending& p) {
  // A reference into the entry being delivered, which stays in place until its listeners return.
  const std::string& id = p.ad_unit_id;
  if (IsViewFormat(p.format)) {
    AdViews& v = p.format == AdFormat::Banner ? banner() : mrec();
    switch (p.event) {
      case AdEvent::Loaded:
        v.loaded.Invoke(id, p.info);
        return;
      case AdEvent::LoadFailed:
        v.load_failed.Invoke(id, p.error);
        return;
      case AdEvent::Clicked:
        v.clicked.Invoke(id, p.info);
        return;
      case AdEvent::RevenuePaid:
        v.revenue_paid.Invoke(id, p.info);
        return;
      // Views have no lists for the remaining events, so those are dropped.
      default:
        return;
    }
  }
  FullscreenAds& f = fullscreen(p.format);
  switch (p.event) {
    case AdEvent::Loaded:
      f.loaded.Invoke(id, p.info);
      return;
    case AdEvent::LoadFailed:
      f.load_failed.Invoke(id, p.error);
      return;
    case AdEvent::Displayed:
      f.displayed.Invoke(id, p.info);
      return;
    case AdEvent::DisplayFailed:
      f.display_failed.Invoke(id, p.error, p.info);
      return;
    case AdEvent::Clicked:
      f.clicked.Invoke(id, p.info);
      return;
    case AdEvent::RevenuePaid:
      f.revenue_paid.Invoke(id, p.info);
      return;
    case AdEvent::RewardReceived:
      f.reward_received.Invoke(id, AdReward{"reward", 1}, p.info);
      return;
    case AdEvent::Hidden:
      f.hidden.Invoke(id, p.info);
      return;
  }
}

// ---- the per-format facades ----

void FullscreenAds::Load(std::string_view id) { sdk_.LoadFullscreen(format_, id); }

bool FullscreenAds::IsReady(std::string_view id) const {
  const AdSdk::Unit* unit = sdk_.FindUnit(format_, id);
  // Looks only at the unit, not at the screen: Show can still fail while another ad is showing.
  return unit && unit->state == AdSdk::Unit::State::Ready;
}

void FullscreenAds::Show(std::string_view id, std::string_view placement,
                         std::string_view custom_data) {
  sdk_.ShowFullscreen(format_, id, placement, custom_data);
}

void AdViews::Create(std::string_view id, AdViewPosition position) {
  AdViewState* view = FindMutable(id);
  if (!view) {
    views_.push_back(AdViewState{std::string(id)});
    // Points into views_, so a later Create of a new unit can invalidate it, as it can a pointer
    // returned by Find.
    view = &views_.back();
  }
  view->position = position;
  // The old ad is given up at once: the view stops showing until the new load fills, even if it is
  // still set visible.
  view->loaded = false;
  sdk_.CreateView(format_, id);
}

void AdViews::SetBackgroundColor(std::string_view id, Color color) {
  if (AdViewState* view = FindMutable(id)) {
    view->background = color;
  } else {
    Log::EngineError("ads: " + std::string(AdFormatName(format_)) +
                     ": SetBackgroundColor before Create");
  }
}

void AdViews::Show(std::string_view id) { sdk_.ShowView(format_, id, true); }
void AdViews::Hide(std::string_view id) { sdk_.ShowView(format_, id, false); }
bool AdViews::Click(std::string_view id) { return sdk_.ClickView(format_, id); }

const AdViewState* AdViews::Find(std::string_view id) const {
  for (const AdViewState& v : views_)
    if (v.ad_unit_id == id) return &v;
  return nullptr;
}

AdViewState* AdViews::FindMutable(std::string_view id) {
  // Reuses the const search. Casting const away is valid because the member function was called on
  // a non-const object.
  return const_cast<AdViewState*>(static_cast<const AdViews*>(this)->Find(id));
}

}  // namespace reach
