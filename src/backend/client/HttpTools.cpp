/*
 * Moves request bodies to the server through libcurl along two paths. A post becomes a Job that is
 * handed under a mutex to the context's I/O thread; that thread drives the multi handle, turns the
 * outcome into a RawReply and pushes a completion into the queue, where it waits until the queue
 * is drained. Archive upload and download instead block the calling thread on an easy handle of
 * their own. The I/O thread works on active transfers without a lock, so other threads reach it
 * only through the incoming queue, the stop flag and the reset counters.
 */
#include "src/backend/client/HttpTools.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Logger.h"
#include "engine/core/Strings.h"
#include "src/backend/client/ClientState.h"
#include "src/backend/client/Md5.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/core/GameContext.h"

namespace velmora {

// ---------------------------------------------------------------------------------------------
// Completion queue

void CompletionQueue::Push(std::function<void()> completion) {
  // The lock lets the I/O thread push while the main thread drains or asks for the size.
  std::lock_guard<std::mutex> lock(mutex_);
  items_.push_back(std::move(completion));
}

size_t CompletionQueue::RunAll() {
  std::deque<std::function<void()>> batch;
  {
    // Takes the whole batch and lets go of the lock before running anything. A completion that
    // pushes another would otherwise lock the same mutex twice; this way the new one waits for the
    // next call.
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(items_);
  }
  for (auto& fn : batch) {
    // Guarded one by one, so a completion that throws does not cost the rest of the batch their
    // turn.
    try {
      fn();
    } catch (const std::exception& e) {
      engine::Logger::Write(engine::LogLevel::Error, std::string("VelmoraSdk: a completion failed: ") + e.what());
    } catch (...) {
      engine::Logger::Write(engine::LogLevel::Error, "VelmoraSdk: a completion failed");
    }
  }
  // Completions that threw are counted too.
  return batch.size();
}

size_t CompletionQueue::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return items_.size();
}

// Looks up the current context's queue at the time of the call, while IoThread pushes into the
// queue reference it was built with.
void CompletionQueue::Post(std::function<void()> completion) { ClientState::Current().queue.Push(std::move(completion)); }
size_t CompletionQueue::Drain() { return ClientState::Current().queue.RunAll(); }
size_t CompletionQueue::Pending() { return ClientState::Current().queue.Size(); }

// ---------------------------------------------------------------------------------------------
// The I/O thread

