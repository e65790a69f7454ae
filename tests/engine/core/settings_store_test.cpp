/*
 * Runs SettingsStore against real files in throwaway directories: values are written, the store is
 * closed, copied or has its process killed, and a new store shows what the disk really held.
 * Helpers build a store, damage its file or make writes fail, and the tests judge the result by
 * values, by the files left beside it and by the engine's error lines. Log capture begins before
 * the Open under test, since Open itself reports trouble. Several guards change file or process
 * state and undo it in their destructors, so the order of declarations matters. The last test
 * covers the choice of the data directory.
 */
#include "engine/core/settings_store.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/data_dir.h"
#include "engine/core/log.h"

namespace reach {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer and not a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "reach-settings-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    // With an error code, remove_all reports file errors through it instead of throwing out of a
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would remove the directory while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

// A file that can't be opened reads as an empty string, so a test that cares must check existence
// itself.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The standard fixes mt19937's output, so the same count and seed give the same bytes again. The
// corruption test relies on this to compare a moved file without keeping a copy.
std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

std::vector<std::string> EngineErrors(const CaptureLog& log) {
  std::vector<std::string> out;
  for (const LogLine& line : log.lines())
    if (line.origin == LogOrigin::Engine && line.level == LogLevel::Error) out.push_back(line.text);
  return out;
}

// Equal lengths keep the sizes and offsets inside the database file valid, so SQLite still reads
// it as a sound database with other names in its schema.
void ReplaceAll(std::string& bytes, std::string_view from, std::string_view to) {
  ASSERT_EQ(from.size(), to.size());
  size_t found = 0;
  for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
    bytes.replace(at, to.size(), to);
    ++found;
  }
  // With no match the file would be unchanged and the case would test nothing.
  ASSERT_GT(found, 0u) << from;
}

// A closed store holding a few values, as the game leaves it; returns its file.
fs::path MakeStoreFile(const fs::path& dir) {
  // The store closes when this function returns, so callers may read or alter the file at once.
  auto store = SettingsStore::Open(dir);
  // Keys key0 to key49 each hold their own number, which is why later tests expect 7 under key7.
  for (int i = 0; i < 50; ++i) store->SetInt("key" + std::to_string(i), i);
  return dir / SettingsStore::kFileName;
}

// The game's store with `sql` run in it: what a hostile copy of a save holds.
void PlantInStore(const fs::path& dir, const char* sql) {
  const fs::path file = MakeStoreFile(dir);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // sqlite3_exec runs each statement in the string, so one case may drop a table and create
  // another.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(SettingsStoreTest, ValuesSurviveReopenAndReachDiskBeforeClose) {
  TempDir tmp;
  TempDir copy;
  // None of these directories exist yet, so Open has to create the whole chain.
  const fs::path dir = tmp / "not/yet/there";
  CaptureLog log;
  // All is expected in byte order, where the capital T comes before the small c. chapter holds 4,
  // the later of its two writes.
  const std::vector<std::pair<std::string, int>> expected = {
      {"TotalPassChapter", 5}, {"chapter", 4}, {"max", INT_MAX}, {"min", INT_MIN}};
  {
    auto store = SettingsStore::Open(dir);
    store->SetInt("chapter", 3);
    store->SetInt("TotalPassChapter", 5);
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->SetInt("chapter", 4);

    // Another process opening the files now must already see every write.
    for (const char* name : {"settings.sqlite3", "settings.sqlite3-wal"})
      if (fs::exists(dir / name)) fs::copy_file(dir / name, copy / name);
    // The first store is still open, so a value held back in its memory would be missing from the
    // copy. The -wal file is copied too because SQLite may keep committed writes there before
    // moving them to the main file.
    EXPECT_EQ(SettingsStore::Open(copy.path())->All(), expected);
  }
  {
    auto store = SettingsStore::Open(dir);
    EXPECT_EQ(store->All(), expected);
    store->DeleteAll();
    EXPECT_TRUE(store->All().empty());
  }
  // A third open shows that the deletion reached the file and was not just seen by the store that
  // made it.
  EXPECT_TRUE(SettingsStore::Open(dir)->All().empty());
  EXPECT_TRUE(EngineErrors(log).empty());
}

