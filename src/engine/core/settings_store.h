#pragma once
// Stored settings: integer values under string keys, kept in an SQLite
// database in the data directory. Reads come from an in-memory copy loaded at
// open; every write goes straight to disk, so SetInt is for events, not for
// every frame. Open checks the whole file (corrupt stores are moved aside to
// "settings.sqlite3.corrupt-<N>"). Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reach {

class SettingsStore {
 public:
  // The database's name inside the data directory.
  inline static constexpr std::string_view kFileName = "settings.sqlite3";

  // Never fails (bad store moved aside; one that can't be written served
  // read-only, writes kept in memory; else memory-only; one engine error); start-up cost.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& data_dir);

  // A store that lives in memory only, for tests and runs without a data directory.
  static std::unique_ptr<SettingsStore> OpenInMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Durable on return (one synced commit; free if unchanged); a failure is logged once per run.
  void SetInt(std::string_view key, int value);
  // default_value for a key never written; no allocation, no disk access.
  int GetInt(std::string_view key, int default_value = 0) const;
  // True once the key was written, even with 0; no allocation, no disk access.
  bool HasKey(std::string_view key) const;
  // Removes every key, durably; for tests and tools, the game never calls it.
  void DeleteAll();
  // Every key with its value, sorted by key bytes; allocates, for tools and reports.
  std::vector<std::pair<std::string, int>> All() const;
  // Called after each write that reached the file; the browser build copies
  // the file to IndexedDB from it.
  void SetOnWritten(std::function<void()> hook) { on_written_ = std::move(hook); }

 private:
  struct Db;  // the SQLite connection and its prepared statements

  SettingsStore();
  void ReportWriteFailure(std::string_view what);
  void ReportReadOnly(const std::string& shown, const std::string& why);

  std::unique_ptr<Db> db_;  // null when the settings live in memory only
  std::map<std::string, int, std::less<>> values_;
  std::filesystem::path file_;
  // Set once a write failed: from then on the disk may lag behind values_.
  bool write_failed_ = false;
  std::function<void()> on_written_;
};

}  // namespace reach
