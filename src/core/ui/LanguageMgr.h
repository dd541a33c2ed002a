#pragma once
// Localised texts: the packaged "Language" table (TSV: key, then one text per language), looked up
// for the player's current language, formatted, and written into labels with the language's font and
// an automatic fit of the font size.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Args.h"
#include "engine/text/Font.h"
#include "engine/ui/Text.h"
#include "src/core/Singleton.h"

class LanguageMgr : public Singleton<LanguageMgr> {
 public:
  static constexpr int kLanguageCount = 10;

  // Where the current language index comes from (empty: the player value CurrentLanguage).
  using LanguageSource = std::function<int()>;
  static LanguageSource& currentLanguageSource() { return Sources().currentLanguage; }
  // Source of packaged texts (empty: the packaged resources).
  using TextSource = std::function<std::optional<std::string>(std::string_view name)>;
  static TextSource& textSource() { return Sources().text; }

  std::string GetText(const std::string& key);
  void SetText(engine::RichText* label, const std::string& key, int fontKind = 0);
  void SetFormattedText(engine::RichText* label, const std::string& key, int fontKind, const engine::Args& args);
  void SetRawText(engine::RichText* label, const std::string& text, int fontKind = 0, bool fit = true);
  void SetTextLegacy(engine::Text* label, const std::string& key, int fontKind = 0);
  void SetFormattedTextLegacy(engine::Text* label, const std::string& key, int fontKind, const engine::Args& args);
  void SetRawTextLegacy(engine::Text* label, const std::string& text, int fontKind = 0, bool fit = true);
  std::shared_ptr<engine::Font> GetFont(int fontKind);
  bool IsDefaultLanguage();
  static std::string GetLanguageName(int index);
  std::string GetUsedCharacters();
  void PreloadGlyphs();

  int currentLanguage() const;
  // The base character set: the 127 characters with codes 1 to 127.
  static const std::string& BaseCharacters();
  // Parses a table text (either line end); exposed for tests and tools. A text without a row
  // under its header is refused with a log line (false) and the loaded table stays.
  bool LoadFromText(const std::string& text);
  bool loaded() const { return loaded_; }
  size_t keyCount() const { return order_.size(); }

 private:
  // The sources live in the current GameContext apart from the manager, so a new manager keeps them.
  struct SourceHooks {
    LanguageSource currentLanguage;
    TextSource text;
  };
  static SourceHooks& Sources() { return GameContext::Current().Get<SourceHooks>(); }
  void EnsureLoaded();
  void WriteRich(engine::RichText* label, const std::string& text, bool fit);
  void WritePlain(engine::Text* label, const std::string& text, int fontKind, bool fit);
  std::map<std::string, std::vector<std::string>> table_;
  std::vector<std::string> order_;
  bool loaded_ = false;
};