// The browser build copies the file out from this hook: a call per write that
// reached the file, none for a write that changed nothing or stayed in memory.
TEST(SettingsStoreTest, WrittenHookFollowsTheFile) {
  TempDir dir;
  int calls = 0;
  auto store = SettingsStore::Open(dir.path());
  store->SetOnWritten([&] { ++calls; });
  store->SetInt("chapter", 3);
  EXPECT_EQ(calls, 1);
  store->SetInt("chapter", 3);
  EXPECT_EQ(calls, 1);
  store->SetInt("chapter", 0);
  // The key was absent, so storing 0 is a change although GetInt would have returned 0 before.
  // With chapter going from 3 to 0, that makes two more calls: 1 + 2 = 3.
  store->SetInt("breakGlass", 0);
  EXPECT_EQ(calls, 3);
  store->DeleteAll();
  EXPECT_EQ(calls, 4);

  auto memory = SettingsStore::OpenInMemory();
  memory->SetOnWritten([&] { ++calls; });
  memory->SetInt("chapter", 5);
  memory->DeleteAll();
  // The in-memory store shares the counter, so a call from either of its writes would push it past
  // 4.
  EXPECT_EQ(calls, 4);
}

TEST(SettingsStoreTest, StoredZeroIsNotTheDefault) {
  TempDir dir;
  auto store = SettingsStore::Open(dir.path());
  EXPECT_FALSE(store->HasKey("breakGlass"));
  EXPECT_EQ(store->GetInt("breakGlass"), 0);
  // The fallback is used when the key has no stored value; after the SetInt below, the same call
  // must return the stored 0.
  EXPECT_EQ(store->GetInt("breakGlass", 7), 7);

  store->SetInt("breakGlass", 0);
  store.reset();
  store = SettingsStore::Open(dir.path());
  EXPECT_TRUE(store->HasKey("breakGlass"));
  EXPECT_EQ(store->GetInt("breakGlass", 7), 0);
  // Keys differ by case: breakglass is not breakGlass.
  EXPECT_FALSE(store->HasKey("breakglass"));
}

TEST(SettingsStoreTest, AwkwardKeysRoundTripIndependently) {
  // These keys go wrong if they are pasted into SQL text, treated as patterns or placeholders,
  // folded by case, or cut at a zero byte, where "a\0b" would become "a".
  const std::vector<std::string> keys = {
      "x'); DROP TABLE t;--",
      "x'); DROP TABLE settings;--",
      "' OR '1'='1",
      "\"quoted\"",
      "it's",
      "",
      " ",
      "two words",
      "?1",
      "%_*",
      "chapter",
      "Chapter",
      "ключ",
      "鍵🔑",
      std::string("a\0b", 3),
      "a",
      std::string(100000, 'k'),
  };
  TempDir dir;
  CaptureLog log;
  {
    auto store = SettingsStore::Open(dir.path());
    for (size_t i = 0; i < keys.size(); ++i) {
      // The empty key goes in as a view without a data pointer, the harder case.
      const std::string_view key = keys[i].empty() ? std::string_view() : keys[i];
      // Each key gets its own value, from -50 for the first to 110 for the seventeenth, so two
      // keys that were merged would show. The empty key, at index 5, gets 0.
      store->SetInt(key, static_cast<int>(i) * 10 - 50);
    }
  }
  auto store = SettingsStore::Open(dir.path());
  for (size_t i = 0; i < keys.size(); ++i) {
    // The name is cut to 40 bytes because the last key is 100000 long.
    SCOPED_TRACE("key #" + std::to_string(i) + " \"" + keys[i].substr(0, 40) + "\"");
    EXPECT_TRUE(store->HasKey(keys[i]));
    // The fallback 12345 is none of the stored values, so it can't pass for a hit.
    EXPECT_EQ(store->GetInt(keys[i], 12345), static_cast<int>(i) * 10 - 50);
  }
  EXPECT_EQ(store->All().size(), keys.size());
  // The part after the zero byte must not have become a key.
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_TRUE(EngineErrors(log).empty());
}

struct CorruptCase {
  const char* name;
  // Leaves the bad store in dir, closed, before the test opens it.
  std::function<void(const fs::path& dir)> damage;
};

