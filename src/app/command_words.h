#pragma once
// The command line's words checked before CLI11 parses them, so a typo is
// named with the nearest right word ("reach plya" -> did you mean "play"?).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace reach::app {

// The candidate nearest `word` by edit distance (case-insensitive), if it is
// near enough to be a typo of it; else nullopt.
std::optional<std::string> NearestWord(std::string_view word,
                                       const std::vector<std::string>& candidates);

// A usage message for the first unknown subcommand or option of `app`'s
// command line, naming it and the nearest known word; nullopt when every
// word is known (values are CLI11's business).
std::optional<std::string> CheckCommandWords(const CLI::App& app, int argc,
                                             const char* const argv[]);

}  // namespace reach::app
