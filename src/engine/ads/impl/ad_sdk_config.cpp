// Names of the SDK's enumerations and the network settings read from the
// deployment.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/core/log.h"
#include "engine/core/number_chars.h"

namespace reach {
namespace {

// Turns deployment settings, looked up as text by key, into the numbers and flags the simulated
// network runs on, and maps the SDK's enumerations to and from text. Settings come in layers: the
// general keys fill the defaults, a format's keys are laid over a copy of those, and a unit's keys
// stay apart as an override that BehaviourOf applies last. One reader parses all three layers, so
// they share checks and messages. A bad value leaves its field unchanged and adds a message, which
// goes to the caller's list or, without one, to the engine log.
constexpr std::string_view kFormatNames[] = {"interstitial", "rewarded", "rewarded interstitial",
                                             "app-open",     "banner",   "MRec"};
// These become part of the setting keys, so changing one changes which deployment settings are
// read. Entries must stand in AdFormat's order.
constexpr std::string_view kFormatKeys[] = {"interstitial", "rewarded", "rewarded_interstitial",
                                            "app_open",     "banner",   "mrec"};
// Checks the count only: two swapped entries would still compile.
static_assert(std::size(kFormatNames) == kAdFormatCount);
static_assert(std::size(kFormatKeys) == kAdFormatCount);

// Indexed by the code's value in one direction and cast back from the index in the other, so the
// order must match AdErrorCode.
constexpr std::string_view kErrorNames[] = {
    "Unspecified",          "NoFill",         "AdLoadFailed", "AdDisplayFailed",
    "NetworkError",         "NetworkTimeout", "NoNetwork",    "FullscreenAdAlreadyShowing",
    "FullscreenAdNotReady", "InvalidAdUnitId"};
// Counts up to InvalidAdUnitId, so a code added after that one has to take its place here.
static_assert(std::size(kErrorNames) == static_cast<size_t>(AdErrorCode::InvalidAdUnitId) + 1);

// Returns a view into the same text, valid only as long as that text. The unsigned char casts
// matter because isspace is undefined for negative values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<float> ParseFloat(std::string_view s) {
  s = Trim(s);
  float v = 0;
  const auto [end, ec] = FromChars(s.data(), s.data() + s.size(), v);
  // The number must use up the whole trimmed text. Infinity and NaN are refused here because
  // auto_close_seconds has no range check of its own.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<uint64_t> ParseUnsigned(std::string_view s) {
  s = Trim(s);
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars takes no minus sign for an unsigned type and reports overflow, so "-1", "4.5" and a
  // number beyond 64 bits all give nullopt.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// Ignores case and outer spaces: " Yes " is true, while "2" is neither and gives nullopt.
std::optional<bool> ParseBool(std::string_view s) {
  std::string lower(Trim(s));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "true" || lower == "yes" || lower == "on" || lower == "1") return true;
  if (lower == "false" || lower == "no" || lower == "off" || lower == "0") return false;
  return std::nullopt;
}

// Reads the four behaviour keys under one prefix. `shown_prefix` names the
// prefix in messages, so an identifier never reaches them.
class BehaviourReader {
 public:
  // Keeps references only, so the lookup and the error list must outlive the reader.
  BehaviourReader(const AdSettingLookup& lookup, std::vector<std::string>& errors)
      : lookup_(lookup), errors_(errors) {}

  // True when any key under the prefix was set.
  bool Read(const std::string& prefix, std::string_view shown_prefix, AdUnitOverride& out) {
    bool any = false;
    if (auto v = Get(prefix, "fill_rate", any)) {
      auto f = ParseFloat(*v);
      if (f && *f >= 0 && *f <= 1)
        out.fill_rate = *f;
      else
        Bad(shown_prefix, "fill_rate", "a number from 0 to 1");
    }
    if (auto v = Get(prefix, "latency", any)) {
      auto f = ParseFloat(*v);
      if (f && *f >= 0)
        out.load_latency = *f;
      else
        Bad(shown_prefix, "latency", "seconds, 0 or more");
    }
    if (auto v = Get(prefix, "error_code", any)) {
      if (auto code = AdErrorCodeFromName(Trim(*v)))
        out.load_error = *code;
      else
        Bad(shown_prefix, "error_code", "an error code name such as NoFill");
    }
    if (auto v = Get(prefix, "display_fails", any)) {
      if (auto b = ParseBool(*v))
        out.display_fails = *b;
      else
        Bad(shown_prefix, "display_fails", "true or false");
    }
    return any;
  }

  // Builds, for example, "deployment setting ads.banner.fill_rate: expected a number from 0 to 1".
  // The rejected value is left out.
  void Bad(std::string_view shown_prefix, std::string_view name, std::string_view expected) {
    std::string message = "deployment setting ";
    message.append(shown_prefix).append(name).append(": expected ").append(expected);
    errors_.push_back(std::move(message));
  }

 private:
  std::optional<std::string> Get(const std::string& prefix, std::string_view name, bool& any) {
    std::optional<std::string> v = lookup_(prefix + std::string(name));
    // Set before the value is parsed, so a key with a bad value still counts as present.
    if (v) any = true;
    return v;
  }

