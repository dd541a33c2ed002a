#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Logger.h"
#include "engine/storage/InstanceLock.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "engine/storage/EngineStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/store_damage.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {
class StoreTest : public ::testing::Test {
 protected:
  std::string path() const { return h.dataDir() + "/store_test.sqlite"; }
  engine::testing::Harness h;
};
}  // namespace

TEST_F(StoreTest, TypedValuesAndMismatchGivesDefault) {
  auto s = KeyValueStore::Open(path());
  s->SetInt("i", -42);
  s->SetFloat("f", 2.5f);
  s->SetString("s", "héllo 世界");
  struct Case {
    const char* key;
    int i;
    float f;
    const char* str;
  };
  // Each getter with default 7 / 7.5 / "d": only the stored type reads back.
  const Case cases[] = {
      {"i", -42, 7.5f, "d"},
      {"f", 7, 2.5f, "d"},
      {"s", 7, 7.5f, "héllo 世界"},
      {"missing", 7, 7.5f, "d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(s->GetInt(c.key, 7), c.i);
    EXPECT_FLOAT_EQ(s->GetFloat(c.key, 7.5f), c.f);
    EXPECT_EQ(s->GetString(c.key, "d"), c.str);
    // ReadString gives the stored string alone, over whatever the buffer held.
    std::string read = "left over";
    EXPECT_EQ(s->ReadString(c.key, read), std::string(c.str) != "d");
    EXPECT_EQ(read, std::string(c.str) != "d" ? c.str : "");
  }
  EXPECT_EQ(s->GetInt("missing"), 0);
  EXPECT_EQ(s->GetString("missing"), "");
  // Setting with another type replaces the type.
  s->SetString("i", "now text");
  EXPECT_EQ(s->GetInt("i", 1), 1);
  EXPECT_EQ(s->GetString("i"), "now text");
}

TEST_F(StoreTest, KeysDeleteAndReopen) {
  const std::string tricky = "x'); DROP TABLE kv; --";
  {
    auto s = KeyValueStore::Open(path());
    s->SetInt("a", 1);
    s->SetInt("b", 2);
    s->SetString(tricky, "v'\"");
    s->SetFloat("big", 3.4e38f);
    s->SetInt("min", INT32_MIN);
    EXPECT_TRUE(s->HasKey("a"));
    s->DeleteKey("a");
    s->DeleteKey("never there");
    EXPECT_FALSE(s->HasKey("a"));
  }
  {
    auto s = KeyValueStore::Open(path());
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_EQ(s->GetInt("b"), 2);
    EXPECT_EQ(s->GetString(tricky), "v'\"");
    EXPECT_FLOAT_EQ(s->GetFloat("big"), 3.4e38f);
    EXPECT_EQ(s->GetInt("min"), INT32_MIN);
    s->DeleteAll();
    EXPECT_FALSE(s->HasKey("b"));
    s->SetInt("after", 5);
    s->Save();
  }
  auto s = KeyValueStore::Open(path());
  EXPECT_EQ(s->Keys(), (std::vector<std::string>{"after"}));
}

TEST_F(StoreTest, ValueSurvivesSigkillRightAfterSetter) {
  const std::string p = path();
  {
    auto s = KeyValueStore::Open(p);
    s->SetInt("before", 1);
  }
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipefd[0]);
    auto s = KeyValueStore::Open(p);
    s->SetInt("level", 37);
    s->SetString("name", "after-crash");
    s->SetFloat("volume", 0.25f);
    char ok = 'k';
    (void)!write(pipefd[1], &ok, 1);
    for (;;) pause();  // killed here, with the store still open
  }
  close(pipefd[1]);
  char c = 0;
  ASSERT_EQ(read(pipefd[0], &c, 1), 1);
  close(pipefd[0]);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto s = KeyValueStore::Open(p);
  EXPECT_EQ(s->GetInt("before"), 1);
  EXPECT_EQ(s->GetInt("level"), 37);
  EXPECT_EQ(s->GetString("name"), "after-crash");
  EXPECT_FLOAT_EQ(s->GetFloat("volume"), 0.25f);
}

TEST_F(StoreTest, CorruptFileIsSetAsideNotLost) {
  {
    std::ofstream f(path(), std::ios::binary);
    f << "this is not an sqlite database, but somebody's bytes";
  }
  auto s = KeyValueStore::Open(path());
  EXPECT_FALSE(s->inMemory());
  s->SetInt("k", 3);
  EXPECT_TRUE(fs::exists(path() + ".corrupt-1"));
  auto again = KeyValueStore::Open(path());
  EXPECT_EQ(again->GetInt("k"), 3);
}

