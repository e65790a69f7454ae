/*
 * Turns a YAML scenario into a Scenario, builds the command line that runs it, and compares a
 * finished run's output with what the scenario expects. LoadScenario hands the document to Parse,
 * which throws a LoadError at the first mistake; that and the YAML parser's own exceptions both
 * become one error string. Check works the other way and gathers the failures of all its
 * comparisons. The two halves meet at --print-settings: RunArguments adds it when settings are
 * expected, and PrintedSettings reads the lines it produces.
 */
#include "scenario_check.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <yaml-cpp/yaml.h>

namespace reach::scenario {
namespace {

namespace fs = std::filesystem;

// Setting lines start with this too, so GameLines drops them along with the other reports.
constexpr std::string_view kReportPrefix = "reach: ";
constexpr std::string_view kSettingPrefix = "reach: setting ";

// Thrown by Parse and its helpers and caught in LoadScenario, which puts the file name in front.
// The line counts from 1.
struct LoadError {
  std::string message;
  int line;
};

// A final newline adds no empty line: "a\nb\n" gives {"a", "b"}, and empty text gives no lines.
// Blank lines in between are kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// yaml-cpp counts lines from 0, while messages count from 1.
int LineOf(const YAML::Node& n) { return n.Mark().line + 1; }

// Swaps yaml-cpp's conversion exception for a LoadError that names the setting, so "seconds: soon"
// reports "seconds has the wrong type" at the line of the value.
template <class T>
T Read(const YAML::Node& n, const char* what) {
  try {
    return n.as<T>();
  } catch (const YAML::Exception&) {
    throw LoadError{std::string(what) + " has the wrong type", LineOf(n)};
  }
}

// A single value is refused rather than taken as a list of one, and so is a key with nothing after
// it. An empty list is accepted.
std::vector<std::string> ReadLines(const YAML::Node& n, const char* what) {
  if (!n.IsSequence()) throw LoadError{std::string(what) + " must be a list of lines", LineOf(n)};
  std::vector<std::string> out;
  for (const YAML::Node& item : n) out.push_back(Read<std::string>(item, what));
  return out;
}

// Goes through the keys in turn, with rules that span several keys left until the loop has seen
// them all.
Scenario Parse(const fs::path& file, const YAML::Node& root) {
  // An empty file loads as a null node, so it is refused here too.
  if (!root.IsMap()) throw LoadError{"a scenario is a map of settings", 1};
  // A key handled below must also be listed here, or the loop refuses it. One listed here but not
  // handled would be accepted and silently ignored.
  static const std::set<std::string> kKeys = {"description",
                                              "content",
                                              "scene",
                                              "scene_yaml",
                                              "seconds",
                                              "frames",
                                              "dt",
                                              "seed",
                                              "input",
                                              "input_file",
                                              "set",
                                              "dump",
                                              "expect_log",
                                              "forbid_log",
                                              "expect_settings",
                                              "expect_stdout",
                                              "expect_stderr",
                                              "expect_exit",
                                              "edit"};
  Scenario s;
  s.file = file;
  const fs::path dir = file.parent_path();
  // Set before the loop, so a content key replaces it wherever it stands in the file.
  s.content = dir / "content";
  for (const auto& entry : root) {
    const std::string key = Read<std::string>(entry.first, "a key");
    const YAML::Node& v = entry.second;
    if (!kKeys.contains(key)) throw LoadError{"unknown key \"" + key + "\"", LineOf(entry.first)};
    if (key == "description") s.description = Read<std::string>(v, "description");
    // Paths are taken from the scenario's directory, not the working directory. An absolute path
    // replaces dir altogether, as operator/ defines it.
    if (key == "content") s.content = dir / Read<std::string>(v, "content");
    if (key == "scene") s.scene = Read<std::string>(v, "scene");
    if (key == "scene_yaml") s.scene_yaml = Read<std::string>(v, "scene_yaml");
    if (key == "seconds") s.seconds = Read<double>(v, "seconds");
    if (key == "frames") s.frames = Read<long long>(v, "frames");
    if (key == "dt") s.dt = Read<double>(v, "dt");
    if (key == "seed") s.seed = Read<unsigned long long>(v, "seed");
    if (key == "input") s.input = Read<std::string>(v, "input");
    if (key == "input_file") s.input_file = dir / Read<std::string>(v, "input_file");
    if (key == "set") {
      if (!v.IsMap()) throw LoadError{"set must map keys to integers", LineOf(v)};
      for (const auto& kv : v)
        s.set[Read<std::string>(kv.first, "a key")] = Read<int>(kv.second, "a setting");
    }
    if (key == "dump") s.dump = ReadLines(v, "dump");
    if (key == "expect_log") s.expect_log = ReadLines(v, "expect_log");
    if (key == "forbid_log") s.forbid_log = ReadLines(v, "forbid_log");
    if (key == "expect_stdout") s.expect_stdout = ReadLines(v, "expect_stdout");
    if (key == "expect_stderr") s.expect_stderr = ReadLines(v, "expect_stderr");
    if (key == "expect_exit") s.expect_exit = Read<int>(v, "expect_exit");
    if (key == "edit") {
      if (!v.IsSequence()) throw LoadError{"edit is a list of {file, replace, with}", LineOf(v)};
      for (const YAML::Node& e : v) {
        // With the three needed keys known to be present, the size test catches any extra one.
        if (!e.IsMap() || !e["file"] || !e["replace"] || !e["with"] || e.size() != 3)
          throw LoadError{"an edit is {file: PATH, replace: TEXT, with: TEXT}", LineOf(e)};
        s.edits.push_back({Read<std::string>(e["file"], "file"),
                           Read<std::string>(e["replace"], "replace"),
                           Read<std::string>(e["with"], "with")});
      }
    }
    if (key == "expect_settings") {
      if (!v.IsMap()) throw LoadError{"expect_settings must map keys to integers or ~", LineOf(v)};
      for (const auto& kv : v) {
        const std::string k = Read<std::string>(kv.first, "a key");
        // A key given as ~ must not have been stored, which differs from a key left out, which
        // isn't checked at all.
        if (kv.second.IsNull()) {
          s.expect_settings[k] = std::nullopt;
        } else {
          s.expect_settings[k] = Read<int>(kv.second, "an expected setting");
        }
      }
    }
  }
  if (s.scene.empty()) throw LoadError{"missing \"scene\" (the scene to run)", 1};
  if (s.input && s.input_file) throw LoadError{"give input or input_file, not both", 1};
  if (s.seconds && s.frames) throw LoadError{"give seconds or frames, not both", 1};
  return s;
}

// The value printed for each key by --print-settings.
std::map<std::string, int> PrintedSettings(const std::string& out) {
  std::map<std::string, int> settings;
  for (const std::string& line : Lines(out)) {
    if (!line.starts_with(kSettingPrefix)) continue;
    const std::string rest = line.substr(kSettingPrefix.size());
    // Splits at the last " = ", so a key may contain one itself: "a = b = 3" gives the key "a = b"
    // and the value 3.
    const size_t eq = rest.rfind(" = ");
    if (eq == std::string::npos) continue;
    // If a key is printed more than once, its last value wins.
    settings[rest.substr(0, eq)] = std::stoi(rest.substr(eq + 3));
  }
  return settings;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Finds `wanted` in order within `lines`; reports the first one missing.
void CheckInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted,
                  bool exact, const char* what, std::vector<std::string>& failures) {
  // First line not used yet. A match moves it one past the matched line, so wanting the same text
  // twice takes two separate lines.
  size_t at = 0;
  for (size_t i = 0; i < wanted.size(); ++i) {
    const auto matches = [&](const std::string& line) {
      return exact ? line == wanted[i] : line.find(wanted[i]) != std::string::npos;
    };
    auto it = std::find_if(lines.begin() + static_cast<long>(at), lines.end(), matches);
    if (it == lines.end()) {
      // Searches the lines already passed, to tell a line in the wrong place from one that was
      // never printed.
      const bool earlier =
          std::any_of(lines.begin(), lines.begin() + static_cast<long>(at), matches);
      std::string msg = std::string(what) + " " + Quote(wanted[i]) + " not found";
      if (i > 0) msg += " after " + Quote(wanted[i - 1]);
      if (earlier) msg += " (it appears only before that)";
      failures.push_back(msg);
      // The entries after a miss have no position to be searched from, so one list adds at most
      // one failure.
      return;
    }
    at = static_cast<size_t>(it - lines.begin()) + 1;
  }
}

}  // namespace

std::optional<Scenario> LoadScenario(const fs::path& file, std::string& error) {
  try {
    std::ifstream in(file);
    if (!in) {
      error = file.string() + ": can't read the scenario";
      return std::nullopt;
    }
    return Parse(file, YAML::Load(in));
  } catch (const LoadError& e) {
    error = file.string() + ":" + std::to_string(e.line) + ": " + e.message;
  } catch (const YAML::Exception& e) {
    // This mark counts from 0 as well. YAML::Load runs inside the try, so syntax errors get the
    // same FILE:LINE form as Parse's own.
    error = file.string() + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg;
  }
  return std::nullopt;
}

// The caller passes the content directory and input file it settled on, which may be temporary
// copies; s.content, s.input and s.input_file aren't read here. Settings without a value add no
// option.
std::vector<std::string> RunArguments(const Scenario& s, const fs::path& content,
                                      const fs::path& data_dir,
                                      const std::optional<fs::path>& input_file) {
  std::vector<std::string> args = {
      "run", "--scene", s.scene, "--content", content.string(), "--data-dir", data_dir.string()};
  auto add = [&](std::string option, std::string value) {
    args.push_back(std::move(option));
    args.push_back(std::move(value));
  };
  auto number = [](double v) {
    std::ostringstream text;
    // 17 significant digits let any double read back as the same value, and 1.5 still prints as
    // "1.5".
    text.precision(17);
    text << v;
    return text.str();
  };
  if (s.seconds) add("--seconds", number(*s.seconds));
  if (s.frames) add("--frames", std::to_string(*s.frames));
  if (s.dt) add("--dt", number(*s.dt));
  if (s.seed) add("--seed", std::to_string(*s.seed));
  if (input_file) add("--input", input_file->string());
  for (const auto& [key, value] : s.set) add("--set", key + "=" + std::to_string(value));
  for (const std::string& path : s.dump) add("--dump", path);
  // Without this option Check would find no setting lines and take every expected key as never
  // stored.
  if (!s.expect_settings.empty()) args.push_back("--print-settings");
  return args;
}

std::vector<std::string> GameLines(const std::string& out) {
  std::vector<std::string> game;
  // The temporary list lives until the loop ends, so its strings can be moved out.
  for (std::string& line : Lines(out))
    if (!line.starts_with(kReportPrefix)) game.push_back(std::move(line));
  return game;
}

// Failures come in the order of the checks below, with settings sorted by key; the unit tests
// compare the whole list.
std::vector<std::string> Check(const Scenario& s, const RunOutput& run) {
  std::vector<std::string> failures;
  if (run.exit_code != s.expect_exit)
    failures.push_back("exit code " + std::to_string(run.exit_code) + ", expected " +
                       std::to_string(s.expect_exit));
  const std::vector<std::string> game = GameLines(run.out);
  CheckInOrder(game, s.expect_log, true, "log line", failures);
  // Only a whole line that is equal counts as forbidden, not one that merely contains the text.
  for (const std::string& line : s.forbid_log)
    if (std::find(game.begin(), game.end(), line) != game.end())
      failures.push_back("log line " + Quote(line) + " must not appear");
  CheckInOrder(Lines(run.out), s.expect_stdout, true, "output line", failures);
  // Error output is matched by part of a line, unlike the two lists above, which need whole lines.
  CheckInOrder(Lines(run.err), s.expect_stderr, false, "error output", failures);
  const std::map<std::string, int> stored = PrintedSettings(run.out);
  // At most one of the three conditions holds for a key. With chapter stored as 3, wanting 4
  // reports the difference, wanting nullopt reports that it was stored, and wanting 3 reports
  // nothing.
  for (const auto& [key, want] : s.expect_settings) {
    const auto it = stored.find(key);
    if (!want && it != stored.end())
      failures.push_back("setting " + Quote(key) + " is " + std::to_string(it->second) +
                         ", expected it never stored");
    if (want && it == stored.end())
      failures.push_back("setting " + Quote(key) + " was never stored, expected " +
                         std::to_string(*want));
    if (want && it != stored.end() && it->second != *want)
      failures.push_back("setting " + Quote(key) + " is " + std::to_string(it->second) +
                         ", expected " + std::to_string(*want));
  }
  return failures;
}

}  // namespace reach::scenario