TEST(SettingsStoreTest, CorruptStoreIsMovedAsideAndFreshStoreWorks) {
  const std::vector<CorruptCase> cases = {
      {"random bytes with a log file",
       [](const fs::path& dir) {
         WriteBytes(dir / "settings.sqlite3", RandomBytes(8192, 1));
         // The log file is random too, so the test can see that it is moved along with its
         // database.
         WriteBytes(dir / "settings.sqlite3-wal", RandomBytes(5000, 2));
       }},
      {"text file",
       [](const fs::path& dir) { WriteBytes(dir / "settings.sqlite3", "chapter=3\n"); }},
      {"damaged table page",
       [](const fs::path& dir) {
         std::string bytes = ReadBytes(MakeStoreFile(dir));
         // Makes sure the 4096 bytes replaced next exist. A failed ASSERT leaves just this lambda.
         ASSERT_GE(bytes.size(), 8192u);
         // The first 4096 bytes, with SQLite's file header, stay intact, so a look at the header
         // alone would not reveal the damage.
         bytes.replace(4096, 4096, RandomBytes(4096, 3));
         WriteBytes(dir / "settings.sqlite3", bytes);
       }},
      {"truncated store",
       [](const fs::path& dir) {
         const std::string bytes = ReadBytes(MakeStoreFile(dir));
         // Keeps 4196 bytes: the first 4096 and a fragment of what followed.
         WriteBytes(dir / "settings.sqlite3", bytes.substr(0, 4096 + 100));
       }},
      // Same-length edits keep these valid databases that are not our store.
      {"database of another program in rollback-journal mode",
       [](const fs::path& dir) {
         std::string bytes = ReadBytes(MakeStoreFile(dir));
         // Both words have eight letters. The file stays a database, but it has no table called
         // settings.
         ReplaceAll(bytes, "settings", "settingz");
         bytes[18] = bytes[19] = 1;  // file format versions: legacy journal, not WAL
         WriteBytes(dir / "settings.sqlite3", bytes);
       }},
      {"settings table of another layout",
       [](const fs::path& dir) {
         std::string bytes = ReadBytes(MakeStoreFile(dir));
         // Both strings have thirteen characters, so the table keeps its name and loses its value
         // column.
         ReplaceAll(bytes, "value INTEGER", "count INTEGER");
         bytes[18] = bytes[19] = 1;
         WriteBytes(dir / "settings.sqlite3", bytes);
       }},
      // Valid databases that would run what they hold on the store's writes.
      {"a trigger on the settings table",
       [](const fs::path& dir) {
         PlantInStore(dir,
                      "CREATE TRIGGER t AFTER INSERT ON settings BEGIN DELETE FROM settings; END");
       }},
      {"a settings table with a check of its own",
       [](const fs::path& dir) {
         // The check runs for each row written. For value 2 it builds two zero bytes, gets four
         // hex digits and passes, so an ordinary write alone would not reveal it.
         PlantInStore(dir,
                      "DROP TABLE settings; CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, "
                      "value INTEGER NOT NULL CHECK (length(hex(zeroblob(value))) > 0)) WITHOUT "
                      "ROWID");
       }},
      {"a view beside the settings table",
       [](const fs::path& dir) { PlantInStore(dir, "CREATE VIEW v AS SELECT * FROM settings"); }},
  };
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.damage(dir.path());
    // Read before Open, which moves the file away from this name.
    const std::string original = ReadBytes(dir / "settings.sqlite3");
    const bool had_wal = fs::exists(dir / "settings.sqlite3-wal");
    const std::string original_wal = had_wal ? ReadBytes(dir / "settings.sqlite3-wal") : "";

    CaptureLog log;
    auto store = SettingsStore::Open(dir.path());
    const std::vector<std::string> errors = EngineErrors(log);
    // Stops here on a wrong count, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("settings.sqlite3.corrupt-1"), std::string::npos) << errors[0];
    // SQL text or raw file bytes must not break the message over several lines.
    EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
    EXPECT_EQ(ReadBytes(dir / "settings.sqlite3.corrupt-1"), original);
    if (had_wal) {
      // The suffix comes after the number because SQLite finds a log by adding -wal to the
      // database's full name. Named so, the two copies still belong together.
      EXPECT_EQ(ReadBytes(dir / "settings.sqlite3.corrupt-1-wal"), original_wal);
    }

    EXPECT_TRUE(store->All().empty());
    // Stores built by MakeStoreFile held 1 under key1, so -1 shows that nothing was carried over.
    EXPECT_EQ(store->GetInt("key1", -1), -1);
    store->SetInt("chapter", 2);
    store.reset();
    EXPECT_EQ(SettingsStore::Open(dir.path())->GetInt("chapter"), 2);
    // Still one error: neither the write nor the reopening of the new store added another.
    EXPECT_EQ(EngineErrors(log).size(), 1u);

    // A second bad store gets its own name; the first copy stays as it was.
    WriteBytes(dir / "settings.sqlite3", RandomBytes(4096, 4));
    SettingsStore::Open(dir.path());
    EXPECT_EQ(EngineErrors(log).size(), 2u);
    // The number rises to 2 for the second bad file, and the first copy is not overwritten.
    EXPECT_EQ(ReadBytes(dir / "settings.sqlite3.corrupt-1"), original);
    EXPECT_EQ(ReadBytes(dir / "settings.sqlite3.corrupt-2"), RandomBytes(4096, 4));
  }
}

