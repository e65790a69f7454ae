#include "engine/core/settings_store.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include <sqlite3.h>

#include "engine/core/log.h"

namespace reach {
namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, int, std::less<>>;

// kReadOnly reads a store in place; kImmutable too, without a -shm file (so in
// a directory that can't be written), but it ignores a write-ahead log.
enum class Access { kReadWrite, kReadOnly, kImmutable };

// "file:PATH?immutable=1", with the characters that would end the path escaped.
std::string ImmutableUri(const fs::path& file) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '?' || c == '#' || c == '%') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// Invalid: the file is not a store we can trust and gets moved aside.
// Unavailable: the file may be fine but cannot be used now; it is left alone.
enum class Outcome { kOk, kReadOnly, kInvalid, kUnavailable };

// Long enough to ride out another process's checkpoint, short enough not to
// hang start-up when something holds the file for good.
constexpr int kBusyTimeoutMs = 2000;

constexpr std::string_view kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";

Outcome Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return Outcome::kInvalid;
    default:
      return Outcome::kUnavailable;
  }
}

// Runs one statement to completion, handing each row to on_row, which returns
// false to stop early. Returns SQLITE_OK or the failing code.
template <typename OnRow>
int Run(sqlite3* db, std::string_view sql, OnRow&& on_row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!on_row(stmt)) {
      rc = SQLITE_DONE;
      break;
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Run(sqlite3* db, std::string_view sql) {
  return Run(db, sql, [](sqlite3_stmt*) { return true; });
}

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (text == nullptr) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))};
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  return fs::path(path.native() + std::string(suffix));
}

// Anything we cannot prove absent counts as present, so a rename never
// replaces a file.
bool MayExist(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Renames the database and its companions to "<file>.corrupt-<N>[-wal|-shm|-journal]"
// with the first free N, so the set still opens together for recovery.
bool MoveAside(const fs::path& file, fs::path* moved_to, std::string* error) {
  static constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};
  for (int n = 1; n <= 10000; ++n) {
    const fs::path target = WithSuffix(file, ".corrupt-" + std::to_string(n));
    bool taken = MayExist(target);
    for (std::string_view c : kCompanions) taken = taken || MayExist(WithSuffix(target, c));
    if (taken) continue;

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
      *error = ec.message();
      return false;
    }
    *moved_to = target;
    for (std::string_view c : kCompanions) {
      const fs::path from = WithSuffix(file, c);
      if (!MayExist(from)) continue;
      fs::rename(from, WithSuffix(target, c), ec);
      if (ec) {
        // A stale companion must not be read with the fresh store.
        *error = "moved it to \"" + target.string() + "\" but not its \"" + std::string(c) +
                 "\" file: " + ec.message();
        return false;
      }
    }
    return true;
  }
  *error = "too many earlier copies";
  return false;
}

}  // namespace

struct SettingsStore::Db {
  sqlite3* conn = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* delete_all = nullptr;

  Db() = default;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db() { Close(); }

