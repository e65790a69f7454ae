#pragma once
// A content directory of the fuzz run's own (in /dev/shm when it exists, so a
// write per input costs little), and the checks every content answer passes.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

#include "engine/content/content_library.h"
#include "engine/core/log.h"

namespace reach::fuzz {

class ContentBox {
 public:
  ContentBox() {
    Log::SetConsoleEnabled(false);
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "reach-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    dir_ = std::filesystem::path(pattern) / "content";
    std::filesystem::create_directories(dir_);
  }
  const std::filesystem::path& dir() const { return dir_; }

  // Writes `text` at `relative`; an empty text removes the file. A file the
  // last input left as it is stays untouched: a mutation changes one part.
  void Put(const std::string& relative, std::string_view text) {
    auto [it, fresh] = written_.try_emplace(relative);
    if (!fresh && it->second == text) return;
    it->second = text;
    const std::filesystem::path file = dir_ / relative;
    std::error_code ec;
    if (text.empty()) {
      std::filesystem::remove(file, ec);
      return;
    }
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
  }

 private:
  std::filesystem::path dir_;
  std::map<std::string, std::string> written_;
};

// Up to `parts` pieces of `text` between lines of "%%".
inline std::vector<std::string_view> SplitParts(std::string_view text, size_t parts) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < parts) {
    const size_t cut = text.find("\n%%\n");
    if (cut == std::string_view::npos) break;
    out.push_back(text.substr(0, cut + 1));
    text.remove_prefix(cut + 4);
  }
  out.push_back(text);
  out.resize(parts);
  return out;
}

// Every error well formed, and no more listed than the report's limit.
inline void CheckErrors(const std::vector<ContentError>& errors) {
  size_t summaries = 0;
  for (const ContentError& e : errors) {
    if (e.file.empty() || e.line < 1 || e.column < 1 || e.message.empty()) __builtin_trap();
    if (e.more > 0) ++summaries;
    for (const char c : e.ToString())
      if (c == '\n') __builtin_trap();  // one line each
  }
  if (summaries > 1 || errors.size() > kMaxListedErrors + summaries) __builtin_trap();
}

}  // namespace reach::fuzz
