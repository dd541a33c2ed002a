#pragma once
// Checks texts that players enter (names, team names and descriptions, chat) against the packaged
// blacklist "BlackListSym".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/Singleton.h"

// The list is loaded on the first check of each instance.
class NameFilter : public Singleton<NameFilter> {
 public:
  // Source of packaged texts (empty: the packaged resources); kept in the current GameContext
  // apart from the instance.
  using TextSource = std::function<std::optional<std::string>(std::string_view name)>;
  static TextSource& textSource() { return GameContext::Current().Get<Source>().text; }

  // True when the text holds a blacklisted word (letters in order, case ignored, at most maxGap
  // characters between consecutive letters). `result` is the checked text, masked when matches were masked.
  bool Check(const std::string& text, std::string& result, int maxGap = 1, bool stopAtFirst = true, bool trim = false,
             const std::string& mask = "*");

  bool loaded() const { return loaded_; }
  const std::optional<std::vector<std::string>>& words() const { return words_; }

  // Splits a blacklist text at line ends (either kind) and commas, dropping empty entries, not trimming.
  static std::vector<std::string> SplitWords(std::string_view text);

 private:
  struct Source {
    TextSource text;
  };
  void Load();
  std::optional<std::vector<std::string>> words_;
  bool loaded_ = false;
};