TEST_F(StoreTest, UnwritableFolderFallsBackToMemory) {
  auto s = KeyValueStore::Open("/proc/not/allowed/store.sqlite");
  EXPECT_TRUE(s->inMemory());
  s->SetInt("k", 9);
  EXPECT_EQ(s->GetInt("k"), 9);
}

TEST_F(StoreTest, EngineStoreLivesInDataFolderAndSavesOnQuit) {
  auto& st = engine::StoreOf(h.engine());
  st.SetInt("x", 11);
  EXPECT_EQ(fs::path(st.path()).parent_path(), fs::path(h.dataDir()));
  h.engine().NotifyQuit();
  auto reopened = KeyValueStore::Open(st.path());
  EXPECT_EQ(reopened->GetInt("x"), 11);
}

// ---- Damage, backups, locks and read-only files ----

namespace {
// The player's progress spread over many pages, written in this order, so that a damaged page in
// the middle leaves the first rows readable and the last ("HasInit") behind the damage.
void WriteProgress(KeyValueStore& s) {
  s.SetInt("Coin", 5555);
  s.SetInt("CurLevel", 42);
  for (int i = 0; i < 400; ++i) s.SetString("filler" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
  s.SetInt("HasInit", 1);
}

using test_support::ReadBytes;

// Damages a store file whose journal is folded in.
void DamageMiddlePage(const std::string& path) { ASSERT_TRUE(test_support::DamageMiddlePage(path)) << path; }

// Every captured line, one a line (for failure messages).
std::string All(const LogCapture& log) {
  std::string out;
  for (const auto& t : log.Texts()) out += t + "\n";
  return out;
}

// Runs `body` in a child process without root's right to write anything (as "nobody" when the
// tests run as root); returns what the body reports ("" when all held).
std::string RunUnprivileged(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string out;
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) out = "cannot drop root";
    if (out.empty()) out = body();
    (void)!write(fds[1], out.data(), out.size());
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "child crashed";
  return out;
}

// A folder every user may enter, for the unprivileged child.
std::string OpenFolder(const std::string& parent, const std::string& name) {
  const std::string dir = parent + "/" + name;
  fs::create_directories(dir);
  fs::permissions(parent, fs::perms::all);
  fs::permissions(dir, fs::perms::all);
  return dir;
}
}  // namespace

TEST_F(StoreTest, DamagedPageIsRestoredFromTheBackupTakenAtQuit) {
  const std::string file = h.dataDir() + "/player/prefs.sqlite";
  {
    engine::EngineOptions o;
    o.dataDir = h.dataDir() + "/player";
    engine::Engine e(o);
    WriteProgress(engine::StoreOf(e));
    e.NotifyQuit();  // the clean point where the backup is taken
  }
  DamageMiddlePage(file);
  const std::string damaged = ReadBytes(file);

  auto s = KeyValueStore::Open(file);
  EXPECT_EQ(s->GetInt("Coin"), 5555);
  EXPECT_EQ(s->GetInt("CurLevel"), 42);
  EXPECT_EQ(s->GetInt("HasInit"), 1);
  EXPECT_EQ(s->Keys().size(), 403u);
  EXPECT_FALSE(s->inMemory());
  EXPECT_EQ(s->openState(), KeyValueStore::OpenState::RestoredFromBackup);
  EXPECT_EQ(ReadBytes(file + ".corrupt-1"), damaged);
  // The restored store is a store like any other: it takes writes and reopens whole.
  s->SetInt("Coin", 6000);
  s.reset();
  EXPECT_EQ(KeyValueStore::Open(file)->GetInt("Coin"), 6000);
}

TEST_F(StoreTest, DamagedStoreWithoutBackupIsKeptAsideAndNeverReadInPart) {
  {
    auto s = KeyValueStore::Open(path());
    WriteProgress(*s);
  }
  fs::remove(KeyValueStore::BackupPath(path()));
  DamageMiddlePage(path());
  const std::string damaged = ReadBytes(path());

  auto s = KeyValueStore::Open(path());
  // None of the rows before the damage is taken for the whole store.
  EXPECT_TRUE(s->Keys().empty());
  EXPECT_EQ(s->openState(), KeyValueStore::OpenState::DamagedSetAside);
  EXPECT_EQ(s->setAsidePath(), path() + ".corrupt-1");
  // What a first run would write goes to the new store, never over the damaged one.
  s->SetInt("Coin", 1000);
  s->SetInt("CurLevel", 1);
  s->Save();
  s->Backup();
  s.reset();
  EXPECT_EQ(ReadBytes(path() + ".corrupt-1"), damaged);
  EXPECT_EQ(KeyValueStore::Open(path())->GetInt("Coin"), 1000);
}