  void Close() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(delete_all);
    sqlite3_close_v2(conn);
    upsert = delete_all = nullptr;
    conn = nullptr;
  }

  // Closing normally folds the write-ahead log into the main file; a store
  // about to be moved aside is left exactly as it was found.
  void CloseUntouched() {
    if (conn != nullptr) sqlite3_db_config(conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Close();
  }

  Outcome Fail(int rc, std::string* why) {
    *why = sqlite3_errmsg(conn);
    return Classify(rc);
  }

  // Opens, checks and loads the store; on kOk or kReadOnly `out` holds every
  // stored value. Only kReadWrite may write (and create) the file.
  Outcome Connect(const fs::path& file, Values* out, std::string* why,
                  Access access = Access::kReadWrite) {
    int rc = SQLITE_OK;
    switch (access) {
      case Access::kReadWrite:
        rc = sqlite3_open_v2(file.c_str(), &conn,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
        break;
      case Access::kReadOnly:
        rc = sqlite3_open_v2(file.c_str(), &conn, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                             nullptr);
        break;
      case Access::kImmutable:
        rc = sqlite3_open_v2(ImmutableUri(file).c_str(), &conn,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        break;
    }
    if (rc != SQLITE_OK) return Fail(rc, why);
    sqlite3_extended_result_codes(conn, 1);
    sqlite3_busy_timeout(conn, kBusyTimeoutMs);

    std::string verdict;
    rc = Run(conn, "PRAGMA integrity_check(1)", [&](sqlite3_stmt* s) {
      verdict = ColumnText(s, 0);
      return false;
    });
    if (rc != SQLITE_OK) return Fail(rc, why);
    if (verdict != "ok") {
      // The report spans lines; the log wants one.
      for (char& c : verdict)
        if (c == '\n') c = ' ';
      *why = "integrity check failed: " + verdict;
      return Outcome::kInvalid;
    }

    int tables = 0;
    bool has_settings = false, foreign = false;
    rc = Run(conn, "SELECT type, name, sql FROM sqlite_master", [&](sqlite3_stmt* s) {
      const bool table = ColumnText(s, 0) == "table";
      tables += table ? 1 : 0;
      if (table && ColumnText(s, 1) == "settings") {
        has_settings = true;
        // A CHECK or DEFAULT of another definition would run on our writes.
        foreign = foreign || ColumnText(s, 2) != kCreateTable;
      } else {
        foreign = true;
      }
      return true;
    });
    if (rc != SQLITE_OK) return Fail(rc, why);
    if (!has_settings && tables > 0) {
      *why = "it holds other tables but no settings table";
      return Outcome::kInvalid;
    }
    // Anything else in the file (a trigger, a view, an index) runs with our
    // writes too: a planted trigger can loop for ever on every SetInt.
    if (foreign) {
      *why = "it holds more than the settings table this store makes";
      return Outcome::kInvalid;
    }

    Values values;
    if (has_settings) {
      int columns = 0;
      bool layout_ok = true;
      rc = Run(conn, "PRAGMA table_info(settings)", [&](sqlite3_stmt* s) {
        const std::string_view name = ColumnText(s, 1);
        const std::string_view type = ColumnText(s, 2);
        const bool pk = sqlite3_column_int(s, 5) != 0;
        layout_ok = layout_ok && ((columns == 0 && name == "key" && type == "TEXT" && pk) ||
                                  (columns == 1 && name == "value" && type == "INTEGER" && !pk));
        ++columns;
        return true;
      });
      if (rc != SQLITE_OK) return Fail(rc, why);
      if (!layout_ok || columns != 2) {
        *why = "the settings table has an unexpected layout";
        return Outcome::kInvalid;
      }

      bool values_ok = true;
      rc = Run(conn, "SELECT key, value FROM settings", [&](sqlite3_stmt* s) {
        const sqlite3_int64 v = sqlite3_column_int64(s, 1);
        values_ok = sqlite3_column_type(s, 0) == SQLITE_TEXT &&
                    sqlite3_column_type(s, 1) == SQLITE_INTEGER && v >= INT32_MIN && v <= INT32_MAX;
        if (values_ok) values.emplace(ColumnText(s, 0), static_cast<int>(v));
        return values_ok;
      });
      if (rc != SQLITE_OK) return Fail(rc, why);
      if (!values_ok) {
        *why = "a stored entry is not a text key with a 32-bit integer value";
        return Outcome::kInvalid;
      }
    }

    if (access != Access::kReadWrite || sqlite3_db_readonly(conn, "main") == 1) {
      *out = std::move(values);
      return Outcome::kReadOnly;
    }

    // Only now that the file is known to be ours may it be written. FULL syncs
    // the log on every commit, so a write survives power loss, not only a crash
    // of the process.
    if ((rc = Run(conn, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return Fail(rc, why);
    if ((rc = Run(conn, "PRAGMA synchronous=FULL")) != SQLITE_OK) return Fail(rc, why);
    if (!has_settings && (rc = Run(conn, kCreateTable)) != SQLITE_OK) return Fail(rc, why);

    constexpr std::string_view kUpsert =
        "INSERT INTO settings(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    constexpr std::string_view kDeleteAll = "DELETE FROM settings";
    rc = sqlite3_prepare_v3(conn, kUpsert.data(), static_cast<int>(kUpsert.size()),
                            SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_prepare_v3(conn, kDeleteAll.data(), static_cast<int>(kDeleteAll.size()),
                              SQLITE_PREPARE_PERSISTENT, &delete_all, nullptr);
    }
    if (rc != SQLITE_OK) return Fail(rc, why);

    *out = std::move(values);
    return Outcome::kOk;
  }
};

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& data_dir) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->file_ = data_dir / kFileName;
  const std::string shown = "settings store \"" + store->file_.string() + "\"";
  constexpr std::string_view kMemoryOnly =
      "; settings start from defaults and last only for this run";

  std::error_code ec;
  fs::create_directories(data_dir, ec);
  if (ec) {
    Log::EngineError(shown + ": cannot create its directory (" + ec.message() + ")" +
                     std::string(kMemoryOnly));
    return store;
  }

  auto db = std::make_unique<Db>();
  std::string why;
  switch (db->Connect(store->file_, &store->values_, &why)) {
    case Outcome::kOk:
      store->db_ = std::move(db);
      return store;
    case Outcome::kReadOnly:
      store->ReportReadOnly(shown, "it is read-only");
      return store;
    case Outcome::kUnavailable: {
      // Unwritable (a read-only directory or mount) is not unreadable: serve
      // what is stored rather than start from defaults.
      std::error_code ec;
      for (const Access access : {Access::kReadOnly, Access::kImmutable}) {
        if (!fs::is_regular_file(store->file_, ec)) break;
        std::string read_why;
        if (Db().Connect(store->file_, &store->values_, &read_why, access) == Outcome::kReadOnly) {
          store->ReportReadOnly(shown, "it can't be written: " + why);
          return store;
        }
      }
      store->values_.clear();
      Log::EngineError(shown + " cannot be opened (" + why + ")" + std::string(kMemoryOnly));
      return store;
    }
    case Outcome::kInvalid:
      break;
  }

  db->CloseUntouched();
  fs::path moved_to;
  std::string move_error;
  if (!MoveAside(store->file_, &moved_to, &move_error)) {
    Log::EngineError(shown + " is unreadable (" + why + ") and could not be moved aside (" +
                     move_error + ")" + std::string(kMemoryOnly));
    return store;
  }
  const std::string moved =
      shown + " is unreadable (" + why + "); moved it to \"" + moved_to.string() + "\"";
  std::string fresh_why;
  const Outcome fresh = db->Connect(store->file_, &store->values_, &fresh_why);
  if (fresh == Outcome::kOk) {
    store->db_ = std::move(db);
    Log::EngineError(moved + " and started a fresh store from defaults");
  } else {
    Log::EngineError(moved + ", but a fresh store could not be made (" + fresh_why + ")" +
                     std::string(kMemoryOnly));
  }
  return store;
}

void SettingsStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    // Until a write fails the disk matches values_, so an unchanged value is
    // already durable.
    if (it->second == value && !write_failed_) return;
    it->second = value;
  }
  if (db_ == nullptr) return;
  if (key.size() > static_cast<size_t>(INT_MAX)) {
    ReportWriteFailure("key too long");
    return;
  }

  sqlite3_stmt* stmt = db_->upsert;
  // An empty view may have a null data pointer, which would bind NULL.
  const char* text = key.data() != nullptr ? key.data() : "";
  int rc = sqlite3_bind_text(stmt, 1, text, static_cast<int>(key.size()), SQLITE_STATIC);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, value);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  const bool ok = rc == SQLITE_DONE;
  const std::string error = ok ? std::string() : sqlite3_errmsg(db_->conn);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (!ok)
    ReportWriteFailure(error);
  else if (on_written_)
    on_written_();
}

int SettingsStore::GetInt(std::string_view key, int default_value) const {
  auto it = values_.find(key);
  return it == values_.end() ? default_value : it->second;
}

bool SettingsStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void SettingsStore::DeleteAll() {
  values_.clear();
  if (db_ == nullptr) return;
  const int rc = sqlite3_step(db_->delete_all);
  const bool ok = rc == SQLITE_DONE;
  const std::string error = ok ? std::string() : sqlite3_errmsg(db_->conn);
  sqlite3_reset(db_->delete_all);
  if (!ok)
    ReportWriteFailure(error);
  else if (on_written_)
    on_written_();
}

std::vector<std::pair<std::string, int>> SettingsStore::All() const {
  return {values_.begin(), values_.end()};
}

void SettingsStore::ReportReadOnly(const std::string& shown, const std::string& why) {
  Log::EngineError(shown + " is served read-only (" + why + "): " + std::to_string(values_.size()) +
                   " stored settings, writes are off for this run");
}

void SettingsStore::ReportWriteFailure(std::string_view what) {
  if (!write_failed_) {
    Log::EngineError("settings store \"" + file_.string() + "\": a write failed (" +
                     std::string(what) + "); changes may last only for this run");
  }
  write_failed_ = true;
}

}  // namespace reach