namespace {

// libcurl's process-wide set-up, once per process (libcurl has no other way).
void GlobalInit() {
  // A function-local static is initialised once even when threads race here, and late callers wait
  // for it to finish. That matters because uploads can start on worker threads.
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

// One post, owned by a single unique_ptr that moves from PostRaw to incoming_, then active_, then
// Finish. libcurl holds raw pointers to the body, the error buffer and the Job itself, so it must
// stay alive at the same address until its transfer is over.
struct Job {
  std::string url;
  std::vector<uint8_t> body;
  long timeoutMs = 15000;
  size_t maxReplyBytes = VelmoraConfig::kDefaultMaxReplyBytes;
  bool replyTooLarge = false;
  std::function<void(HttpTools::RawReply)> done;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::vector<uint8_t> response;
  char errorBuffer[CURL_ERROR_SIZE] = {0};
};

// Collects a reply body up to the job's limit; a longer body ends the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* job = static_cast<Job*>(user);
  const size_t n = size * count;
  // The stored size never passes the limit, so the subtraction cannot wrap, and no sum can
  // overflow. With a limit of 100 and 90 bytes held, a chunk of 10 is accepted and one of 11 is
  // refused.
  if (n > job->maxReplyBytes - job->response.size()) {
    // Lets Finish report the limit instead of a bare write error.
    job->replyTooLarge = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  job->response.insert(job->response.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
  return n;
}

void SetSecureDefaults(CURL* easy) {
  // Transfers run outside the main thread, and signal-based time-outs would act on the whole
  // process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Any other scheme libcurl was built with, such as file, is refused.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
}

// The one I/O thread of a game context: made on the first post, after the client state whose
// queue it completes into, so the state outlives it; it ends with the context (posts still in
// flight are dropped, their callbacks never run).
class IoThread {
 public:
  // The multi handle must exist before the thread starts, because Run uses it at once.
  explicit IoThread(CompletionQueue& queue) : queue_(queue) {
    GlobalInit();
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Run(); });
  }
  static IoThread& Get() {
    ClientState& state = ClientState::Current();  // made first: it outlives the thread
    return GameContext::Current().GetOr<IoThread>([&] { return new IoThread(state.queue); });
  }
  // Returns null when nothing has been posted yet, so asking for a count or a reset does not start
  // a thread.
  static IoThread* Find() { return GameContext::Current().Find<IoThread>(); }

  // Waking the poll avoids a wait of up to a second before the job starts. The wake-up stays under
  // the lock because Run may replace the multi handle under that same lock.
  void Submit(std::unique_ptr<Job> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(std::move(job));
    // Counted from here, so a job still waiting in the queue is included; Finish takes it off
    // again.
    ++count_;
    curl_multi_wakeup(multi_);
  }

  bool CloseIdle(int waitMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Each caller draws a number and waits until the finished counter reaches it. If two callers
    // draw 4 and 5 before the thread gets round to it, one reset sets the counter to 5 and
    // satisfies both. After a time-out the result is false, but the request stays pending and is
    // carried out at a later idle turn.
    const uint64_t target = ++resetRequested_;
    curl_multi_wakeup(multi_);
    return resetCv_.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return resetDone_ >= target; });
  }
  size_t Count() const { return count_.load(); }

  ~IoThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      curl_multi_wakeup(multi_);
    }
    // The thread uses active_ and multi_ without the lock, so both may be torn down only after the
    // join.
    if (thread_.joinable()) thread_.join();
    for (auto& [easy, job] : active_) Release(*job);
    active_.clear();
    curl_multi_cleanup(multi_);
  }

 private:
  void Start(std::unique_ptr<Job> job) {
    CURL* easy = curl_easy_init();
    // Goes through Finish even without a handle, so the callback still gets its error and the
    // count drops.
    if (!easy) {
      Finish(std::move(job), CURLE_FAILED_INIT, 0);
      return;
    }
    job->easy = easy;
    job->headers = curl_slist_append(nullptr, "Content-Type: application/x-msgpack");
    // Only the content type: drop the headers libcurl would add by itself.
    job->headers = curl_slist_append(job->headers, "Accept:");
    job->headers = curl_slist_append(job->headers, "Expect:");
    SetSecureDefaults(easy);
    curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl does not copy this buffer, so the bytes stay in the Job. The size is set separately
    // because a binary body may contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(job->body.data()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job->body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job->timeoutMs);
    // Connecting may use up the whole budget, but the total time-out above still bounds connecting
    // and transfer together.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job->timeoutMs);
    // This callback enforces the limit for replies that do not announce their length.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
    // A reply announcing a longer body is refused before any of it is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job->maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
    curl_multi_add_handle(multi_, easy);
    // Only the unique_ptr moves; the Job keeps its address, so the pointers handed to libcurl
    // above stay valid.
    active_.emplace(easy, std::move(job));
  }

  // Clears both pointers after freeing, so a second call does nothing.
  static void Release(Job& job) {
    if (job.headers) curl_slist_free_all(job.headers);
    if (job.easy) curl_easy_cleanup(job.easy);
    job.headers = nullptr;
    job.easy = nullptr;
  }

  // Expects a handle already removed from the multi handle. An HTTP status such as 404 is still a
  // completed transfer here: the error stays empty and the receiver has to check the status.
  void Finish(std::unique_ptr<Job> job, CURLcode result, long status) {
    HttpTools::RawReply reply;
    reply.status = status;
    // The flag covers a body that grew too long, the curl code one that announced its length. This
    // test comes first because the flagged case also carries a write error, which the next branch
    // would report in general terms.
    if (job->replyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      reply.error = "reply body over the limit of " + std::to_string(job->maxReplyBytes) +
                    " bytes (maxReplyBytes) from " + job->url;
    } else if (result != CURLE_OK) {
      std::ostringstream s;
      s << "curl error " << static_cast<int>(result) << " (" << curl_easy_strerror(result) << ")";
      if (job->errorBuffer[0]) s << ": " << job->errorBuffer;
      s << " posting to " << job->url;
      reply.error = s.str();
    } else {
      reply.body = std::move(job->response);
    }
    auto done = std::move(job->done);
    Release(*job);
    // Drops before the completion is pushed, so the number in flight can be zero while a callback
    // still waits in the queue.
    --count_;
    // The lambda is mutable so that the reply can be moved into the callback instead of copied.
    queue_.Push([done = std::move(done), reply = std::move(reply)]() mutable {
      if (done) done(std::move(reply));
    });
  }

  // One turn takes new jobs, lets libcurl work, finishes what is done and then sleeps until there
  // is something to do.
  void Run() {
    // Kept across turns (an empty deque allocates when made): an idle thread waking to poll allocates
    // nothing.
    std::deque<std::unique_ptr<Job>> fresh;
    for (;;) {
      fresh.clear();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked before the incoming jobs are taken, so jobs still queued at shutdown are not
        // started.
        if (stop_) return;
        // Waits for a turn with no transfer active or queued, since active easy handles are
        // attached to the current multi handle. Holding the lock keeps Submit and CloseIdle from
        // waking a handle that is being replaced.
        if (resetRequested_ > resetDone_ && active_.empty() && incoming_.empty()) {
          // A new multi handle: the old one takes its cached connections with it.
          curl_multi_cleanup(multi_);
          multi_ = curl_multi_init();
          resetDone_ = resetRequested_;
          resetCv_.notify_all();
        }
        fresh.swap(incoming_);
      }
      // Done outside the lock, so a thread calling Submit does not wait for the set-up of
      // transfers.
      for (auto& job : fresh) Start(std::move(job));
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      // Several transfers can end within one perform call, so the messages are read until none is
      // left.
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        // Copied now because the message is no longer valid once its handle is removed below.
        CURLcode result = msg->data.result;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Has to come before Finish, which destroys the easy handle.
        curl_multi_remove_handle(multi_, easy);
        auto it = active_.find(easy);
        if (it == active_.end()) continue;
        std::unique_ptr<Job> job = std::move(it->second);
        active_.erase(it);
        Finish(std::move(job), result, status);
      }
      // Sleeps up to a second or until a socket or a wake-up needs attention. A wake-up sent just
      // before this call is not lost; it makes the poll return at once.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  CompletionQueue& queue_;
  CURLM* multi_ = nullptr;
  std::thread thread_;
  // Guards stop_, incoming_, both reset counters and the replacement of multi_.
  std::mutex mutex_;
  bool stop_ = false;
  std::deque<std::unique_ptr<Job>> incoming_;
  // Used by the I/O thread alone until the destructor has joined it, hence no lock.
  std::unordered_map<CURL*, std::unique_ptr<Job>> active_;
  // Atomic because Count reads it without taking the mutex.
  std::atomic<size_t> count_{0};
  uint64_t resetRequested_ = 0, resetDone_ = 0;
  std::condition_variable resetCv_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// HttpTools

