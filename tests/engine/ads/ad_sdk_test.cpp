/*
 * Runs the ad SDK inside a test world, one frame at a time, and checks which events come, in what
 * order and in which frame. A recorder subscribes to the SDK's events and turns them into short
 * texts, which the tests compare as whole lists so that an extra or missing event fails too. SDK
 * calls change state such as readiness or the shown advert at once, while their events wait for
 * the next step. The usual order is therefore configure, initialise, call, step, compare, with the
 * list cleared between phases. The last test needs no world and checks only how settings keys are
 * read.
 */
#include "engine/ads/ad_sdk.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::WorldTest;

constexpr const char* kUnit = "0123456789abcdef";
constexpr const char* kOtherUnit = "fedcba9876543210";
constexpr const char* kPlaceholder = "ENTER_REWARD_INTER_AD_UNIT_ID_HERE";

// Every event of the SDK, as "format event [error]" with the frame it came in.
class Recorder {
 public:
  struct Entry {
    std::string text;
    uint64_t frame;
  };

  // The listeners added here keep a pointer to this recorder, so it has to stay at one address for
  // as long as the SDK can raise events.
  explicit Recorder(AdSdk& sdk) {
    sdk.initialized.AddListener([this] { Add("sdk initialized"); });
    for (FullscreenAds* f :
         {&sdk.interstitial(), &sdk.rewarded(), &sdk.rewardedInterstitial(), &sdk.appOpen()})
      Watch(*f);
    Watch(sdk.banner());
    Watch(sdk.mrec());
  }

  // Drops the frame numbers, so a test can compare the full sequence of events with a plain list
  // of strings.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(e.text);
    return out;
  }
  // Empties only the event list; infos and raised_inside_call keep what they have gathered since
  // the start of the test.
  void Clear() { entries.clear(); }

  std::vector<Entry> entries;
  bool inside_call = false;  // set by tests around SDK calls
  // Expected to stay 0: an event raised synchronously, before the SDK call returns, would be
  // counted here.
  int raised_inside_call = 0;
  // Filled only by the listeners that Info() makes, so the details passed with display_failed and
  // reward_received are not kept here.
  std::vector<AdInfo> infos;

 private:
  void Add(std::string text) {
    if (inside_call) ++raised_inside_call;
    entries.push_back({std::move(text), Time::frameCount()});
  }

  template <class Ads>
  auto Info(const Ads& ads, const char* what) {
    // The name is put together once, at subscription, and owned by the lambda, for example
    // "interstitial" and "loaded" give "interstitial loaded". The listener therefore holds no
    // reference to the ads object.
    return [this, name = std::string(AdFormatName(ads.format())) + " " + what](const std::string&,
                                                                               const AdInfo& info) {
      infos.push_back(info);
      Add(name);
    };
  }
  template <class Ads>
  auto Error(const Ads& ads, const char* what) {
    return [this, name = std::string(AdFormatName(ads.format())) + " " + what](const std::string&,
                                                                               const AdError& e) {
      // Appends the error's name, giving for example "rewarded load_failed NoFill".
      Add(name + " " + std::string(AdErrorCodeName(e.code)));
    };
  }

  void Watch(FullscreenAds& f) {
    f.loaded.AddListener(Info(f, "loaded"));
    f.load_failed.AddListener(Error(f, "load_failed"));
    f.displayed.AddListener(Info(f, "displayed"));
    // Takes an AdInfo after the error, a signature that the lambda from Error() does not fit,
    // hence one of its own.
    f.display_failed.AddListener(
        [this, name = std::string(AdFormatName(f.format())) + " display_failed "](
            const std::string&, const AdError& e, const AdInfo&) {
          Add(name + std::string(AdErrorCodeName(e.code)));
        });
    f.clicked.AddListener(Info(f, "clicked"));
    f.revenue_paid.AddListener(Info(f, "revenue_paid"));
    // The reward comes between the unit and the AdInfo, so Info() does not fit here either.
    f.reward_received.AddListener(
        [this, name = std::string(AdFormatName(f.format())) + " reward_received"](
            const std::string&, const AdReward&, const AdInfo&) { Add(name); });
    f.hidden.AddListener(Info(f, "hidden"));
  }
  // Banners and MRecs are watched for four events only; showing and hiding them is checked through
  // Find() and showing() instead.
  void Watch(AdViews& v) {
    v.loaded.AddListener(Info(v, "loaded"));
    v.load_failed.AddListener(Error(v, "load_failed"));
    v.clicked.AddListener(Info(v, "clicked"));
    v.revenue_paid.AddListener(Info(v, "revenue_paid"));
  }
};