TEST_F(StoreTest, DamageFoundWhenOnlyTheIntegrityCheckSeesIt) {
  // A page of the key index damaged: every row of the table still reads, the file is not whole.
  {
    auto s = KeyValueStore::Open(path());
    WriteProgress(*s);
  }
  fs::remove(KeyValueStore::BackupPath(path()));
  // Find an index page: page type 0x0a (index leaf) at the page start (page 1 has a 100-byte header).
  std::string bytes = ReadBytes(path());
  size_t indexPage = 0;
  for (size_t off = 4096; off + 4096 <= bytes.size(); off += 4096)
    if (bytes[off] == 0x0a) indexPage = off;
  ASSERT_NE(indexPage, 0u);
  std::fstream f(path(), std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(indexPage + 8));
  const std::string junk(64, '\x7f');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  f.close();

  auto s = KeyValueStore::Open(path());
  EXPECT_EQ(s->openState(), KeyValueStore::OpenState::DamagedSetAside);
  EXPECT_TRUE(fs::exists(path() + ".corrupt-1"));
}

TEST_F(StoreTest, BackupIsNotReplacedByADamagedStore) {
  auto s = KeyValueStore::Open(path());
  WriteProgress(*s);
  ASSERT_TRUE(s->Backup());
  const std::string good = ReadBytes(KeyValueStore::BackupPath(path()));
  s->Save();
  // Damage the file under the open store (its journal is folded in but stays), past its page cache.
  {
    auto pages = fs::file_size(path()) / 4096;
    std::fstream f(path(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(pages / 2 * 4096));
    const std::string junk(4096, '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  sqlite3* other = nullptr;  // a write elsewhere makes the open store drop its cached pages
  ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
  sqlite3_exec(other, "PRAGMA user_version=7", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  LogCapture log;
  EXPECT_FALSE(s->Backup());
  EXPECT_EQ(ReadBytes(KeyValueStore::BackupPath(path())), good);
  EXPECT_NE(All(log).find("the last good backup is kept"), std::string::npos) << All(log);
}

TEST_F(StoreTest, MissingOrEmptyStoreIsRestoredFromItsBackup) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> lose;
  };
  const Case cases[] = {
      {"deleted", [](const std::string& f) { fs::remove(f); }},
      {"emptied", [](const std::string& f) { std::ofstream(f, std::ios::trunc); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = h.dataDir() + "/" + c.name + "/prefs.sqlite";
    {
      engine::EngineOptions o;
      o.dataDir = h.dataDir() + "/" + c.name;
      engine::Engine e(o);
      WriteProgress(engine::StoreOf(e));
      e.NotifyQuit();
    }
    c.lose(file);
    LogCapture log;
    {
      engine::EngineOptions o;
      o.dataDir = h.dataDir() + "/" + c.name;
      engine::Engine e(o);
      auto& s = engine::StoreOf(e);
      EXPECT_EQ(s.GetInt("CurLevel"), 42);
      EXPECT_EQ(s.GetInt("Coin"), 5555);
      EXPECT_EQ(s.openState(), KeyValueStore::OpenState::RestoredFromBackup);
      EXPECT_NE(All(log).find("restored the last good backup"), std::string::npos) << All(log);
      e.NotifyQuit();  // the quit's backup is the restored player, not a new one
    }
    EXPECT_EQ(KeyValueStore::Open(file)->GetInt("CurLevel"), 42);
  }
}

TEST_F(StoreTest, AStoreWithoutThePlayerNeverReplacesABackupThatHasOne) {
  // "HasInit" is what every store past its first run holds.
  {
    auto s = KeyValueStore::Open(path(), 5000, "HasInit");
    WriteProgress(*s);
    ASSERT_TRUE(s->Backup());
  }
  const std::string good = ReadBytes(KeyValueStore::BackupPath(path()));
  // The store lost the player but took a few writes before the quit (a first run's settings).
  {
    auto raw = KeyValueStore::Open(path());
    raw->DeleteKey("HasInit");
    raw->DeleteKey("CurLevel");
    raw->SetInt("CurrentLanguage", 3);
  }
  fs::remove(KeyValueStore::BackupPath(path(), 1));
  LogCapture log;
  auto s = KeyValueStore::Open(path(), 5000, "HasInit");
  // Opened, it is put back from the backup, and the short store is kept aside.
  EXPECT_EQ(s->openState(), KeyValueStore::OpenState::RestoredFromBackup);
  EXPECT_EQ(s->GetInt("CurLevel"), 42);
  EXPECT_FALSE(s->setAsidePath().empty());
  EXPECT_EQ(KeyValueStore::Open(s->setAsidePath())->GetInt("CurrentLanguage"), 3);
  // A store that lost the player while open never backs up over the player.
  s->DeleteKey("HasInit");
  EXPECT_FALSE(s->Backup());
  EXPECT_EQ(ReadBytes(KeyValueStore::BackupPath(path())), good);
  EXPECT_NE(All(log).find("the backup is kept"), std::string::npos) << All(log);
  // A deliberate wipe is a new player: the backups go with it.
  s->DeleteAll();
  EXPECT_FALSE(fs::exists(KeyValueStore::BackupPath(path())));
  s.reset();
  EXPECT_TRUE(KeyValueStore::Open(path(), 5000, "HasInit")->Keys().empty());
}

TEST_F(StoreTest, TwoBackupGenerationsSoOneBadQuitCannotLoseBoth) {
  auto s = KeyValueStore::Open(path());
  WriteProgress(*s);
  ASSERT_TRUE(s->Backup());
  s->SetInt("CurLevel", 43);
  ASSERT_TRUE(s->Backup());
  EXPECT_EQ(KeyValueStore::Open(KeyValueStore::BackupPath(path(), 0))->GetInt("CurLevel"), 43);
  EXPECT_EQ(KeyValueStore::Open(KeyValueStore::BackupPath(path(), 1))->GetInt("CurLevel"), 42);
  s->Save();
  s.reset();
  // The newest backup is bad too: the older one restores the damaged store.
  DamageMiddlePage(path());
  DamageMiddlePage(KeyValueStore::BackupPath(path(), 0));
  s = KeyValueStore::Open(path());
  EXPECT_EQ(s->openState(), KeyValueStore::OpenState::RestoredFromBackup);
  EXPECT_EQ(s->GetInt("CurLevel"), 42);
  EXPECT_EQ(s->GetInt("HasInit"), 1);
}

namespace {
// A child process that opens `file` with its own connection, holds it locked for `holdMs`
// (writing "held" = 1 meanwhile), then ends; returns once the lock is taken.
pid_t HoldLocked(const std::string& file, int holdMs) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                     "INSERT INTO kv(key, type, value) VALUES('held', 1, 1)", nullptr, nullptr, nullptr);
    char ok = 'k';
    (void)!write(fds[1], &ok, 1);
    usleep(static_cast<useconds_t>(holdMs) * 1000);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    _exit(0);
  }
  close(fds[1]);
  char c = 0;
  (void)!read(fds[0], &c, 1);
  close(fds[0]);
  return pid;
}
}  // namespace

TEST_F(StoreTest, LockedStoreIsWaitedForAndNeverMovedAside) {
  {
    auto s = KeyValueStore::Open(path());
    s->SetInt("Coin", 5555);
  }
  {
    SCOPED_TRACE("a lock released within the wait");
    pid_t pid = HoldLocked(path(), 300);
    ASSERT_GT(pid, 0);
    auto s = KeyValueStore::Open(path(), 5000);
    EXPECT_EQ(s->openState(), KeyValueStore::OpenState::Opened);
    EXPECT_FALSE(s->inMemory());
    EXPECT_EQ(s->GetInt("Coin"), 5555);
    EXPECT_EQ(s->GetInt("held"), 1);
    waitpid(pid, nullptr, 0);
  }
  {
    SCOPED_TRACE("a lock held past the wait");
    pid_t pid = HoldLocked(path(), 1500);
    ASSERT_GT(pid, 0);
    LogCapture log;
    auto s = KeyValueStore::Open(path(), 200);
    EXPECT_EQ(s->openState(), KeyValueStore::OpenState::Busy);
    EXPECT_TRUE(s->inMemory());
    EXPECT_EQ(All(log).find("moved"), std::string::npos) << All(log);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_FALSE(fs::exists(path() + ".corrupt-1"));
  auto s = KeyValueStore::Open(path());
  EXPECT_EQ(s->GetInt("Coin"), 5555);
  EXPECT_EQ(s->openState(), KeyValueStore::OpenState::Opened);
}

TEST_F(StoreTest, TwoProcessesOpeningANewStoreTogetherNeverMoveItAside) {
  // Both create the file and switch it to its journal mode at once, many times over.
  for (int round = 0; round < 50; ++round) {
    const std::string file = h.dataDir() + "/race" + std::to_string(round) + ".sqlite";
    pid_t kids[2];
    for (pid_t& kid : kids) {
      kid = fork();
      if (kid == 0) {
        auto s = KeyValueStore::Open(file);
        s->SetInt("pid" + std::to_string(getpid()), 1);
        _exit(s->inMemory() ? 3 : 0);
      }
    }
    for (pid_t kid : kids) {
      int status = 0;
      waitpid(kid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    EXPECT_FALSE(fs::exists(file + ".corrupt-1")) << "round " << round;
    EXPECT_EQ(KeyValueStore::Open(file)->Keys().size(), 2u) << "round " << round;
  }
}

TEST_F(StoreTest, UnwritableStoreSaysWhatHappenedOnceAndLivesInMemory) {
  const std::string dir = OpenFolder(h.dataDir(), "ro");
  const std::string file = dir + "/prefs.sqlite";
  {
    auto s = KeyValueStore::Open(file);
    WriteProgress(*s);
  }
  fs::remove(KeyValueStore::BackupPath(file));
  struct Case {
    const char* name;
    bool fileReadOnly;
    bool folderReadOnly;
    bool damaged;
    KeyValueStore::OpenState state;
    int coin;                 // what the player sees this session
    const char* mustSay;      // in the one warning
    const char* mustNotSay;
  };
  const Case cases[] = {
      {"read-only file", true, false, false, KeyValueStore::OpenState::ReadOnly, 5555, "will not be kept", "moved"},
      {"read-only file and folder", true, true, false, KeyValueStore::OpenState::ReadOnly, 5555, "will not be kept", "moved"},
      {"read-only folder", false, true, false, KeyValueStore::OpenState::ReadOnly, 5555, "will not be kept", "moved"},
      {"damaged file in a read-only folder", false, true, true, KeyValueStore::OpenState::Unavailable, 0, "damaged", "moved it to"},
      {"damaged read-only file in a read-only folder", true, true, true, KeyValueStore::OpenState::Unavailable, 0, "damaged",
       "moved it to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file + "-wal");  // left empty by the last case's read-only reader
    fs::remove(file + "-shm");
    if (c.damaged) DamageMiddlePage(file);
    const std::string before = ReadBytes(file);
    fs::permissions(file, c.fileReadOnly ? fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read : fs::perms::all);
    fs::permissions(dir, c.folderReadOnly ? fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)
                                          : fs::perms::all);
    const std::string report = RunUnprivileged([&]() -> std::string {
      LogCapture log;
      auto s = KeyValueStore::Open(file);
      std::string out;
      if (s->openState() != c.state) out += "state " + std::to_string(static_cast<int>(s->openState())) + "; ";
      if (!s->inMemory()) out += "not in memory; ";
      if (s->GetInt("Coin") != c.coin) out += "coin " + std::to_string(s->GetInt("Coin")) + "; ";
      s->SetInt("Coin", 7);  // this session's progress: kept for the session only
      if (s->GetInt("Coin") != 7) out += "the session's write was lost; ";
      s->Save();
      s->Backup();
      s.reset();
      const auto lines = log.Texts();
      if (lines.size() != 1) out += "log lines: " + All(log);
      else if (lines[0].find(c.mustSay) == std::string::npos || lines[0].find(c.mustNotSay) != std::string::npos)
        out += "log: " + lines[0];
      return out;
    });
    EXPECT_EQ(report, "");
    fs::permissions(dir, fs::perms::all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
  }
}

TEST_F(StoreTest, SecondProcessOnADataFolderIsRefusedUntilTheFirstEnds) {
  const std::string dir = h.dataDir() + "/game";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    close(fds[0]);
    auto lock = engine::InstanceLock::Acquire(dir);
    char ok = lock && lock->held() ? 'k' : 'x';
    (void)!write(fds[1], &ok, 1);
    for (;;) pause();  // killed here, holding the lock
  }
  close(fds[1]);
  char c = 0;
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  close(fds[0]);
  ASSERT_EQ(c, 'k');
  {
    LogCapture log;
    EXPECT_EQ(engine::InstanceLock::Acquire(dir), nullptr);
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_NE(log.Texts()[0].find("already running with the data folder " + dir + " (process " + std::to_string(first) + ")"),
              std::string::npos)
        << All(log);
  }
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  auto lock = engine::InstanceLock::Acquire(dir);
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(lock->held());
  // Within one process a second holder is refused as well.
  EXPECT_EQ(engine::InstanceLock::Acquire(dir), nullptr);
}
