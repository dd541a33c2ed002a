#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "engine/storage/EngineStore.h"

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