bool HttpTools::LibraryReady() { return VelmoraSdk::IsInit(); }
void HttpTools::LogLine(const std::string& line) { VelmoraSdk::Log(line); }

std::vector<uint8_t> HttpTools::Encode(std::span<const uint8_t> data) {
  const uint8_t key = VelmoraConfig::Get().WireScrambleKey;
  std::vector<uint8_t> out(data.begin(), data.end());
  // XOR undoes itself: with a key of 0x0F, 0x41 becomes 0x4E and a second pass gives 0x41 again.
  // The same function therefore serves both directions.
  for (auto& b : out) b ^= key;
  return out;
}

void HttpTools::SetRequestTimeout(int second) { ClientState::Current().timeoutSecond = second; }
int HttpTools::RequestTimeoutSecond() { return ClientState::Current().timeoutSecond; }
size_t HttpTools::InFlight() {
  IoThread* t = IoThread::Find();
  return t ? t->Count() : 0;
}
bool HttpTools::CloseIdleConnections(int waitMs) {
  IoThread* t = IoThread::Find();
  return !t || t->CloseIdle(waitMs);  // no thread yet: no connection either
}

void HttpTools::PostRaw(const std::string& url, std::vector<uint8_t> scrambled,
                        std::function<void(RawReply)> onMainThread) {
  auto config = VelmoraSdk::GetSDKConfig();
  // A missing configuration or a value of zero or less falls back to 15 seconds; a configured 20
  // becomes 20000 ms below.
  int seconds = config && config->requestTimeOutSecond > 0 ? config->requestTimeOutSecond : kDefaultTimeoutSecond;
  SetRequestTimeout(seconds);
  auto job = std::make_unique<Job>();
  job->url = url;
  job->body = std::move(scrambled);
  job->timeoutMs = static_cast<long>(RequestTimeoutSecond()) * 1000L;
  job->maxReplyBytes = VelmoraConfig::Get().MaxReplyBytes;
  job->done = std::move(onMainThread);
  // The job must be complete by now, as the I/O thread may pick it up immediately.
  IoThread::Get().Submit(std::move(job));
}

