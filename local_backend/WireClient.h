#pragma once
// A small blocking client of the local backend's wire format for probes, load tests and
// benchmarks: one keep-alive connection, requests written with the client library's writer and
// scramble, replies read back to their result code. Not for the game: the game uses VelmoraSdk.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/backend/client/MsgWriter.h"

namespace httplib {
class Client;
}

namespace local_backend {

class WireClient {
 public:
  struct Reply {
    int status = 0;             // HTTP status; 0 when no reply came
    std::optional<int> code;    // the reply's result code, when it decoded
    std::vector<uint8_t> plain;  // the unscrambled reply body
  };

  WireClient(const std::string& host, int port, double timeoutSeconds = 5.0);
  ~WireClient();
  WireClient(const WireClient&) = delete;
  WireClient& operator=(const WireClient&) = delete;

  // Posts one operation ("v2/userSaveData") with the given body values.
  Reply Post(const std::string& path, const velmora::MsgWriter& body);
  // Posts raw bytes as they are (already scrambled or deliberately not).
  Reply PostBytes(const std::string& path, const std::string& bytes);

  // Device login; returns the user id, or "" when it failed.
  std::string Login(const std::string& device);
  // Saves a user-data document; returns the result code (nullopt: no decodable reply).
  std::optional<int> Save(const std::string& userId, const std::string& document);

  static constexpr const char* kProjectId = "Brevalle";

 private:
  std::unique_ptr<httplib::Client> http_;
};

}  // namespace local_backend
