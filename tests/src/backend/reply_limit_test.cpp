// Reply bodies are bounded: the transport stops reading a reply over "maxReplyBytes" and the
// decoder refuses a body over its limit, each with a line that says so.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <optional>
#include <thread>

#include "src/backend/client/HttpTools.h"
#include "src/backend/client/MsgCursor.h"
#include "tests/src/backend/TestSupport.h"

using namespace velmora;

// Checks the two guards on reply size from both sides of the limit. The first test gives the
// decoder a buffer of exactly the limit and one a byte longer; the second runs a small HTTP server
// on its own thread and posts to it through the client, while the test thread pumps until the
// callback has filled got. The server must be running before the first post, and is stopped before
// its thread is joined.
TEST(ReplyLimit, DecoderRefusesABodyOverItsLimit) {
  // 0xc0 is the MessagePack nil, one byte long, so 1024 bytes decode to 1024 tokens; a body right
  // at the limit still passes.
  const std::vector<uint8_t> nils(1025, 0xc0);
  EXPECT_EQ(MsgCursor(std::span(nils).first(1024), 1024).Tokens().size(), 1024u);
  try {
    MsgCursor c(nils, 1024);
    ADD_FAILURE() << "decoded";
  } catch (const DecodeError& e) {
    EXPECT_STREQ(e.what(), "body of 1025 bytes is over the limit of 1024 bytes");
  }
}

TEST(ReplyLimit, TransportStopsReadingAReplyOverTheLimit) {
  engine::Logger::SetSink([](engine::LogLevel, std::string_view) {});
  ASSERT_TRUE(VelmoraConfig::LoadFrom(backend_test::SettingsPath()));
  const size_t limit = VelmoraConfig::Get().MaxReplyBytes;
  // 2u << 20 is 2 * 1048576 = 2097152, the number the error text below has to show.
  ASSERT_EQ(limit, 2u << 20);

  httplib::Server server;
  server.Post("/sized", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(std::string(std::stoul(req.get_param_value("n")), '\xab'), "application/x-msgpack");
  });
  // No length announced: the body streams in chunks until it passes the limit.
  server.Post("/chunked", [](const httplib::Request& req, httplib::Response& res) {
    const size_t n = std::stoul(req.get_param_value("n"));
    // sent lives in the mutable lambda and counts across calls; chunks are 65536 bytes, so 1 MiB
    // leaves in 16 of them before done.
    res.set_chunked_content_provider("application/x-msgpack", [n, sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
      const std::string chunk(64 * 1024, '\xab');
      if (sent >= n) {
        sink.done();
        return true;
      }
      sent += chunk.size();
      return sink.write(chunk.data(), chunk.size());
    });
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  struct Case {
    const char* path;
    size_t bytes;
    bool refused;
  };
  const Case cases[] = {{"sized", limit, false},
                        {"sized", limit + 1, true},
                        {"sized", 8u << 20, true},
                        {"chunked", 1u << 20, false},
                        {"chunked", 64u << 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.bytes));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/" + c.path + "?n=" + std::to_string(c.bytes);
    std::optional<HttpTools::RawReply> got;
    HttpTools::PostRaw(url, {1, 2, 3}, [&](HttpTools::RawReply r) { got = std::move(r); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!got && std::chrono::steady_clock::now() < deadline) {
      VelmoraSdk::Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(got.has_value());
    if (c.refused) {
      EXPECT_NE(got->error.find("reply body over the limit of 2097152 bytes (maxReplyBytes)"), std::string::npos) << got->error;
      EXPECT_LE(got->body.size(), limit);
    } else {
      EXPECT_EQ(got->error, "");
      // A chunked body ends on a whole chunk, so it may be longer than asked for.
      EXPECT_GE(got->body.size(), c.bytes);
    }
  }
  server.stop();
  serving.join();
  HttpTools::CloseIdleConnections();
  // The sink is set through a static call and outlives the test, so the silent one from the start
  // is taken off again.
  engine::Logger::SetSink({});
}