class AdSdkTest : public WorldTest {
 protected:
  // Members are initialised in the order they are declared, so sdk_ has to stay above events_: the
  // recorder subscribes through it while being constructed.
  AdSdkTest() : sdk_(*world().GetSystem<AdSdk>()), events_(sdk_) {}

  // Fill rate and latency for every unit; ads stay up until closed.
  void Configure(float fill_rate, float latency, AdErrorCode error = AdErrorCode::NoFill) {
    AdNetworkConfig c;
    c.defaults = {fill_rate, latency, error, false};
    c.auto_close_seconds = -1;
    sdk_.Configure(c);
  }
  // The step delivers the "sdk initialized" event and the clear then drops it, so a test's list
  // starts with its own first request. It can be called again after a new Configure(), as the
  // repeated initialisation is answered and dropped in the same way.
  void InitializeNow() {
    sdk_.Initialize();
    Step();
    events_.Clear();
  }
  // Runs an SDK call, counting events raised inside it.
  template <class Fn>
  void Call(Fn&& fn) {
    // Only the SDK calls belong in fn. A Step() in there would deliver events legitimately and
    // still have them counted as raised inside a call.
    events_.inside_call = true;
    fn();
    events_.inside_call = false;
  }
  // Loads and steps until the answer comes.
  void LoadReady(FullscreenAds& ads, const char* unit) {
    ads.Load(unit);
    // Gives up after 600 frames, so a unit that never fills fails the assertion instead of hanging
    // the test. The assertion leaves only this helper, not the test that called it.
    for (int i = 0; i < 600 && !ads.IsReady(unit); ++i) Step();
    ASSERT_TRUE(ads.IsReady(unit));
    events_.Clear();
  }

  AdSdk& sdk_;
  Recorder events_;
};

TEST_F(AdSdkTest, LoadIsAnsweredInTheFirstFrameAfterItsLatency) {
  // With a latency of 0.25 s and frames of 0.1 s, the clock stands at 0.1, 0.2 and 0.3 s after the
  // request. The answer is due in the third frame, neither earlier nor rounded down to the second.
  Configure(1, 0.25f);
  InitializeNow();
  const float dt = 0.1f;
  const double requested_at = world().time().time;
  Call([&] { sdk_.interstitial().Load(kUnit); });
  EXPECT_TRUE(events_.entries.empty());

  Step(2, dt);  // 0.2 s: not yet
  EXPECT_TRUE(events_.entries.empty());
  EXPECT_FALSE(sdk_.interstitial().IsReady(kUnit));
  Step(1, dt);  // 0.3 s: the first frame past 0.25 s
  ASSERT_EQ(events_.Texts(), std::vector<std::string>{"interstitial loaded"});
  // Measured on the world's own clock, to confirm that the answer did not come before the latency
  // had passed.
  EXPECT_GE(world().time().time - requested_at, 0.25);
  EXPECT_TRUE(sdk_.interstitial().IsReady(kUnit));
  EXPECT_EQ(events_.raised_inside_call, 0);
}

TEST_F(AdSdkTest, UnfilledLoadsFailWithTheConfiguredErrorCode) {
  for (AdErrorCode code : {AdErrorCode::NoFill, AdErrorCode::NetworkTimeout}) {
    SCOPED_TRACE(std::string(AdErrorCodeName(code)));
    // A fill rate of 0 makes each load fail, and a latency of 0 brings the answer in the very next
    // step. Configuring again in the second round replaces the error code while the SDK is already
    // initialised.
    Configure(0, 0, code);
    InitializeNow();
    sdk_.rewarded().Load(kUnit);
    Step();
    EXPECT_EQ(events_.Texts(), std::vector<std::string>{"rewarded load_failed " +
                                                        std::string(AdErrorCodeName(code))});
    EXPECT_FALSE(sdk_.rewarded().IsReady(kUnit));
    events_.Clear();
  }
}

