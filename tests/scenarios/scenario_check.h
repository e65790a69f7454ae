#pragma once
// Scenario files (README.md): what to run through `reach run` and what its
// output must show. Loading, the reach command line and the checks live here
// so the checks themselves are unit tested; scenario_runner.cpp only spawns.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reach::scenario {

// A text change made to a copy of the content before the run ("a door that
// never opens"), to show that a check catches the broken content.
struct ContentEdit {
  std::string file;  // relative to the content directory
  std::string replace;
  std::string with;
};

struct Scenario {
  std::filesystem::path file;
  std::string description;
  std::filesystem::path content;          // content directory (default: content/ beside the file)
  std::string scene;                      // scene name in the build list
  std::optional<std::string> scene_yaml;  // inline scene, added to a copy of the content
  std::vector<ContentEdit> edits;         // made to a copy of the content
  std::optional<double> seconds;
  std::optional<long long> frames;
  std::optional<double> dt;
  std::optional<unsigned long long> seed;           // the world's random numbers
  std::optional<std::string> input;                 // inline input script
  std::optional<std::filesystem::path> input_file;  // or a script file
  std::map<std::string, int> set;                   // --set seeds
  std::vector<std::string> dump;                    // --dump paths
  std::vector<std::string> expect_log;              // game lines, in order, as a subsequence
  std::vector<std::string> forbid_log;              // game lines that must not appear
  std::map<std::string, std::optional<int>> expect_settings;  // nullopt: never stored
  std::vector<std::string> expect_stdout;  // lines of standard output (any kind), in order
  std::vector<std::string> expect_stderr;  // parts of standard error lines, in order
  int expect_exit = 0;
};

// Reads a scenario; on failure returns null and sets `error` ("FILE:LINE: message").
std::optional<Scenario> LoadScenario(const std::filesystem::path& file, std::string& error);

// Arguments of `reach` for the scenario (after the program name).
std::vector<std::string> RunArguments(const Scenario& s, const std::filesystem::path& content,
                                      const std::filesystem::path& data_dir,
                                      const std::optional<std::filesystem::path>& input_file);

struct RunOutput {
  int exit_code = 0;
  std::string out, err;
};

// Game lines: standard output lines that aren't the command's own ("reach: ...").
std::vector<std::string> GameLines(const std::string& out);

// Every check that failed, each a readable sentence; empty means the scenario passed.
std::vector<std::string> Check(const Scenario& s, const RunOutput& run);

}  // namespace reach::scenario