namespace {

// Local time as 100-nanosecond ticks since 0001-01-01, in lower-case hexadecimal.
std::string TickBoundary() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  // Fills a local struct, so uploads on several threads do not share the static buffer of
  // localtime.
  localtime_r(&t, &local);
  // A tick is 100 ns, so a second has 10000000 of them, and the large constant shifts the start
  // from 1970 to year 1. For the Unix epoch at UTC+1 the offset of 3600 seconds adds 36000000000,
  // giving 621356004000000000.
  int64_t ticks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100 + 621355968000000000LL +
                  static_cast<int64_t>(local.tm_gmtoff) * 10000000LL;
  std::ostringstream s;
  s << std::hex << ticks;
  return s.str();
}

// Parses only and contacts nobody. With no flags set, a URL without a scheme is rejected.
bool UrlIsValid(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  curl_url_cleanup(u);
  return ok;
}

// Feeds the multipart body to libcurl piece by piece, so the archive is never held in memory as a
// whole.
struct UploadStream {
  std::string head, fields, tail;
  std::ifstream* file = nullptr;
  int stage = 0;  // 0 head, 1 file, 2 fields, 3 tail, 4 done
  size_t offset = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* s = static_cast<UploadStream*>(user);
  const size_t room = size * count;
  for (;;) {
    if (s->stage == 1) {
      // The last read may come up short and set the stream's fail state, but gcount still tells
      // how much arrived. Given enough room, a file of 5000 bytes yields 4096, then 904, then 0,
      // which moves on to the fields.
      s->file->read(buffer, static_cast<std::streamsize>(std::min<size_t>(room, 4096)));
      size_t got = static_cast<size_t>(s->file->gcount());
      if (got > 0) return got;
      s->stage = 2;
      s->offset = 0;
      continue;
    }
    const std::string* block = s->stage == 0 ? &s->head : s->stage == 2 ? &s->fields : s->stage == 3 ? &s->tail : nullptr;
    // Past the tail there is no block, and returning 0 tells libcurl that the body is complete.
    if (!block) return 0;
    // Moves on without returning, because a 0 here would end the body early, even for an empty
    // block.
    if (s->offset >= block->size()) {
      ++s->stage;
      s->offset = 0;
      continue;
    }
    size_t n = std::min(room, block->size() - s->offset);
    std::memcpy(buffer, block->data() + s->offset, n);
    s->offset += n;
    return n;
  }
}

