/*
 * Collects log lines through a sink set on the engine's logger, which appends them to one vector
 * under a mutex. The query methods take that same mutex, so they can run while other threads log.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>

#include "src/core/Log.h"

LogCapture::LogCapture(bool gameLog) : wasEnabled_(Log::enabled()) {
  if (gameLog) Log::enabled() = true;
  engine::Logger::SetSink([this](engine::LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copies the text, since a string_view does not own its characters.
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  // Comes first because the sink's lambda holds `this`.
  engine::Logger::SetSink({});
  // Runs even with gameLog false, undoing a switch made during the capture.
  Log::enabled() = wasEnabled_;
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const auto& l : lines_) out.push_back(l.text);
  return out;
}

std::size_t LogCapture::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_.size();
}

// Takes no lock itself: Count locks mutex_, which is not recursive.
bool LogCapture::Contains(std::string_view part) const { return Count(part) > 0; }

bool LogCapture::Has(std::string_view line) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == line; });
}

bool LogCapture::HasPrefix(std::string_view prefix) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // substr stops at the line's end, so a shorter line simply compares unequal.
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return std::string_view(l.text).substr(0, prefix.size()) == prefix; });
}

int LogCapture::Count(std::string_view part) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counts lines, not occurrences: "a a" adds one for "a".
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.text.find(part) != std::string::npos; }));
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}