  const AdSettingLookup& lookup_;
  std::vector<std::string>& errors_;
};

void Apply(const AdUnitOverride& o, AdUnitBehaviour& b) {
  if (o.fill_rate) b.fill_rate = *o.fill_rate;
  if (o.load_latency) b.load_latency = *o.load_latency;
  if (o.load_error) b.load_error = *o.load_error;
  if (o.display_fails) b.display_fails = *o.display_fails;
}

}  // namespace

std::string_view AdFormatName(AdFormat format) { return kFormatNames[static_cast<size_t>(format)]; }

std::string_view AdFormatKey(AdFormat format) { return kFormatKeys[static_cast<size_t>(format)]; }

std::string_view AdErrorCodeName(AdErrorCode code) {
  const size_t i = static_cast<size_t>(code);
  return i < std::size(kErrorNames) ? kErrorNames[i] : kErrorNames[0];
}

// Matches exactly, including case; the settings reader trims the text first.
std::optional<AdErrorCode> AdErrorCodeFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kErrorNames); ++i)
    if (kErrorNames[i] == name) return static_cast<AdErrorCode>(i);
  return std::nullopt;
}

bool IsValidAdUnitId(std::string_view id) {
  return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

AdUnitBehaviour AdNetworkConfig::BehaviourOf(AdFormat format, std::string_view ad_unit_id) const {
  // A format's entry replaces the defaults as a whole, which works because ReadAdNetworkConfig
  // starts each entry from a copy of them.
  AdUnitBehaviour b = per_format[static_cast<size_t>(format)].value_or(defaults);
  // Matches on the identifier alone, whatever the format. With several overrides for one unit, the
  // later one wins field by field.
  for (const AdUnitOverride& o : per_unit)
    if (o.ad_unit_id == ad_unit_id) Apply(o, b);
  return b;
}

AdNetworkConfig ReadAdNetworkConfig(const AdSettingLookup& lookup,
                                    std::span<const std::string> ad_unit_ids,
                                    std::vector<std::string>* errors) {
  std::vector<std::string> local_errors;
  std::vector<std::string>& out_errors = errors ? *errors : local_errors;
  BehaviourReader reader(lookup, out_errors);
  AdNetworkConfig config;

  if (auto v = lookup("ads.seed")) {
    if (auto seed = ParseUnsigned(*v))
      config.seed = *seed;
    else
      reader.Bad("ads.", "seed", "a whole number, 0 or more");
  }
  if (auto v = lookup("ads.init_latency")) {
    auto f = ParseFloat(*v);
    if (f && *f >= 0)
      config.init_latency = *f;
    else
      reader.Bad("ads.", "init_latency", "seconds, 0 or more");
  }
  if (auto v = lookup("ads.auto_close_seconds")) {
    if (auto f = ParseFloat(*v))
      config.auto_close_seconds = *f;
    else
      reader.Bad("ads.", "auto_close_seconds", "seconds (negative: never)");
  }
  if (auto v = lookup("ads.revenue")) {
    auto f = ParseFloat(*v);
    if (f && *f >= 0)
      config.revenue = *f;
    else
      reader.Bad("ads.", "revenue", "a number, 0 or more");
  }

  // Has to come before the formats, which copy these defaults. With ads.fill_rate=0.5 and
  // ads.banner.latency=2, banners get a fill rate of 0.5 and a latency of 2, and other formats
  // keep their own latency.
  AdUnitOverride global;
  reader.Read("ads.", "ads.", global);
  Apply(global, config.defaults);

  for (int i = 0; i < kAdFormatCount; ++i) {
    const std::string prefix = "ads." + std::string(kFormatKeys[i]) + ".";
    AdUnitOverride format_values;
    // Without a key of its own the format stays unset, and BehaviourOf falls back to the defaults.
    if (!reader.Read(prefix, prefix, format_values)) continue;
    AdUnitBehaviour b = config.defaults;
    Apply(format_values, b);
    config.per_format[static_cast<size_t>(i)] = b;
  }

  for (const std::string& id : ad_unit_ids)
    if (auto unit = ReadAdUnitOverride(lookup, id, &out_errors)) config.per_unit.push_back(*unit);

  if (!errors)
    for (const std::string& e : local_errors) Log::EngineError(e);
  return config;
}

std::optional<AdUnitOverride> ReadAdUnitOverride(const AdSettingLookup& lookup,
                                                 std::string_view ad_unit_id,
                                                 std::vector<std::string>* errors) {
  std::vector<std::string> local_errors;
  BehaviourReader reader(lookup, errors ? *errors : local_errors);
  AdUnitOverride unit;
  // The second prefix is the one shown in messages; it stands in for the identifier.
  const bool any = reader.Read("ads." + std::string(ad_unit_id) + ".", "ads.<ad unit>.", unit);
  if (!errors)
    for (const std::string& e : local_errors) Log::EngineError(e);
  if (!any) return std::nullopt;
  unit.ad_unit_id = std::string(ad_unit_id);
  return unit;
}

}  // namespace reach