size_t CollectLimited(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  // Keeps the first 65536 bytes and drops the rest. With 65000 held, a chunk of 1000 adds 536, yet
  // the full 1000 is returned so that libcurl does not abort the transfer.
  if (body->size() < 64 * 1024) body->append(data, std::min(size * count, 64 * 1024 - body->size()));
  return size * count;
}

size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<std::map<std::string, std::string>*>(user);
  std::string line(data, size * count);
  // Splits at the first colon, so a value may contain more of them. The status line and the
  // closing blank line have none and are passed over; a repeated name keeps its last value.
  auto colon = line.find(':');
  if (colon != std::string::npos) (*headers)[engine::strings::ToLowerAscii(engine::strings::Trim(line.substr(0, colon)))] =
        std::string(engine::strings::Trim(line.substr(colon + 1)));
  return size * count;
}

size_t WriteFile(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<std::ofstream*>(user);
  out->write(data, static_cast<std::streamsize>(size * count));
  // Returning 0 after a failed write, for example on a full disk, stops the transfer with an
  // error.
  return out->good() ? size * count : 0;
}

}  // namespace

// An unreadable file or an invalid URL throws before anything is sent. After that, a failed
// transfer or a status outside 200 to 299 is logged and gives an empty result.
std::string HttpTools::Upload_Request(const std::string& url, const std::string& filePath, const std::string& fileName,
                                      const std::string& userId, const std::string& projectId, const std::string& uploadCode,
                                      const LogSink& log) {
  // A worker thread hands in its client's log; the current context's is the main thread's.
  auto LogLine = [&log](const std::string& line) { log ? log(line) : HttpTools::LogLine(line); };
  LogLine("### UploadArchive start reading archive file...");
  // The two parts are joined as they are, so filePath has to end with its separator.
  std::ifstream file(filePath + fileName, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open the archive file " + fileName);
  if (!UrlIsValid(url)) throw std::runtime_error("invalid upload url");
  GlobalInit();

  const std::string crlf = "\r\n";
  const std::string boundary = TickBoundary();
  UploadStream stream;
  stream.head = "--" + boundary + crlf + "Content-Disposition: form-data; name=\"file\"; filename=\"" + fileName + "\"" +
                crlf + crlf;
  const std::pair<const char*, const std::string*> fields[] = {
      {"userId", &userId}, {"projectId", &projectId}, {"uploadCode", &uploadCode}};
  // Each field begins with a line break that closes the part before it, which is why nothing needs
  // to follow the file bytes.
  for (const auto& [name, value] : fields)
    stream.fields += crlf + "--" + boundary + crlf + "Content-Disposition: form-data; name=\"" + name + "\"" + crlf +
                     crlf + *value;
  stream.tail = crlf + "--" + boundary + "--";
  stream.file = &file;

  file.seekg(0, std::ios::end);
  const auto fileLength = static_cast<curl_off_t>(file.tellg());
  file.seekg(0, std::ios::beg);
  // Must equal exactly what ReadUpload delivers, since it is announced as the body length. A file
  // of 1000 bytes with a head of 150, fields of 300 and a tail of 40 gives 1490.
  const curl_off_t total =
      fileLength + static_cast<curl_off_t>(stream.head.size() + stream.tail.size() + stream.fields.size());

  std::string result;
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  if (easy) {
    headers = curl_slist_append(headers, ("Content-Type: multipart/form-data; boundary=" + boundary).c_str());
    headers = curl_slist_append(headers, "Expect:");
    headers = curl_slist_append(headers, "Accept:");
    SetSecureDefaults(easy);
    std::string body;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, total);
    // With no POSTFIELDS set, libcurl pulls the body from this callback.
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(easy, CURLOPT_READDATA, &stream);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 30000L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CollectLimited);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    LogLine("### UploadArchive start send request...");
    CURLcode rc = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (rc != CURLE_OK) {
      LogLine(std::string("### UploadArchive error...") + "curl error " + std::to_string(rc) + " (" +
              curl_easy_strerror(rc) + ") " + errorBuffer);
    } else if (status < 200 || status > 299) {
      LogLine("### UploadArchive error...HTTP status " + std::to_string(status));
    } else {
      LogLine("### UploadArchive start parse response...");
      // A reply of "abc\r\nxyz" gives "abc"; one without a line break is returned whole.
      auto eol = body.find_first_of("\r\n");
      result = eol == std::string::npos ? body : body.substr(0, eol);
    }
  } else {
    LogLine("### UploadArchive error...cannot create a transfer");
  }
  if (headers) curl_slist_free_all(headers);
  if (easy) curl_easy_cleanup(easy);
  file.close();
  LogLine("### UploadArchive close steam...");
  return result;
}