// Events come at step 5 of a frame: after Update, before LateUpdate; never
// inside the SDK call, and a request made while events are delivered is
// answered in a later frame.
struct FramePhases : Component {
  // Has to be set before the first frame runs, since both methods write through it unchecked.
  std::vector<std::string>* out = nullptr;
  void Update() override { out->push_back("update"); }
  void LateUpdate() override { out->push_back("late"); }
};

TEST_F(AdSdkTest, EventsArriveOnlyInsideAFrameAtTheirStep) {
  Configure(1, 0);
  std::vector<std::string> order;
  // The component and the two listeners below write to the same vector, so its order is the order
  // of the phases within a frame.
  Make("phases")->AddComponent<FramePhases>()->out = &order;
  sdk_.interstitial().loaded.AddListener(
      [&](const std::string&, const AdInfo&) { order.push_back("loaded"); });
  sdk_.interstitial().hidden.AddListener([&](const std::string& unit, const AdInfo&) {
    order.push_back("hidden");
    sdk_.interstitial().Load(unit);  // the controller's reload
  });
  InitializeNow();
  // Drops the "update" and "late" entries of the frame that InitializeNow() stepped.
  order.clear();

  Call([&] { sdk_.interstitial().Load(kUnit); });
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"update", "loaded", "late"}));

  // Show, click and close all succeed without a frame in between, so the shown state changes
  // during the call itself. Their events wait for the next step; of those, only "hidden" has a
  // listener that writes to order.
  Call([&] {
    sdk_.interstitial().Show(kUnit);
    EXPECT_TRUE(sdk_.ClickShownAd());
    EXPECT_TRUE(sdk_.CloseShownAd());
  });
  order.clear();
  Step();
  // No "loaded" in this frame although the latency is 0: the hidden listener asked for the load
  // while events were being delivered, so its answer moves to the next frame.
  EXPECT_EQ(order, (std::vector<std::string>{"update", "hidden", "late"}));
  order.clear();
  Step();  // the reload asked for while delivering
  EXPECT_EQ(order, (std::vector<std::string>{"update", "loaded", "late"}));
  EXPECT_EQ(events_.raised_inside_call, 0);
}

TEST_F(AdSdkTest, MalformedIdentifiersNeverLoad) {
  Configure(1, 0);
  InitializeNow();
  // kUnit, with sixteen lower-case hexadecimal digits, is accepted elsewhere. Each of these breaks
  // that form: the placeholder text, upper-case letters, 15 characters, 17 characters, a "g", and
  // nothing at all.
  for (const char* id : {kPlaceholder, "0123456789ABCDEF", "0123456789abcde", "0123456789abcdef0",
                         "0123456789abcdeg", ""}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(IsValidAdUnitId(id));
    for (int attempt = 0; attempt < 3; ++attempt) {
      sdk_.rewardedInterstitial().Load(id);
      // With no latency one frame would do for the answer. The full second also gives a duplicate
      // answer time to show up in the count of three below.
      StepSeconds(1);
      EXPECT_FALSE(sdk_.rewardedInterstitial().IsReady(id));
    }
    // Every load is answered, each with its own failure.
    EXPECT_EQ(events_.Texts(),
              std::vector<std::string>(3, "rewarded interstitial load_failed InvalidAdUnitId"));
    events_.Clear();
  }
  sdk_.banner().Create(kPlaceholder, AdViewPosition::TopCenter);
  // Asking to show the view adds no second failure. The view exists, as Find() returns it, but
  // without an advert it does not count as showing.
  sdk_.banner().Show(kPlaceholder);
  StepSeconds(1);
  EXPECT_EQ(events_.Texts(), std::vector<std::string>{"banner load_failed InvalidAdUnitId"});
  EXPECT_FALSE(sdk_.banner().Find(kPlaceholder)->showing());
}

