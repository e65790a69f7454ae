/*
 * Checks the raw argument words against what CLI11 has been told and words a message for the first
 * one that doesn't fit. CheckCommandWords takes the subcommand names, then the long options of the
 * chosen subcommand, from the CLI::App itself; Suggestion passes them to NearestWord, which ranks
 * them by Distance. Nothing here changes the app or keeps state between calls.
 */
#include "app/command_words.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace reach::app {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edit distance where swapping two neighbours is one edit ("plya"), as
// typing slips are (optimal string alignment).
size_t Distance(std::string_view a, std::string_view b) {
  // The table is stored flat, row by row: d[i * w + j] is the cost of turning the first i letters
  // of `a` into the first j of `b`.
  const size_t w = b.size() + 1;
  std::vector<size_t> d((a.size() + 1) * w);
  for (size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      size_t best =
          std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1, d[(i - 1) * w + j - 1] + cost});
      // For "plya" against "play" the last two letters cross, so the cost is that of "pl" against
      // "pl" plus one: 1, where two replacements would cost 2.
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1]))
        best = std::min(best, d[(i - 2) * w + j - 2] + 1);
      d[i * w + j] = best;
    }
  return d[a.size() * w + b.size()];
}

std::string Suggestion(std::string_view word, const std::vector<std::string>& candidates) {
  const auto nearest = NearestWord(word, candidates);
  return nearest ? fmt::format("; did you mean \"{}\"?", *nearest) : std::string();
}

}  // namespace

std::optional<std::string> NearestWord(std::string_view word,
                                       const std::vector<std::string>& candidates) {
  const std::string* best = nullptr;
  size_t best_distance = 0;
  for (const std::string& c : candidates) {
    const size_t d = Distance(word, c);
    // On a tie the earlier candidate stays.
    if (!best || d < best_distance) best = &c, best_distance = d;
  }
  // A third of the word may be wrong (two letters of "--seconds"), at least one.
  if (!best || best_distance > std::max<size_t>(1, best->size() / 3)) return std::nullopt;
  return *best;
}

std::optional<std::string> CheckCommandWords(const CLI::App& app, int argc,
                                             const char* const argv[]) {
  if (argc < 2) return std::nullopt;
  const std::string_view first = argv[1];
  if (first.starts_with("-")) return std::nullopt;  // --help, --version: CLI11's
  std::vector<std::string> commands;
  const CLI::App* sub = nullptr;
  // With a filter CLI11 returns the defined subcommands; without one it returns those already
  // parsed, and nothing is parsed yet.
  for (const CLI::App* s : app.get_subcommands([](const CLI::App*) { return true; })) {
    commands.push_back(s->get_name());
    if (s->get_name() == first) sub = s;
  }
  if (!sub)
    return fmt::format("unknown command \"{}\"{} (commands: run, lint, play; see reach --help)",
                       first, Suggestion(first, commands));
  std::vector<std::string> options;
  for (const CLI::Option* o : sub->get_options())
    for (const std::string& name : o->get_lnames()) options.push_back("--" + name);
  for (int i = 2; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word == "--") break;
    if (!word.starts_with("--")) continue;
    // "--seconds=5" is looked up as "--seconds"; without '=' the whole word stays.
    word = word.substr(0, word.find('='));
    if (std::find(options.begin(), options.end(), word) != options.end()) continue;
    return fmt::format("unknown option \"{}\" for reach {}{}", word, first,
                       Suggestion(word, options));
  }
  return std::nullopt;
}

}  // namespace reach::app
