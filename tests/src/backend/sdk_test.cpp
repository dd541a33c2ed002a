// Configuration, the library log and the helpers of the transport that need no network.
#include <gtest/gtest.h>

#include "tests/src/backend/TestSupport.h"

using namespace velmora;

namespace {

// Exercises the parts of the client that work without a server: the settings, the request URL, the
// library log, the body formatting and the small parsers for archives. The engine log is captured
// for the length of each test, so a test can also look at what was written on the way. VelmoraSdk
// is driven through static functions and keeps its state between calls, so the test that switches
// the log off turns it on again.
class Sdk : public ::testing::Test {
 protected:
  LogCapture engineLog{false};
};

TEST_F(Sdk, ConfigurationDefaultsAndRequestUrl) {
  SdkConfig fresh;
  EXPECT_EQ(fresh.requestTimeOutSecond, 15);
  EXPECT_EQ(fresh.projectId, "");
  EXPECT_EQ(fresh.requestProtocol, "http://");
  EXPECT_FALSE(fresh.userCategory);

  SdkConfig c;
  c.hostName = "backend.example";
  c.port = 4523;
  c.InitHttpsProtocol(true);
  EXPECT_EQ(c.requestUrl, "https://backend.example:4523/velmoraServer/");
  c.InitHttpsProtocol(false);
  EXPECT_EQ(c.requestUrl, "http://backend.example:4523/velmoraServer/");
  SdkConfig noHost;
  noHost.RefreshRequestUrl();
  EXPECT_EQ(noHost.requestUrl, "http://:0/velmoraServer/");
}

TEST_F(Sdk, InitLogsAndSwitches) {
  backend_test::SdkLogCapture log;
  VelmoraSdk::Init(nullptr);
  EXPECT_TRUE(log.Has("### SDK config is null.Please set the config first."));
  EXPECT_FALSE(VelmoraSdk::IsInit());

  auto config = backend_test::GameConfig("h", 1);
  VelmoraSdk::Init(config);
  EXPECT_TRUE(VelmoraSdk::IsInit());
  EXPECT_EQ(VelmoraSdk::GetSDKConfig(), config);  // the caller's object, not a copy
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().back(), "### PlatformID:2;ChannelID:1;UserCategory:A");
  EXPECT_TRUE(log.Has("### SdkVersion:2.4.0"));
  EXPECT_TRUE(log.Has("### Request url:http://h:1/velmoraServer/"));

  log.Clear();
  VelmoraSdk::SetLogStatus(false);
  VelmoraSdk::Log("hidden");
  EXPECT_TRUE(log.Lines().empty());
  VelmoraSdk::SetLogStatus(true);
  VelmoraSdk::Log("shown");
  EXPECT_TRUE(log.Has("shown"));
}

TEST_F(Sdk, BaseDataIsValidJsonWhateverTheValues) {
  SdkConfig c;
  // The value holds a quote and a backslash, which would end or corrupt the text if the fields
  // were joined without escaping.
  c.version = "1.0\"\\x";
  c.platformId = 2;
  c.userCategory = "A";
  c.country = "US";
  c.origin = "o";
  c.campaign = "c";
  std::string text = c.getBaseData();
  auto j = nlohmann::json::parse(text);  // would throw on a broken text
  EXPECT_EQ(j["version"], "1.0\"\\x");
  // Parsing ignores key order, so the raw text is checked as well: version first, then the rest in
  // a fixed sequence.
  EXPECT_EQ(text.rfind(R"({"version":)", 0), 0u);
  EXPECT_NE(text.find(R"("platform":2,"userCategory":"A","country":"US","origin":"o","campaign":"c"})"),
            std::string::npos);
}

TEST_F(Sdk, PostParametersAsJsonOrForm) {
  PostParameters p = {{"projectId", "Bre\"valle"}, {"userId", "secret-user"}, {"extra", "{\"a\":1}"}};
  // The content type carries blanks and capitals, and JSON is still chosen: the match trims and
  // ignores case.
  auto bytes = HttpTools::FormatPostParameters(p, "UTF-8", " Application/JSON ");
  auto j = nlohmann::json::parse(std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(j["projectId"], "Bre\"valle");
  EXPECT_EQ(j["extra"]["a"], 1);  // a value that opens a brace is taken as an object
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()).rfind(R"({"projectId")", 0), 0u);
  // The body goes to the log, but never the user id in clear.
  bool logged = false;
  for (const auto& l : engineLog.Texts()) {
    if (l.rfind("### sendContext:", 0) == 0) logged = true;
    EXPECT_EQ(l.find("secret-user"), std::string::npos) << l;
  }
  EXPECT_TRUE(logged);

  auto form = HttpTools::FormatPostParameters({{"a", "x y&z"}, {"b", "1"}}, "UTF-8", "text/plain");
  EXPECT_EQ(std::string(form.begin(), form.end()), "a=x%20y%26z&b=1");
}

TEST_F(Sdk, UploadReplyLines) {
  struct Case {
    std::string line;
    int code;
    Text uploadCode;
  } cases[] = {{"200#abc", 200, "abc"}, {"200", 100, std::nullopt}, {"403", 403, std::nullopt},
               {"", 100, std::nullopt}, {"x#y", 100, std::nullopt}, {"200#c#ignored", 200, "c"}};
  // Text before the first # is the code and the part up to the next # the upload code. A 200
  // without an upload code becomes 100, as does an unreadable number, while 403 stays as it is.
  for (const auto& c : cases) {
    auto r = VelmoraSdk::ParseUploadLine(c.line);
    EXPECT_EQ(r.code, c.code) << c.line;
    EXPECT_EQ(r.uploadCode, c.uploadCode) << c.line;
  }
}

TEST_F(Sdk, ArchiveNamesMustBePlain) {
  for (const char* ok : {"save.dat", "a b.bin", "x.y.z"}) EXPECT_TRUE(VelmoraSdk::IsSafeArchiveName(ok)) << ok;
  // x..y is refused although it names no parent folder: two dots in a row are enough.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "x..y", "q\"uote", "line\nbreak"})
    EXPECT_FALSE(VelmoraSdk::IsSafeArchiveName(bad)) << bad;
}

TEST_F(Sdk, SettingsFileGivesConstants) {
  VelmoraConfig c = VelmoraConfig::Read(backend_test::SettingsPath());
  ASSERT_TRUE(c.loaded);
  EXPECT_EQ(c.Port, 4523);
  EXPECT_EQ(c.TestPort, 8080);
  EXPECT_EQ(c.ProjectId, "Brevalle");
  EXPECT_NE(c.WireScrambleKey, 0);
  EXPECT_FALSE(c.HostName.empty());
  // A file that cannot be read yields loaded false and no exception, so callers have to test the
  // flag.
  EXPECT_FALSE(VelmoraConfig::Read("/nonexistent/backend.json").loaded);
}

}  // namespace