TEST_F(AdSdkTest, SameSeedGivesTheSameFills) {
  auto run = [&](uint64_t seed) {
    AdNetworkConfig c;
    c.seed = seed;
    c.defaults = {0.5f, 0, AdErrorCode::NoFill, false};
    c.auto_close_seconds = -1;
    // Configuring with a seed starts the random draws afresh, which is why the second run with 7
    // matches the first although 64 loads lie between them.
    sdk_.Configure(c);
    std::string fills;
    for (int i = 0; i < 64; ++i) {
      sdk_.interstitial().Load(kUnit);
      Step();
      fills += sdk_.interstitial().IsReady(kUnit) ? '1' : '0';
      // A ready unit would answer the next load with the advert it already holds, without a new
      // draw. After an unfilled load the show merely fails and the close finds nothing, which
      // leaves the string untouched.
      sdk_.interstitial().Show(kUnit);  // uses the ad up so the next load asks again
      sdk_.CloseShownAd();
      Step();
    }
    return fills;
  };
  InitializeNow();
  const std::string first = run(7);
  EXPECT_EQ(run(7), first);
  EXPECT_NE(run(8), first);
  // The string must hold both outcomes; otherwise a fill that ignored the seed and the rate could
  // pass the equality check above.
  EXPECT_NE(first.find('0'), std::string::npos);
  EXPECT_NE(first.find('1'), std::string::npos);
}

TEST_F(AdSdkTest, NeitherKeyNorIdentifiersReachTheLog) {
  // A long run of one letter, which no ordinary log line would contain by chance.
  const std::string key(86, 'k');
  const std::vector<std::string> ids = {kUnit, kOtherUnit, kPlaceholder, "aaaabbbbccccdddd"};
  std::map<std::string, std::string> deploy = {
      {"ads.fill_rate", "0.5"},
      {"ads." + ids[0] + ".fill_rate", "lots"},  // bad: a message, without the id
      {"ads." + ids[1] + ".error_code", "Nope"},
  };
  // The returned settings are ignored; the call is made for the messages that the two bad values
  // cause, since their keys contain unit identifiers.
  ReadAdNetworkConfig(
      [&](std::string_view k) -> std::optional<std::string> {
        auto it = deploy.find(std::string(k));
        if (it == deploy.end()) return std::nullopt;
        return it->second;
      },
      ids);

  AdNetworkConfig c;
  // Half of the draws fill, so that over the 16 full-screen loads below, four identifiers in four
  // formats, both loaded and failed adverts pass through the logging code.
  c.defaults = {0.5f, 0, AdErrorCode::NoFill, false};
  sdk_.Configure(c);
  sdk_.SetSdkKey(key);
  sdk_.Initialize();
  for (const std::string& id : ids) {
    for (FullscreenAds* f :
         {&sdk_.interstitial(), &sdk_.rewarded(), &sdk_.rewardedInterstitial(), &sdk_.appOpen()}) {
      f->Load(id);
      Step();
      f->Show(id);
      sdk_.ClickShownAd();
      Step(2);
    }
    sdk_.banner().Show(id);  // before Create: an engine error
    sdk_.mrec().SetBackgroundColor(id, Color{0, 0, 0, 1});
    sdk_.banner().Create(id, AdViewPosition::TopCenter);
    sdk_.banner().Show(id);
    sdk_.mrec().Create(id, AdViewPosition::BottomCenter);
    Step();
  }
  // Without this check an empty log would pass the loop below without anything having been
  // compared.
  ASSERT_GE(log_.lines().size(), 4u);  // the checks below must see real lines
  for (const LogLine& line : log_.lines()) {
    EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
    for (const std::string& id : ids) EXPECT_EQ(line.text.find(id), std::string::npos) << line.text;
  }
}

