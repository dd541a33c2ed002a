#include "local_backend/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace local_backend {
namespace {
using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, s)));
}

// Polls in short slices so that a stopping server is noticed at once.
constexpr auto kSlice = std::chrono::milliseconds(50);
// The time a connection that waited in the queue past its header time still gets.
constexpr double kQueuedGrace = 0.25;

// Waits until the socket is ready for `events`, the deadline passes or `giveUp` says so.
bool WaitReady(int fd, short events, Clock::time_point deadline, const std::function<bool()>& giveUp) {
  for (;;) {
    auto now = Clock::now();
    if (now >= deadline) return false;
    auto slice = std::min<Clock::duration>(deadline - now, kSlice);
    pollfd p{fd, events, 0};
    int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(slice).count()) + 1;
    int r = ::poll(&p, 1, ms);
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
    if (giveUp && giveUp()) return false;
  }
}

// One connection's state, reachable from the handlers running on its worker.
struct Connection {
  Clock::time_point deadline;
  double bodySeconds = 0;
  bool closeAfterReply = false;
  ServedRequest served;
  class DeadlineStream* stream = nullptr;
};
thread_local Connection* t_connection = nullptr;
thread_local Clock::time_point t_acceptedAt;

// A socket stream whose reads fail once the connection's deadline has passed, however the bytes
// trickle in; buffered, since httplib reads the header a byte at a time.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(int fd, Connection& connection, double writeSeconds, std::function<bool()> stopping)
      : fd_(fd), connection_(connection), writeSeconds_(writeSeconds), stopping_(std::move(stopping)) {}

  bool Buffered() const { return off_ < len_; }

  bool is_readable() const override {
    return Buffered() || WaitReady(fd_, POLLIN, connection_.deadline, stopping_);
  }
  bool is_writable() const override {
    return WaitReady(fd_, POLLOUT, Clock::now() + Seconds(writeSeconds_), stopping_);
  }

  ssize_t read(char* ptr, size_t size) override {
    if (!Buffered()) {
      if (!is_readable()) return -1;
      ssize_t n;
      do n = ::recv(fd_, buffer_, sizeof buffer_, 0);
      while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      off_ = 0;
      len_ = static_cast<size_t>(n);
    }
    size_t n = std::min(size, len_ - off_);
    std::memcpy(ptr, buffer_ + off_, n);
    off_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n;
    do n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) Describe(a, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) Describe(a, ip, port);
  }
  socket_t socket() const override { return fd_; }

 private:
  static void Describe(const sockaddr_storage& a, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
      auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
      ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
      port = ntohs(v4.sin_port);
    } else if (a.ss_family == AF_INET6) {
      auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
      ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
      port = ntohs(v6.sin6_port);
    }
    ip = text;
  }

  int fd_;
  Connection& connection_;
  double writeSeconds_;
  std::function<bool()> stopping_;
  char buffer_[16 * 1024];
  size_t off_ = 0, len_ = 0;
};

}  // namespace

// httplib's task queue, with the count of accepted connections that wait for a worker.
class HttpServer::Pool final : public httplib::TaskQueue {
 public:
  // `slot` points at the pool while it lives.
  Pool(size_t workers, Pool*& slot) : slot_(slot) {
    slot_ = this;
    for (size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~Pool() override { slot_ = nullptr; }

  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back({std::move(fn), Clock::now()});
      waiting_ = jobs_.size();
    }
    cv_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      shutdown_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
    threads_.clear();
  }

  size_t Waiting() const { return waiting_; }

 private:
  struct Job {
    std::function<void()> fn;
    Clock::time_point accepted;
  };
  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return shutdown_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        waiting_ = jobs_.size();
      }
      t_acceptedAt = job.accepted;
      job.fn();
    }
  }

  Pool*& slot_;
  std::vector<std::thread> threads_;
  std::deque<Job> jobs_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::atomic<size_t> waiting_{0};
  bool shutdown_ = false;
};

int HttpServer::MachineWorkers() {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::clamp(cores * 4, 16, 256);
}

HttpServer::HttpServer(const ServerLimits& limits) : limits_(limits) {
  const size_t workers = static_cast<size_t>(limits_.workers > 0 ? limits_.workers : MachineWorkers());
  new_task_queue = [this, workers]() -> httplib::TaskQueue* {
    return new Pool(workers, pool_);
  };
  set_logger([](const httplib::Request& req, const httplib::Response& res) {
    if (!t_connection) return;
    static const std::string prefix = "/velmoraServer/";
    t_connection->served.operation =
        req.path.compare(0, prefix.size(), prefix) == 0 ? req.path.substr(prefix.size()) : req.path;
    t_connection->served.httpStatus = res.status;
  });
}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& host, int port) {
  int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  // A deeper accept queue than httplib's own, so that a burst of clients is not refused.
  if (bound > 0) ::listen(svr_sock_, SOMAXCONN);
  return bound;
}

void HttpServer::HeaderRead() {
  if (t_connection) t_connection->deadline = Clock::now() + Seconds(t_connection->bodySeconds);
}

void HttpServer::CloseAfterReply() {
  if (t_connection) t_connection->closeAfterReply = true;
}

void HttpServer::SetResultCode(int code) {
  if (t_connection) t_connection->served.resultCode = code;
}

bool HttpServer::DiscardBody(size_t bytes) {
  if (!t_connection || !t_connection->stream) return false;
  char sink[16 * 1024];
  while (bytes > 0) {
    ssize_t n = t_connection->stream->read(sink, std::min(bytes, sizeof sink));
    if (n <= 0) {
      t_connection->closeAfterReply = true;
      return false;
    }
    bytes -= static_cast<size_t>(n);
  }
  return true;
}

bool HttpServer::process_and_close_socket(socket_t sock) {
  Connection connection;
  connection.bodySeconds = limits_.bodyReadSeconds;
  DeadlineStream stream(sock, connection, limits_.writeSeconds, [this] { return Stopping(); });
  connection.stream = &stream;
  t_connection = &connection;
  auto othersWaiting = [this] { return pool_ && pool_->Waiting() > 0; };

  for (int served = 0; served < std::max(1, limits_.keepAliveMaxRequests) && !Stopping(); ++served) {
    Clock::time_point start = t_acceptedAt;
    connection.deadline = start + Seconds(limits_.headerReadSeconds);
    if (served == 0) {
      // A connection that waited for a worker has sent its header by now unless it trickles:
      // a short grace from now on, never more than the header time.
      connection.deadline = std::max(
          connection.deadline, Clock::now() + std::min(Seconds(limits_.headerReadSeconds), Seconds(kQueuedGrace)));
    } else {
      // Idle between requests: the worker is given up when the client goes quiet, when others
      // wait for a worker, or when the server stops.
      if (!stream.Buffered() &&
          !WaitReady(sock, POLLIN, Clock::now() + Seconds(limits_.keepAliveSeconds),
                     [&] { return Stopping() || othersWaiting(); }))
        break;
      start = Clock::now();
      connection.deadline = start + Seconds(limits_.headerReadSeconds);
    }
    connection.closeAfterReply = false;
    connection.served = ServedRequest();
    const bool last = served + 1 >= limits_.keepAliveMaxRequests || othersWaiting();
    bool closed = false;
    const bool ok = process_request(stream, last, closed, nullptr);
    if (requestDone_ && !connection.served.operation.empty()) {
      connection.served.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      requestDone_(connection.served);
    }
    if (!ok || closed || last || connection.closeAfterReply) break;
  }
  t_connection = nullptr;
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return true;
}

}  // namespace local_backend
