// Archive upload and download: blocking transfers on worker threads, completions on the main thread.
#include <cstdio>
#include <filesystem>
#include <list>
#include <mutex>
#include <thread>

#include "src/backend/client/ClientState.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/core/GameContext.h"

namespace velmora {
namespace {

// The archive transfers of a game context, one thread each. Made after the client state they log
// and complete into, so the state outlives them; the context's end waits for every transfer.
class ArchiveWorkers {
 public:
  explicit ArchiveWorkers(ClientState& state) : state(state) {}
  // Creates the worker set on first use within a context; later calls return the same one.
  static ArchiveWorkers& Get() {
    ClientState& state = ClientState::Current();  // made first: it outlives the workers
    return GameContext::Current().GetOr<ArchiveWorkers>([&] { return new ArchiveWorkers(state); });
  }
  // Unlike Get, this creates nothing and gives null when the context has no worker set.
  static ArchiveWorkers* Find() { return GameContext::Current().Find<ArchiveWorkers>(); }
  // Each transfer gets its own thread, with no upper limit. A finished thread stays in the list
  // until JoinAll collects it. The work must catch its own exceptions, since one that escapes a
  // thread ends the process.
  void Start(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.emplace_back(std::move(work));
  }
  // The list is swapped out under the lock and joined without it, so Start is not held up by a
  // long transfer. A transfer started after the swap is left for the next JoinAll.
  void JoinAll() {
    std::list<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      threads.swap(threads_);
    }
    for (auto& t : threads)
      if (t.joinable()) t.join();
  }
  // Destroying a std::thread that is still joinable terminates the process, so the join has to
  // come before the list goes.
  ~ArchiveWorkers() { JoinAll(); }

  ClientState& state;