TEST_F(AdSdkTest, ShownAdStaysUntilClosedThenRewardsAndHides) {
  Configure(1, 0);
  InitializeNow();
  LoadReady(sdk_.rewarded(), kUnit);
  sdk_.rewarded().Show(kUnit, "guidance", "page=3");
  // Show() takes the advert in the call itself, before any step, so the unit needs a new load from
  // here on.
  EXPECT_FALSE(sdk_.rewarded().IsReady(kUnit));  // used up
  Step();
  EXPECT_EQ(events_.Texts(),
            (std::vector<std::string>{"rewarded displayed", "rewarded revenue_paid"}));
  ASSERT_FALSE(events_.infos.empty());
  // The last info belongs to revenue_paid, so the placement and custom data given to Show() have
  // reached that event as well.
  EXPECT_EQ(events_.infos.back().placement, "guidance");
  EXPECT_EQ(events_.infos.back().custom_data, "page=3");

  // With automatic closing off, 600 frames neither hide the advert nor add an event to the two
  // already recorded.
  Step(600);
  ASSERT_NE(sdk_.ShownFullscreen(), nullptr);
  EXPECT_EQ(sdk_.ShownFullscreen()->format, AdFormat::Rewarded);
  EXPECT_EQ(events_.entries.size(), 2u);

  sdk_.ClickShownAd();
  sdk_.CloseShownAd();
  // The advert is gone as soon as CloseShownAd() returns, and a second close reports that there
  // was nothing to close. The events follow in the next step, with the reward ahead of "hidden".
  EXPECT_EQ(sdk_.ShownFullscreen(), nullptr);
  EXPECT_FALSE(sdk_.CloseShownAd());
  Step();
  EXPECT_EQ(events_.Texts(), (std::vector<std::string>{
                                 "rewarded displayed", "rewarded revenue_paid", "rewarded clicked",
                                 "rewarded reward_received", "rewarded hidden"}));

  // An interstitial has no reward.
  LoadReady(sdk_.interstitial(), kUnit);
  sdk_.interstitial().Show(kUnit);
  Step();
  sdk_.CloseShownAd();
  Step();
  EXPECT_EQ(events_.Texts(),
            (std::vector<std::string>{"interstitial displayed", "interstitial revenue_paid",
                                      "interstitial hidden"}));
}

TEST_F(AdSdkTest, OnlyOneFullscreenAdShowsAtATime) {
  Configure(1, 0);
  InitializeNow();
  LoadReady(sdk_.interstitial(), kUnit);
  LoadReady(sdk_.appOpen(), kUnit);
  sdk_.interstitial().Show(kUnit);
  // Refused because the interstitial is already up, even though no frame has run since. The
  // refusal does not use up the app-open advert, as the readiness check below shows.
  sdk_.appOpen().Show(kUnit);
  Step();
  EXPECT_EQ(events_.Texts(),
            (std::vector<std::string>{"interstitial displayed", "interstitial revenue_paid",
                                      "app-open display_failed FullscreenAdAlreadyShowing"}));
  EXPECT_TRUE(sdk_.appOpen().IsReady(kUnit));  // kept for a later show
  EXPECT_EQ(sdk_.ShownFullscreen()->format, AdFormat::Interstitial);
}

TEST_F(AdSdkTest, NotReadyAndFailingDisplaysNameTheirErrors) {
  AdNetworkConfig c;
  c.defaults = {1, 0, AdErrorCode::NoFill, false};
  // Only the display is made to fail. The "loaded" event below shows that the unit still fills at
  // once, as the defaults say.
  c.per_unit.push_back({.ad_unit_id = kOtherUnit, .display_fails = true});
  sdk_.Configure(c);
  InitializeNow();
  sdk_.interstitial().Show(kUnit);
  sdk_.interstitial().Load(kOtherUnit);
  // Delivers two answers in the order of the calls: the failure of the unit that was never loaded,
  // then the load of the other one.
  Step();
  sdk_.interstitial().Show(kOtherUnit);
  Step();
  EXPECT_EQ(events_.Texts(),
            (std::vector<std::string>{"interstitial display_failed FullscreenAdNotReady",
                                      "interstitial loaded",
                                      "interstitial display_failed AdDisplayFailed"}));
  // A display that fails must not leave the full-screen slot taken, or later adverts would be
  // refused.
  EXPECT_EQ(sdk_.ShownFullscreen(), nullptr);
}

TEST_F(AdSdkTest, AutoCloseHidesAfterTheConfiguredTime) {
  struct Case {
    float auto_close;
    int frames_shown;  // frames after the one the ad was displayed in
  };
  // A time of 0 still leaves the advert up until the next frame, hence 1. At 0.1 s a frame, 0.5 s
  // takes 5 frames.
  for (Case k : {Case{0, 1}, Case{0.5f, 5}}) {
    SCOPED_TRACE(k.auto_close);
    AdNetworkConfig c;
    c.defaults = {1, 0, AdErrorCode::NoFill, false};
    c.auto_close_seconds = k.auto_close;
    sdk_.Configure(c);
    InitializeNow();
    LoadReady(sdk_.appOpen(), kUnit);
    sdk_.appOpen().Show(kUnit);
    Step(1, 0.1f);
    // Read after the step that displayed the advert, so the difference below counts only the
    // frames that follow. The limit of 100 frames in the loop keeps an advert that never closes
    // from hanging the test.
    const uint64_t displayed = world().time().frame_count;
    while (sdk_.ShownFullscreen() && world().time().frame_count < displayed + 100) Step(1, 0.1f);
    EXPECT_EQ(world().time().frame_count - displayed, static_cast<uint64_t>(k.frames_shown));
    // No further step is needed: the hidden event is delivered in the same frame in which the
    // advert closes itself.
    EXPECT_EQ(events_.Texts().back(), "app-open hidden");
    events_.Clear();
  }
}

