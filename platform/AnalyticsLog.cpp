/*
 * Keeps two files in the data folder: an analytics log that grows line by line and a JSON object
 * of user properties that is rewritten whole. Append builds a line, rotates the log when the line
 * would not fit, then writes it. Set and SetOnce share Merge, which reads the stored object,
 * changes it and replaces the file. Each file has its own mutex, so work on one does not wait for
 * the other.
 */
#include "platform/AnalyticsLog.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/JsonText.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformSettings.h"

namespace fs = std::filesystem;

namespace {

// The two files' locks and the log lines' sequence numbers, in the platform context.
struct LogFiles {
  std::mutex logMutex;
  std::mutex propertyMutex;
  // Starts at 0 in a new LogFiles object and is not read back from the file, so the first line
  // logged through that object gets 1.
  long long lastSeq = 0;  // under logMutex
};

LogFiles& Files() { return PlatformContext::Current().Get<LogFiles>(); }
std::mutex& LogMutex() { return Files().logMutex; }
std::mutex& PropertyMutex() { return Files().propertyMutex; }

std::string UtcStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  // The milliseconds within the current second: a count of 1700000000123 leaves 123, and the
  // format pads shorter values to three digits.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03d}Z", fmt::gmtime(system_clock::to_time_t(now)), int(ms));
}

void EnsureParent(const fs::path& p) {
  std::error_code ec;
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
}

// analytics.log -> .1 -> .2 ...; the oldest beyond `keep` is removed.
void Rotate(const fs::path& file, int keep) {
  std::error_code ec;
  fs::remove(fs::path(file.string() + "." + std::to_string(keep)), ec);
  // Goes from the oldest down so that no file is overwritten before it has moved: with keep 3, .3
  // is removed, .2 becomes .3, .1 becomes .2, and then the log itself becomes .1.
  for (int i = keep - 1; i >= 1; --i) {
    fs::path from(file.string() + "." + std::to_string(i));
    if (fs::exists(from, ec)) fs::rename(from, fs::path(file.string() + "." + std::to_string(i + 1)), ec);
  }
  fs::rename(file, fs::path(file.string() + ".1"), ec);
}

long long NextSeq() { return ++Files().lastSeq; }

bool WriteWhole(const fs::path& path, const std::string& text) {
  EnsureParent(path);
  // The text goes to a neighbouring file first and the rename then puts it in place of the old
  // one, so a failed write leaves the stored properties as they were. The inner block closes the
  // stream before the rename.
  fs::path tmp(path.string() + ".tmp");
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

// The stored properties; a file that is not a JSON object is set aside (".bad") and the
// properties start empty, so one bad write never blocks the service.
nlohmann::ordered_json ReadProperties(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nlohmann::ordered_json::object();
  std::stringstream ss;
  ss << in.rdbuf();
  in.close();
  try {
    auto j = engine::ParseJson<nlohmann::ordered_json>(ss.str());
    if (j.is_object()) return j;
  } catch (const nlohmann::json::exception&) {
  }
  std::error_code ec;
  fs::rename(path, fs::path(path.string() + ".bad"), ec);
  PlatformLog::Error("UserPropertyFile: " + path.string() + " is not a JSON object; kept as .bad, properties start empty");
  return nlohmann::ordered_json::object();
}

bool Merge(const nlohmann::ordered_json& properties, bool once) {
  if (!properties.is_object()) return false;
  // Reading, merging and writing stay under one lock; otherwise two callers could start from the
  // same state and one change would be lost.
  std::lock_guard lock(PropertyMutex());
  const fs::path path(UserPropertyFile::FilePath());
  nlohmann::ordered_json stored = ReadProperties(path);
  for (const auto& [k, v] : properties.items()) {
    // A stored null counts as a value too, since contains looks only at the name.
    if (once && stored.contains(k)) continue;
    stored[k] = v;
  }
  // The replace handler turns invalid UTF-8 into a replacement character, where the default would
  // throw.
  if (WriteWhole(path, stored.dump(2, ' ', false, nlohmann::json::error_handler_t::replace))) return true;
  PlatformLog::Error("UserPropertyFile: " + path.string() + " could not be written");
  return false;
}

}  // namespace

std::string AnalyticsLog::FilePath() { return PlatformDataPath(PlatformSettings::Get().analytics.logFile); }

void AnalyticsLog::Append(const std::string& source, const std::string& kind, const std::string& name,
                          const nlohmann::ordered_json& properties) {
  try {
    const auto& settings = PlatformSettings::Get().analytics;
    std::lock_guard lock(LogMutex());
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    // Taken under the lock, so the numbers rise in the order in which lines are written.
    line["seq"] = NextSeq();
    line["time"] = UtcStamp();
    line["source"] = source;
    line["kind"] = kind;
    if (!name.empty()) line["name"] = name;
    line["properties"] = properties.is_null() ? nlohmann::ordered_json::object() : properties;
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    const fs::path file(FilePath());
    EnsureParent(file);
    std::error_code ec;
    const auto size = fs::exists(file, ec) ? static_cast<long long>(fs::file_size(file, ec)) : 0LL;
    // With maxBytes 1000 and 950 bytes in the file, a 50-byte line still fits and a 51-byte one
    // rotates first. An empty file is not rotated, so a line longer than the limit is still
    // written.
    if (!ec && size > 0 && size + static_cast<long long>(text.size()) > settings.maxBytes) Rotate(file, settings.keepFiles);
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out || !(out << text)) PlatformLog::Error("AnalyticsLog: " + file.string() + " could not be written");
  } catch (const std::exception& e) {
    PlatformLog::Error(std::string("AnalyticsLog: a line was not written: ") + e.what());
  }
}

std::vector<nlohmann::ordered_json> AnalyticsLog::ReadAll() {
  std::lock_guard lock(LogMutex());
  std::vector<nlohmann::ordered_json> out;
  std::ifstream in(FilePath(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    try {
      out.push_back(engine::ParseJson<nlohmann::ordered_json>(line));
    } catch (const nlohmann::json::exception&) {
    }
  }
  return out;
}

std::string UserPropertyFile::FilePath() { return PlatformDataPath(PlatformSettings::Get().analytics.userPropertyFile); }
bool UserPropertyFile::Set(const nlohmann::ordered_json& properties) { return Merge(properties, false); }
bool UserPropertyFile::SetOnce(const nlohmann::ordered_json& properties) { return Merge(properties, true); }
nlohmann::ordered_json UserPropertyFile::Read() {
  // Merge calls ReadProperties directly because it already holds this mutex, which one thread
  // cannot lock twice.
  std::lock_guard lock(PropertyMutex());
  return ReadProperties(fs::path(FilePath()));
}
