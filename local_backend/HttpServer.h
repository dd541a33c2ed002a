#pragma once
// The local backend's HTTP server: cpp-httplib's routing and request parsing over a connection
// loop of our own, so that a slow or idle client cannot hold a worker for long:
// - the pool is sized to the machine, and while connections wait for a worker, the busy ones are
//   closed after their current reply (and idle keep-alive ones at once);
// - a connection serves at most `keepAliveMaxRequests` requests;
// - a request's header must arrive within `headerReadSeconds` of its first byte (of the accept,
//   for a connection's first request; one that waited longer than that for a worker still gets a
//   quarter of a second) and its body within `bodyReadSeconds` after the header, however slowly
//   the bytes trickle in.
#include <httplib.h>

#include <functional>
#include <optional>
#include <string>

namespace local_backend {

struct ServerLimits {
  int workers = 0;  // 0: sized to the machine
  int keepAliveMaxRequests = 100;
  double keepAliveSeconds = 5;
  double headerReadSeconds = 5;
  double bodyReadSeconds = 10;
  double writeSeconds = 10;
};

// What one served request was, for the request log line.
struct ServedRequest {
  std::string operation;  // the path after "/velmoraServer/", or the whole path
  int httpStatus = 0;
  std::optional<int> resultCode;  // the reply's result code, when it carried one
  double milliseconds = 0;
};

class HttpServer : public httplib::Server {
 public:
  explicit HttpServer(const ServerLimits& limits);
  ~HttpServer() override;

  // Binds; port 0 takes a free port. Returns the bound port, or -1.
  int Bind(const std::string& host, int port);

  // Called by handlers: the request's header is read (its body follows under the body deadline).
  static void HeaderRead();
  // Called by handlers: close this connection after the current reply.
  static void CloseAfterReply();
  // Called by handlers: the result code of the current reply.
  static void SetResultCode(int code);
  // Called by handlers before the body is read: reads `bytes` of it and throws them away, within
  // the body deadline. False when they did not come (the connection then closes).
  static bool DiscardBody(size_t bytes);

  void SetRequestDone(std::function<void(const ServedRequest&)> done) { requestDone_ = std::move(done); }
  static int MachineWorkers();

 private:
  class Pool;
  bool process_and_close_socket(socket_t sock) override;
  bool Stopping() const { return svr_sock_ == INVALID_SOCKET; }

  ServerLimits limits_;
  std::function<void(const ServedRequest&)> requestDone_;
  Pool* pool_ = nullptr;  // owned by httplib while listening
};

}  // namespace local_backend