 private:
  std::mutex mutex_;
  std::list<std::thread> threads_;
};

// Accepts one whole decimal number with spaces or tabs around it and leaves out untouched on
// failure. For " 200 " the bounds are b = 1 and e = 3, so t is "200".
bool ParseDecimal(const std::string& text, int32_t& out) {
  size_t b = text.find_first_not_of(" \t");
  size_t e = text.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  std::string t = text.substr(b, e - b + 1);
  try {
    size_t used = 0;
    long long v = std::stoll(t, &used, 10);
    // Comparing used with the length rejects trailing characters: "200x" parses 3 of 4. The range
    // test runs on the wider type, so 3000000000 is refused instead of being cut to 32 bits.
    if (used != t.size() || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool VelmoraSdk::IsSafeArchiveName(const std::string& fileName) {
  // Two dots in a row are refused anywhere, so "a..b" fails as well as "..".
  if (fileName.empty() || fileName == "." || fileName.find("..") != std::string::npos) return false;
  // Read as unsigned so that the bytes of non-ASCII characters, 0x80 and up, do not turn negative
  // and fall under the 0x20 test.
  for (unsigned char c : fileName)
    if (c == '/' || c == '\\' || c == '"' || c < 0x20 || c == 0x7f) return false;
  return true;
}

Res_UploadArchive VelmoraSdk::ParseUploadLine(const std::string& line) {
  Res_UploadArchive res;
  std::vector<std::string> pieces;
  size_t start = 0;
  // Splits at every '#' and adds at least one piece, even for an empty line, which is why
  // pieces[0] can be read below. "200#abc" gives "200" and "abc"; pieces after the second are
  // ignored.
  for (;;) {
    size_t hash = line.find('#', start);
    pieces.push_back(line.substr(start, hash == std::string::npos ? std::string::npos : hash - start));
    if (hash == std::string::npos) break;
    start = hash + 1;
  }
  int32_t code = 0;
  if (!ParseDecimal(pieces[0], code)) {
    Log("### UploadArchive reply line is not a result code: \"" + line + "\"");
    res.code = 100;
    return res;
  }
  res.code = code;
  // Other codes are passed on as they are, without an upload code: "500#x" yields code 500 and
  // drops the "x".
  if (code == 200) {
    // "200" alone is treated as malformed, while "200#" passes with an empty upload code.
    if (pieces.size() < 2) {
      Log("### UploadArchive reply line carries no upload code: \"" + line + "\"");
      res.code = 100;
      return res;
    }
    res.uploadCode = pieces[1];
  }
  return res;
}

void VelmoraSdk::UploadArchive(const Text& userId, const Text& filePath, const Text& fileName, const Text& uploadCode,
                               Callback<Res_UploadArchive> done) {
  auto config = GetSDKConfig();
  if (!config) {
    Complete(done, Result<Res_UploadArchive>::Error("no client configuration"));
    return;
  }
  // This tests for absent values; a text that is present but empty goes on to the next step.
  if (!userId || !filePath || !fileName || !uploadCode || !config->projectId) {
    Complete(done, Result<Res_UploadArchive>::Error("UploadArchive: an argument is absent"));
    return;
  }
  if (!IsSafeArchiveName(*fileName)) {
    Log("### UploadArchive refused the file name \"" + *fileName + "\"");
    Complete(done, Result<Res_UploadArchive>::Error("UploadArchive: unsafe file name"));
    return;
  }
  // URL and project id are copied on the calling thread, so a later change of configuration does
  // not affect a transfer already started.
  std::string url = Url("v1/uploadArchive");
  std::string projectId = *config->projectId;
  ArchiveWorkers& workers = ArchiveWorkers::Get();
  ClientState& state = workers.state;
  // The transfer runs on the worker, which logs to its own client; the reply line is read, logged
  // and handed on by the completion, on the main thread.
  workers.Start([=, &state, done = std::move(done)] {
    try {
      std::string line = HttpTools::Upload_Request(url, *filePath, *fileName, *userId, projectId, *uploadCode,
                                                   [&state](const std::string& l) { state.Log(l); });
      // The completion is pushed to the queue of the client that started the transfer, so the
      // callback runs when that queue is drained and not on this worker.
      state.queue.Push([line, done] {
        Log("### UploadArchive res:" + line);
        if (done) done(Result<Res_UploadArchive>::Of(ParseUploadLine(line)));
      });
    } catch (const std::exception& e) {
      state.Log(std::string("### UploadArchive failed: ") + e.what());
      Complete(state.queue, done, Result<Res_UploadArchive>::Error(e.what()));
    }
  });
}

void VelmoraSdk::DownloadArchive(const Text& userId, const Text& downloadPath, const Text& fileName,
                                 Callback<Res_DownloadArchive> done) {
  auto config = GetSDKConfig();
  if (!config) {
    Complete(done, Result<Res_DownloadArchive>::Error("no client configuration"));
    return;
  }
  if (!userId || !downloadPath || !fileName || !config->projectId) {
    Complete(done, Result<Res_DownloadArchive>::Error("DownloadArchive: an argument is absent"));
    return;
  }
  if (!IsSafeArchiveName(*fileName)) {
    Log("### DownloadArchive refused the file name \"" + *fileName + "\"");
    Complete(done, Result<Res_DownloadArchive>::Error("DownloadArchive: unsafe file name"));
    return;
  }
  std::string url = Url("v1/downloadArchive");
  PostParameters param = {{"projectId", *config->projectId}, {"userId", *userId}};
  std::string target = *downloadPath + *fileName;
  ArchiveWorkers& workers = ArchiveWorkers::Get();
  ClientState& state = workers.state;
  workers.Start([=, &state, done = std::move(done)] {
    // The body goes to a side file first, so a failed download leaves the target untouched.
    const std::string part = target + ".download";
    std::error_code ec;
    try {
      HttpTools::HttpResponse reply = HttpTools::Download_Archive(url, param, part);
      auto codeHeader = reply.headers.find("code");
      int32_t code = 0;
      // A missing or non-numeric code header is thrown as an error, so the catch block below
      // removes the side file and reports it.
      if (codeHeader == reply.headers.end() || !ParseDecimal(codeHeader->second, code))
        throw std::runtime_error("the download reply has no numeric code header");
      Res_DownloadArchive res;
      res.code = code;
      // Only 200 moves the body into place. Another code still completes as a result carrying that
      // code, not as an error, and the downloaded body is discarded.
      if (code == 200) {
        state.Log("### Download archive success.");
        auto up = reply.headers.find("uploadcode");
        if (up != reply.headers.end()) res.uploadCode = up->second;
        // This form of rename throws when it fails, which leads to the same clean-up and error
        // result as a failed transfer.
        std::filesystem::rename(part, target);
      } else {
        std::filesystem::remove(part, ec);
      }
      Complete(state.queue, done, Result<Res_DownloadArchive>::Of(std::move(res)));
    } catch (const std::exception& e) {
      // The error_code form does not throw, so a side file that cannot be removed, or was never
      // made, does not hide the original error.
      std::filesystem::remove(part, ec);
      state.Log(std::string("### DownloadArchive failed: ") + e.what());
      Complete(state.queue, done, Result<Res_DownloadArchive>::Error(e.what()));
    }
  });
}

void VelmoraSdk::JoinArchiveWorkers() {
  // Uses Find so that waiting with no transfers started does not create a worker set.
  if (ArchiveWorkers* workers = ArchiveWorkers::Find()) workers->JoinAll();
}

}  // namespace velmora