TEST(SettingsStoreTest, UnusableLocationFallsBackToMemory) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& tmp)> prepare;  // returns the data directory
  };
  const std::vector<Case> cases = {
      {"data directory below a regular file",
       [](const fs::path& tmp) {
         // No directory can be created below a regular file, whatever the user's rights, so this
         // case works for root as well.
         WriteBytes(tmp / "file", "x");
         return tmp / "file" / "reach";
       }},
      {"database path is a directory",
       [](const fs::path& tmp) {
         fs::create_directory(tmp / "settings.sqlite3");
         // The file inside lets the test see afterwards that the directory was neither emptied nor
         // replaced.
         WriteBytes(tmp / "settings.sqlite3" / "inside", "kept");
         return tmp;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const fs::path data_dir = c.prepare(tmp.path());
    CaptureLog log;
    auto store = SettingsStore::Open(data_dir);
    // One error for falling back; the writes below must succeed from memory and add no second
    // line.
    EXPECT_EQ(EngineErrors(log).size(), 1u);

    store->SetInt("chapter", 3);
    EXPECT_TRUE(store->HasKey("chapter"));
    EXPECT_EQ(store->GetInt("chapter"), 3);
    EXPECT_EQ(EngineErrors(log).size(), 1u);
    // Nothing that was there is moved or touched.
    EXPECT_FALSE(fs::exists(data_dir / "settings.sqlite3.corrupt-1"));
    // The path exists as a directory in the second case alone, so the first case skips this check.
    if (fs::is_directory(tmp / "settings.sqlite3")) {
      EXPECT_EQ(ReadBytes(tmp / "settings.sqlite3" / "inside"), "kept");
    }
  }
}

// Makes a file unwritable for this process, root included (which ignores mode
// bits but not the immutable attribute).
class ReadOnlyFile {
 public:
  // Callers must check ok() before relying on the file being read-only, since for root the
  // immutable flag can fail on some file systems.
  explicit ReadOnlyFile(const fs::path& file) : file_(file) {
    fs::permissions(file_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // For other users the mode bits suffice, so no descriptor is opened and the destructor has no
    // flag to clear.
    if (geteuid() != 0) {
      ok_ = true;
      return;
    }
    // The attribute calls work on a descriptor, and reading rights are enough to get one.
    fd_ = open(file_.c_str(), O_RDONLY);
    int flags = 0;
    if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      // The flag is added to those just read, so the file's other attributes survive the write.
      flags |= FS_IMMUTABLE_FL;
      ok_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  // The flag must go before the mode bits, because an immutable file refuses a mode change. It
  // would refuse removal too, so declare this object after the TempDir: it is then destroyed
  // first.
  ~ReadOnlyFile() {
    if (fd_ >= 0) {
      int flags = 0;
      if (ok_ && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd_, FS_IOC_SETFLAGS, &flags);
      }
      close(fd_);
    }
    fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add);
  }
  // A copy would clear the flag and close the same descriptor a second time.
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool ok() const { return ok_; }

 private:
  fs::path file_;
  int fd_ = -1;
  bool ok_ = false;
};

TEST(SettingsStoreTest, ReadOnlyStoreKeepsItsValuesAndStaysInPlace) {
  TempDir dir;
  const fs::path file = MakeStoreFile(dir.path());
  const std::string before = ReadBytes(file);
  ReadOnlyFile read_only(file);
  if (!read_only.ok()) GTEST_SKIP() << "this file system cannot make a file read-only for root";

  CaptureLog log;
  auto store = SettingsStore::Open(dir.path());
  EXPECT_EQ(EngineErrors(log).size(), 1u);
  EXPECT_EQ(store->GetInt("key7"), 7);
  bool written = false;
  store->SetOnWritten([&] { written = true; });
  store->SetInt("key7", 70);
  EXPECT_EQ(store->GetInt("key7"), 70);
  // The new value is kept in memory, so it reads back as 70 while the hook, which follows the
  // file, stays silent.
  EXPECT_FALSE(written);
  // The store is closed before the file is compared, so that a write made on closing would show as
  // well.
  store.reset();

  EXPECT_EQ(EngineErrors(log).size(), 1u);
  EXPECT_FALSE(fs::exists(dir / "settings.sqlite3.corrupt-1"));
  EXPECT_EQ(ReadBytes(file), before);
}

TEST(SettingsStoreTest, AStoreInADirectoryThatCantBeWrittenIsServedReadOnly) {
  // Once started from defaults, ignoring every stored setting.
  TempDir dir;
  // Run before the rights are cut, since it has to create the file.
  MakeStoreFile(dir.path());
  // The directory and the store stay readable, but nothing in the directory
  // can be written or created: for root, by a child that becomes "nobody".
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir / SettingsStore::kFileName, fs::perms::owner_read | fs::perms::owner_write |
                                                      fs::perms::group_read |
                                                      fs::perms::others_read);
  // Root keeps the owner's write bit here, because its child will be neither owner nor group
  // member and gets just the read rights granted to others. For another user the child still owns
  // the directory, so the bit itself has to go.
  if (geteuid() != 0) fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit on each path. A normal return would run the TempDir destructor
  // and the rest of the test program in a second process.
  if (child == 0) {
    // The group is dropped first: once the user is no longer root, setgid would be refused. Code
    // 10 then means the test could not be set up.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    CaptureLog log;
    auto store = SettingsStore::Open(dir.path());
    if (store->GetInt("key7", -1) != 7 || store->All().size() != 50) _exit(11);
    store->SetInt("key7", 70);  // kept for the run only, no second line
    if (store->GetInt("key7") != 70) _exit(12);
    const std::vector<std::string> errors = EngineErrors(log);
    // One line must both name the read-only state and count the 50 values, and the SetInt above
    // must not have added another.
    if (errors.size() != 1 || errors[0].find("is served read-only") == std::string::npos ||
        errors[0].find("50 stored settings, writes are off for this run") == std::string::npos)
      _exit(13);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Put back before the assertions, which may leave the test, so that the TempDir can delete its
  // files.
  fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
  // Tells a child that crashed from one that exited with a code.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 can't drop root, 11 values, 12 write, 13 the line";
  // The child's 70 lived in its own memory, so the file still gives 7.
  EXPECT_EQ(SettingsStore::Open(dir.path())->GetInt("key7"), 7);
}

TEST(SettingsStoreTest, KillNineMidWriteNeverLosesAnAcknowledgedWrite) {
  // A child writes progress and acknowledges each write once SetInt returns;
  // it is killed at a random point. The store must open intact, holding
  // every acknowledged value (a later one may be there too).
  std::mt19937 rng(14);
  // Counted over the runs and checked at the end, so one bad run does not hide how many others
  // failed.
  int lost = 0, corrupt = 0, acknowledged_total = 0;
  for (int run = 0; run < 100; ++run) {
    TempDir dir;
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child writes to the pipe and the parent reads, so each closes the end it does not use.
      close(pipe_fds[0]);
      Log::SetConsoleEnabled(false);
      auto store = SettingsStore::Open(dir.path());
      for (int i = 1;; ++i) {
        store->SetInt("chapter", i);
        // The remainder gives seven keys, step0 to step6, each overwritten every seventh round.
        // Older keys must survive a kill as well as the newest one.
        store->SetInt("step" + std::to_string(i % 7), i);
        // Sent after both writes have returned, so the number i vouches for chapter and for one
        // step key. An int is far below the pipe's atomic size, so the parent does not read half
        // of one.
        if (write(pipe_fds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    // While the parent holds this end open, the second read loop would wait for ever and not see
    // the end of the pipe after the child's death.
    close(pipe_fds[1]);
    // Wait for a random number of acknowledgements, then kill at once.
    const int wait_for = static_cast<int>(rng() % 16);
    // last is the newest number acknowledged and stays 0 if the child was killed before sending
    // one.
    int last = 0, got = 0;
    while (got < wait_for && read(pipe_fds[0], &last, sizeof last) == sizeof last) ++got;
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so it can neither add acknowledgements nor hold the
    // store open when it is read below.
    waitpid(child, &status, 0);
    while (read(pipe_fds[0], &got, sizeof got) == sizeof got) last = got;  // sent before the kill
    close(pipe_fds[0]);
    acknowledged_total += last;

    CaptureLog log;
    auto store = SettingsStore::Open(dir.path());
    if (!EngineErrors(log).empty()) ++corrupt;
    // A higher value is fine: the child may have been killed between storing it and acknowledging
    // it.
    if (store->GetInt("chapter") < last) ++lost;
    // The last seven numbers cover each step key once. With last = 10 they run from 4 to 10, so
    // step3 must hold at least 10 and step4 at least 4. With last = 3 just 1 to 3 are checked.
    for (int i = std::max(1, last - 6); i <= last; ++i)
      if (store->GetInt("step" + std::to_string(i % 7)) < i) ++lost;
  }
  EXPECT_EQ(corrupt, 0);
  EXPECT_EQ(lost, 0);
  // Waits of 0 to 15 average 7.5, about 750 over 100 runs, so 300 leaves room for chance but
  // catches a child that hardly ran.
  EXPECT_GT(acknowledged_total, 300);  // the kills did land mid-run
}

// Makes every file write past `bytes` fail with EFBIG, as a full disk would.
class FileSizeLimit {
 public:
  // The limit holds for the whole process, so keep the scope tight around the writes under test.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default this signal ends the process; ignored, it lets the write return an error the
    // store can handle.
    saved_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Just the soft limit is lowered. The hard limit stays, so a process without special rights
    // can raise the soft one again in the destructor.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, saved_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t saved_handler_;
};

TEST(SettingsStoreTest, FailedWriteIsLoggedOnceAndStillReadsBack) {
  TempDir dir;
  CaptureLog log;
  auto store = SettingsStore::Open(dir.path());
  store->SetInt("chapter", 1);
  {
    // A limit of zero bytes leaves no room for a write to any regular file.
    FileSizeLimit full(0);
    store->SetInt("chapter", 2);
    store->SetInt("TotalPassChapter", 2);
  }
  // Two writes failed, but a full disk is reported once and not for each value.
  EXPECT_EQ(EngineErrors(log).size(), 1u);
  EXPECT_EQ(store->GetInt("chapter"), 2);
  EXPECT_EQ(store->GetInt("TotalPassChapter"), 2);

  // Once the disk has room again, rewriting the same value must reach it.
  store->SetInt("chapter", 2);
  // The store already held 2 in memory, so skipping the write as unchanged would leave 1 on disk.
  // Closing and reopening shows what the file has.
  store.reset();
  store = SettingsStore::Open(dir.path());
  EXPECT_EQ(store->GetInt("chapter"), 2);
  EXPECT_EQ(EngineErrors(log).size(), 1u);
}

// Sets or unsets environment variables for one scope.
class ScopedEnv {
 public:
  // An empty optional unsets the variable, while an empty string sets it to nothing, which the
  // cases below tell apart. The name is kept as a pointer and must outlive the object; the callers
  // pass literals.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied before the change, because setenv may invalidate the pointer getenv returned.
    if (const char* old = getenv(name)) saved_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A second copy would restore the old value again, perhaps after the variable had been changed
  // anew.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(DataDirTest, ResolveDataDirPrecedence) {
  using Opt = std::optional<std::string>;
  struct Case {
    std::optional<fs::path> cli;
    Opt reach, xdg, home;
    fs::path expected;
  };
  const fs::path cwd_default = fs::current_path() / "reach-data";
  // The first usable source wins: command line, REACH_DATA_DIR, XDG_DATA_HOME, HOME, then the
  // working directory. An empty value counts as not given. A relative REACH_DATA_DIR is taken as
  // it stands, but a relative XDG_DATA_HOME is passed over in favour of HOME. The XDG path gets
  // reach added, the first two nothing.
  const std::vector<Case> cases = {
      {"/cli", "/env", "/xdg", "/home/u", "/cli"},
      {fs::path(), "/env", "/xdg", "/home/u", "/env"},
      {std::nullopt, "rel/env", "/xdg", "/home/u", "rel/env"},
      {std::nullopt, "", "/xdg", "/home/u", "/xdg/reach"},
      {std::nullopt, std::nullopt, "relative", "/home/u", "/home/u/.local/share/reach"},
      {std::nullopt, std::nullopt, "", "/home/u", "/home/u/.local/share/reach"},
      {std::nullopt, std::nullopt, std::nullopt, "", cwd_default},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, cwd_default},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const Case& c = cases[i];
    // These three live for one turn of the loop, so each case starts from the real environment and
    // not from the previous case.
    ScopedEnv reach("REACH_DATA_DIR", c.reach);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(ResolveDataDir(c.cli), c.expected);
  }
}

}  // namespace
}  // namespace reach
