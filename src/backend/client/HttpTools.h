#pragma once
// The transport: scrambles a body, posts it on the game context's one I/O thread (libcurl multi),
// and decodes the reply on the main thread. Also the blocking archive transfers used on worker threads.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "src/backend/client/Async.h"
#include "src/backend/client/Message.h"

namespace velmora {

// Ordered text parameters of a form or JSON body.
using PostParameters = std::vector<std::pair<std::string, std::string>>;

class HttpTools {
 public:
  // What the I/O thread hands back for one post.
  struct RawReply {
    long status = 0;
    std::vector<uint8_t> body;
    std::string error;  // non-empty: the exchange failed (connection, time-out, certificate...)
  };
  // A blocking transfer's reply: status, headers (names in lower case) and, for the download, the
  // file that holds its body.
  struct HttpResponse {
    long status = 0;
    std::map<std::string, std::string> headers;
  };

  static constexpr int kDefaultTimeoutSecond = 15;
  // The time-out of the current context's posts (main thread).
  static constexpr const char* kNetworkDisable = "### Network is disable:";
  static constexpr const char* kNotInit = "### SDK is not init.Please call VelmoraSdk.init() when launch application";

  // XOR of every byte with the wire scramble constant; Encode(Encode(x)) == x.
  static std::vector<uint8_t> Encode(std::span<const uint8_t> data);
  static void SetRequestTimeout(int second);
  static int RequestTimeoutSecond();

  // Posts `bytes` to `url` and completes (on the main thread) with the decoded T or no response.
  template <typename T>
  static void SendPost(const std::string& url, std::vector<uint8_t> bytes, Callback<T> done);

  // Scrambled post of raw bytes; `onMainThread` receives the raw reply from the completion queue.
  static void PostRaw(const std::string& url, std::vector<uint8_t> scrambled, std::function<void(RawReply)> onMainThread);

  using LogSink = std::function<void(const std::string&)>;
  // Multipart upload of filePath + fileName; the first line of the reply, or "" when the transfer
  // failed. Throws when the file cannot be opened. Its lines go to `log` (a worker thread passes its
  // client's log), or to the current context's library log when none is given (main thread).
  static std::string Upload_Request(const std::string& url, const std::string& filePath, const std::string& fileName,
                                    const std::string& userId, const std::string& projectId, const std::string& uploadCode,
                                    const LogSink& log = nullptr);
  // JSON post; the body of the reply is written to `bodyFile`. Throws when no reply was obtained.
  static HttpResponse Download_Archive(const std::string& url, const PostParameters& param, const std::string& bodyFile);
  // A JSON object (content type "application/json") or a URL-encoded form of the parameters.
  static std::vector<uint8_t> FormatPostParameters(const PostParameters& parameters, const std::string& dataEncoding,
                                                   const std::string& contentType);

  // Number of posts the I/O thread holds (queued or in flight).
  static size_t InFlight();
  // Closes the connections kept open for reuse once no post is in flight (waits up to `waitMs`).
  // For a network change, and for tests that stop a server.
  static bool CloseIdleConnections(int waitMs = 2000);

 private:
  static bool LibraryReady();
  static void LogLine(const std::string& line);
};

template <typename T>
void HttpTools::SendPost(const std::string& url, std::vector<uint8_t> bytes, Callback<T> done) {
  if (!LibraryReady()) {
    LogLine(kNotInit);
    Complete(done, Result<T>::None());
    return;
  }
  std::vector<uint8_t> scrambled = Encode(bytes);
  PostRaw(url, std::move(scrambled), [done = std::move(done)](RawReply reply) {
    if (!reply.error.empty()) {
      LogLine(std::string(kNetworkDisable) + reply.error);
      if (done) done(Result<T>::None());
      return;
    }
    if (reply.status < 200 || reply.status > 299) {
      if (done) done(Result<T>::None());
      return;
    }
    std::optional<T> message;
    try {
      std::vector<uint8_t> plain = Encode(reply.body);
      message = CustomFormatter::Deserialize<T>(plain);
    } catch (const std::exception& e) {
      LogLine(std::string(kNetworkDisable) + e.what());
    }
    if (done) done(message ? Result<T>::Of(std::move(*message)) : Result<T>::None());
  });
}

}  // namespace velmora