// The HTTP status is not judged here: an error page also lands in the file, so the caller has to
// look at the returned status.
HttpTools::HttpResponse HttpTools::Download_Archive(const std::string& url, const PostParameters& param,
                                                    const std::string& bodyFile) {
  std::vector<uint8_t> body = FormatPostParameters(param, "UTF-8", "application/json");
  if (!UrlIsValid(url)) throw std::runtime_error("invalid download url");
  GlobalInit();
  // Empties an existing file before the transfer starts, so a failure leaves an empty or partial
  // file behind.
  std::ofstream out(bodyFile, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create the download file");
  HttpResponse response;
  CURL* easy = curl_easy_init();
  if (!easy) throw std::runtime_error("cannot create a transfer");
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Expect:");
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  SetSecureDefaults(easy);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(body.data()));
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 120000L);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CollectHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &response.headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteFile);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &out);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  CURLcode rc = curl_easy_perform(easy);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  // Closing flushes the last bytes, so the file can be opened as soon as this returns. The handles
  // are also freed before the error check, since throwing would skip their release.
  out.close();
  if (rc != CURLE_OK)
    throw std::runtime_error("curl error " + std::to_string(rc) + " (" + curl_easy_strerror(rc) + ") " + errorBuffer);
  return response;
}

// Builds two texts side by side: the one to send, and a copy for the log in which the user id is
// masked.
std::vector<uint8_t> HttpTools::FormatPostParameters(const PostParameters& parameters, const std::string& dataEncoding,
                                                     const std::string& contentType) {
  std::string text, logged;
  if (engine::strings::ToLowerAscii(engine::strings::Trim(contentType)) == "application/json") {
    // Built with the JSON library, so quotes and backslashes in a value cannot break the object.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) {
      nlohmann::ordered_json v = value;
      // Text that starts with a brace and parses as JSON is nested as an object; otherwise it
      // stays a string. So {"a":1} is sent as an object and {abc as quoted text.
      if (!value.empty() && value.front() == '{') {
        auto parsed = engine::ParseJson<nlohmann::ordered_json>(value, false);
        if (!parsed.is_discarded()) v = std::move(parsed);
      }
      j[key] = std::move(v);
    }
    // Invalid UTF-8 is replaced instead of raising an exception. The text to send is fixed here,
    // before the loop below masks the user id for the log.
    text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    for (auto& [key, value] : j.items())
      if (key == "userId" && value.is_string()) value = MaskUserId(value.get<std::string>());
    logged = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } else {
    GlobalInit();
    for (const auto& [key, value] : parameters) {
      char* escaped = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
      std::string enc = escaped ? escaped : "";
      // The escaped text belongs to libcurl and has to go back through curl_free, which accepts
      // null.
      curl_free(escaped);
      // The comma keeps both appends under the one condition, so the two texts get their
      // separators at the same places.
      if (!text.empty()) text += "&", logged += "&";
      text += key + "=" + enc;
      logged += key + "=" + (key == "userId" ? MaskUserId(value) : enc);
    }
  }
  // Always written, whatever the library's log switch says; the user id only in hashed form.
  engine::Logger::Write(engine::LogLevel::Info, "### sendContext:" + logged);
  (void)dataEncoding;  // texts are UTF-8 throughout
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace velmora