TEST_F(AdSdkTest, LoadsWaitForInitialisationAndShareOneAnswer) {
  Configure(1, 0.2f);
  sdk_.interstitial().Load(kUnit);
  sdk_.interstitial().Load(kUnit);  // already loading: one answer
  // The loads were accepted but stay unanswered however many frames pass, because the SDK has not
  // been initialised.
  Step(30);
  EXPECT_TRUE(events_.entries.empty());

  sdk_.Initialize();
  sdk_.Initialize();  // under way: one answer
  Step();
  EXPECT_EQ(events_.Texts(), std::vector<std::string>{"sdk initialized"});
  // Slightly longer than the 0.2 s latency, so the held load is answered now, once for both
  // requests.
  StepSeconds(0.25);
  EXPECT_EQ(events_.Texts(), (std::vector<std::string>{"sdk initialized", "interstitial loaded"}));

  // A ready unit answers again at once; a finished initialisation answers again.
  events_.Clear();
  sdk_.interstitial().Load(kUnit);
  sdk_.Initialize();
  Step();
  // Both answers come in a single step, without the 0.2 s latency, and in the order in which they
  // were asked for.
  EXPECT_EQ(events_.Texts(), (std::vector<std::string>{"interstitial loaded", "sdk initialized"}));
}

TEST_F(AdSdkTest, BannerAndMRecReportWhatTheyShow) {
  Configure(1, 0.1f);
  InitializeNow();
  sdk_.banner().Create(kUnit, AdViewPosition::TopCenter);
  sdk_.banner().SetBackgroundColor(kUnit, Color{0, 0, 0, 1});
  // Created but not shown: it loads its advert and reports "loaded", but no revenue until Show()
  // is called further down.
  sdk_.mrec().Create(kOtherUnit, AdViewPosition::BottomCenter);
  EXPECT_FALSE(sdk_.banner().Click(kUnit));  // not showing
  sdk_.banner().Show(kUnit);
  StepSeconds(0.2);
  // A view already shown pays for its impression once it holds an ad.
  EXPECT_EQ(events_.Texts(),
            (std::vector<std::string>{"banner loaded", "banner revenue_paid", "MRec loaded"}));

  const AdViewState* banner = sdk_.banner().Find(kUnit);
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->showing());
  EXPECT_EQ(banner->position, AdViewPosition::TopCenter);
  EXPECT_EQ(banner->background, (Color{0, 0, 0, 1}));
  const AdViewState* mrec = sdk_.mrec().Find(kOtherUnit);
  ASSERT_NE(mrec, nullptr);
  EXPECT_FALSE(mrec->showing());
  EXPECT_EQ(mrec->position, AdViewPosition::BottomCenter);

  events_.Clear();
  sdk_.banner().Hide(kUnit);
  EXPECT_FALSE(sdk_.banner().Click(kUnit));
  sdk_.banner().Show(kUnit);  // the same ad: no second impression
  EXPECT_TRUE(sdk_.banner().Click(kUnit));
  // The MRec already holds its advert, so its first impression is paid in the next step, with no
  // load in between.
  sdk_.mrec().Show(kOtherUnit);
  Step();
  EXPECT_EQ(events_.Texts(), (std::vector<std::string>{"banner clicked", "MRec revenue_paid"}));

  // Creating again loads a new ad and keeps what was set.
  events_.Clear();
  sdk_.banner().Create(kUnit, AdViewPosition::TopCenter);
  EXPECT_FALSE(sdk_.banner().Find(kUnit)->showing());
  StepSeconds(0.2);
  // Showing again without a new Show(): the earlier request to show survives Create() and takes
  // effect once the new advert arrives. That advert counts as a new impression, hence the second
  // revenue_paid.
  EXPECT_TRUE(sdk_.banner().Find(kUnit)->showing());
  EXPECT_EQ(sdk_.banner().Find(kUnit)->background, (Color{0, 0, 0, 1}));
  EXPECT_EQ(events_.Texts(), (std::vector<std::string>{"banner loaded", "banner revenue_paid"}));
}

// Unconfigured, the SDK reads the world's deployment settings, and each
// unit's own keys the first time the unit is used.
TEST_F(AdSdkTest, ReadsDeploySettingsWhenNotConfigured) {
  std::map<std::string, std::string> deploy = {
      {"ads.fill_rate", "0"},
      {"ads.latency", "0"},
      {"ads.error_code", "NoNetwork"},
      {std::string("ads.") + kOtherUnit + ".fill_rate", "1"},
  };
  // The lookup refers to the map rather than copying it, and the SDK calls it again when a unit is
  // first used, so the map has to live through the loads below.
  world().SetDeploySettings([&](std::string_view k) -> std::optional<std::string> {
    auto it = deploy.find(std::string(k));
    if (it == deploy.end()) return std::nullopt;
    return it->second;
  });
  sdk_.SetAutoCloseSeconds(-1);  // the window's choice outlives the settings read
  sdk_.Initialize();
  sdk_.interstitial().Load(kUnit);
  sdk_.interstitial().Load(kOtherUnit);
  Step(2);
  // The global fill rate of 0 fails kUnit with the configured code, while the key naming
  // kOtherUnit raises its rate to 1 and lets it load.
  EXPECT_EQ(events_.Texts(),
            (std::vector<std::string>{"sdk initialized", "interstitial load_failed NoNetwork",
                                      "interstitial loaded"}));
  EXPECT_EQ(sdk_.config().auto_close_seconds, -1);
}

TEST(AdNetworkConfig, ReadsKeysWithUnitOverFormatOverGlobal) {
  const std::string unit = kUnit;
  std::map<std::string, std::string> deploy = {
      {"ads.seed", "42"},
      {"ads.auto_close_seconds", "-1"},
      {"ads.fill_rate", "0.8"},
      {"ads.latency", "1.5"},
      {"ads.rewarded.fill_rate", "0.25"},
      {"ads.rewarded.error_code", "NetworkError"},
      {"ads." + unit + ".display_fails", "true"},
      {"ads." + unit + ".latency", "0"},
      {"ads.banner.latency", "-3"},     // refused
      {"ads.mrec.error_code", "Nope"},  // refused
  };
  std::vector<std::string> errors;
  // The reader can only ask for keys by name, not list them, so it has to be told which units to
  // look up.
  const std::vector<std::string> units = {unit};
  const AdNetworkConfig c = ReadAdNetworkConfig(
      [&](std::string_view k) -> std::optional<std::string> {
        auto it = deploy.find(std::string(k));
        if (it == deploy.end()) return std::nullopt;
        return it->second;
      },
      units, &errors);

  EXPECT_EQ(c.seed, 42u);
  EXPECT_EQ(c.auto_close_seconds, -1);
  const AdUnitBehaviour other = c.BehaviourOf(AdFormat::Interstitial, kOtherUnit);
  EXPECT_FLOAT_EQ(other.fill_rate, 0.8f);
  EXPECT_FLOAT_EQ(other.load_latency, 1.5f);
  // No global error code is set, so the built-in default remains.
  EXPECT_EQ(other.load_error, AdErrorCode::NoFill);
  // One lookup draws on two levels: the fill rate of 0.25 and the error come from the format's
  // keys, while the latency of 0 and the failing display come from the unit's. Both numbers win
  // over the global 0.8 and 1.5.
  const AdUnitBehaviour rewarded = c.BehaviourOf(AdFormat::Rewarded, kUnit);
  EXPECT_FLOAT_EQ(rewarded.fill_rate, 0.25f);
  EXPECT_FLOAT_EQ(rewarded.load_latency, 0);
  EXPECT_EQ(rewarded.load_error, AdErrorCode::NetworkError);
  EXPECT_TRUE(rewarded.display_fails);
  // The negative banner latency is dropped rather than clamped to 0, so the global 1.5 applies.
  EXPECT_FLOAT_EQ(c.BehaviourOf(AdFormat::Banner, kOtherUnit).load_latency, 1.5f);
  // One message for each refused value, the latency of -3 and the unknown error code.
  EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
}  // namespace reach
