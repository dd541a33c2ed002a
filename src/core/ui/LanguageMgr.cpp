/*
 * Looks up texts by key in a tab-separated table and writes them into labels in the current
 * language. The table is read on the first lookup, and the language index is asked for anew each
 * time, so a change of language shows in a label only when its text is set again. One index
 * selects the text column, the font and the language name, so these must keep the same order.
 */
#include "src/core/ui/LanguageMgr.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Strings.h"
#include "engine/storage/KeyValueStore.h"
#include "src/core/Log.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/TextAutoSize.h"
#include "engine/storage/EngineStore.h"

namespace {

// Accepts both line endings and drops empty rows, so a blank line never becomes an entry. A
// carriage return without a line feed after it stays in the text.
std::vector<std::string> SplitRows(const std::string& text) {
  std::vector<std::string> rows;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      if (!cur.empty()) rows.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  if (!cur.empty()) rows.push_back(cur);
  return rows;
}

std::string UnescapeNewlines(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Only a backslash followed by n is replaced; any other backslash is kept as it stands.
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Fonts when the catalogue names none: DejaVu for the Latin and Cyrillic languages, the CJK fallback
// family for Chinese, Japanese and Korean.
std::string DefaultFontName(int language) {
  // These numbers are positions in kNames of GetLanguageName: 3 and 7 are the two Chinese entries,
  // 8 Japanese and 9 Korean.
  switch (language) {
    case 3: case 7: case 8: case 9: return "Droid Sans Fallback";
    default: return "DejaVu Sans";
  }
}

}  // namespace

int LanguageMgr::currentLanguage() const {
  if (const LanguageSource& source = currentLanguageSource()) return source();
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) return engine::StoreOf(*e).GetInt("CurrentLanguage", 0);
  return 0;
}

const std::string& LanguageMgr::BaseCharacters() {
  static const std::string chars = [] {
    std::string s;
    // Starts at 1 to keep the null character out of the string.
    for (int c = 1; c <= 127; ++c) s += static_cast<char>(c);
    return s;
  }();
  return chars;
}

bool LanguageMgr::LoadFromText(const std::string& text) {
  std::vector<std::string> rows = SplitRows(text);
  // Checked before anything is cleared, so a refused table leaves the earlier one whole.
  if (rows.size() < 2) {
    Log::Error("LanguageMgr: a language table with " + std::string(rows.empty() ? "nothing in it" : "only its header") +
               " refused; " + (order_.empty() ? "no texts are loaded" : "the texts loaded before are kept"));
    return false;
  }
  table_.clear();
  order_.clear();
  // Row 0 is the header. In the others field 0 is the key and field k holds language k - 1: a row
  // of OK, Yes, Oui gives Yes for language 0 and Oui for 1. Empty fields are stored too, or the
  // languages after them would shift.
  for (size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string_view> fields = engine::strings::Split(rows[r], '\t');
    const std::string key(fields[0]);
    if (table_.count(key)) continue;  // the first row of a key wins
    std::vector<std::string> texts;
    for (size_t k = 1; k < fields.size(); ++k)
      texts.push_back(fields[k].empty() ? std::string() : UnescapeNewlines(std::string(fields[k])));
    table_.emplace(key, std::move(texts));
    order_.push_back(key);
  }
  loaded_ = true;
  return true;
}

void LanguageMgr::EnsureLoaded() {
  // LoadFromText sets the flag as well, so a table loaded directly before the first lookup is not
  // replaced here.
  if (loaded_) return;
  const TextSource& source = textSource();
  std::optional<std::string> text = source ? source("Language") : PackagedResources::LoadText("Language");
  loaded_ = true;  // tried once: a missing or refused table is not read again on every text
  if (text && LoadFromText(*text)) return;
  if (!text) {
    Log::Error("LanguageMgr: the packaged resource Language is missing");
  } else if (source) {
    // A table from elsewhere that cannot be used: the packaged one stands.
    text = PackagedResources::LoadText("Language");
    if (text) LoadFromText(*text);
  }
}

namespace {
const std::string& NoText() {
  static const std::string none;
  return none;
}
// The table's own text of `key` in language `index` (no copy).
const std::string& TextIn(const std::map<std::string, std::vector<std::string>>& table, const std::string& key, int index) {
  // An unknown key, or a language the row has no field for, yields the empty string, with no
  // fallback to another language. The reference points into the table and is good only until the
  // next load clears it.
  auto it = table.find(key);
  if (it == table.end() || index < 0 || index >= static_cast<int>(it->second.size())) return NoText();
  return it->second[static_cast<size_t>(index)];
}
}  // namespace

std::string LanguageMgr::GetText(const std::string& key) {
  if (key.empty()) return {};
  EnsureLoaded();
  return TextIn(table_, key, currentLanguage());
}

void LanguageMgr::WriteRich(engine::RichText* label, const std::string& text, bool fit) {
  if (!label) return;
  // Unchanged text is not set again, but the fitting below still runs.
  if (label->text() != text) label->SetText(text);
  if (fit) UIUtil::EnableAutoSize(label);
  if (auto* fitter = label->GetComponent<TextAutoSize>()) fitter->Fit();
}

void LanguageMgr::WritePlain(engine::Text* label, const std::string& text, int fontKind, bool fit) {
  if (!label) return;
  // The font goes in before the text and the fitting, so that the size is worked out with the font
  // finally shown.
  auto font = GetFont(fontKind);
  if (font && label->font() != font) label->SetFont(font);
  if (label->text() != text) label->SetText(text);
  if (fit) UIUtil::EnableBestFit(label);
  if (auto* fitter = label->GetComponent<TextAutoSize>()) fitter->Fit();
}

// The setters write from the table's own string: a label refreshed every second copies no text.
void LanguageMgr::SetText(engine::RichText* label, const std::string& key, int) {
  if (key.empty()) return WriteRich(label, NoText(), true);
  EnsureLoaded();
  WriteRich(label, TextIn(table_, key, currentLanguage()), true);
}

void LanguageMgr::SetFormattedText(engine::RichText* label, const std::string& key, int, const engine::Args& args) {
  WriteRich(label, engine::FormatComposite(GetText(key), args), true);
}

void LanguageMgr::SetRawText(engine::RichText* label, const std::string& text, int, bool fit) { WriteRich(label, text, fit); }

void LanguageMgr::SetTextLegacy(engine::Text* label, const std::string& key, int fontKind) {
  if (key.empty()) return WritePlain(label, NoText(), fontKind, true);
  EnsureLoaded();
  WritePlain(label, TextIn(table_, key, currentLanguage()), fontKind, true);
}

void LanguageMgr::SetFormattedTextLegacy(engine::Text* label, const std::string& key, int fontKind, const engine::Args& args) {
  WritePlain(label, engine::FormatComposite(GetText(key), args), fontKind, true);
}

void LanguageMgr::SetRawTextLegacy(engine::Text* label, const std::string& text, int fontKind, bool fit) {
  WritePlain(label, text, fontKind, fit);
}

// The lowest bit of the kind picks the list: 0 and 2 use LanguageFonts, 1 and 3 DescFonts. A
// missing catalogue, a short list or an empty entry falls back to the default family for the
// language.
std::shared_ptr<engine::Font> LanguageMgr::GetFont(int fontKind) {
  int index = currentLanguage();
  std::string name;
  if (ResMgr* res = ResMgr::InstanceIfAlive()) {
    const std::vector<std::string>& list = (fontKind & 1) == 0 ? res->LanguageFonts : res->DescFonts;
    if (index >= 0 && index < static_cast<int>(list.size())) name = list[index];
  }
  if (name.empty()) name = DefaultFontName(index);
  return engine::TextEngine::Shared().GetFont(name);
}

bool LanguageMgr::IsDefaultLanguage() { return currentLanguage() == 0; }

std::string LanguageMgr::GetLanguageName(int index) {
  static const char* const kNames[kLanguageCount] = {"English",  "français", "русский",  "中文简体", "Deutsch",
                                                     "Italiano", "Español",  "中文繁體", "日本語",   "한국어"};
  if (index < 0 || index >= kLanguageCount) return {};
  return kNames[index];
}

// Characters repeat as often as the texts use them; nothing is filtered out here.
std::string LanguageMgr::GetUsedCharacters() {
  EnsureLoaded();
  std::string out = BaseCharacters();
  int index = currentLanguage();
  for (const std::string& key : order_) {
    const auto& texts = table_[key];
    if (index >= 0 && index < static_cast<int>(texts.size())) out += texts[index];
  }
  return out;
}

void LanguageMgr::PreloadGlyphs() {
  // The default language prepares just the base characters, so the table need not be loaded for
  // it. Only the font of kind 0 is prepared.
  std::string chars = IsDefaultLanguage() ? BaseCharacters() : GetUsedCharacters();
  auto font = GetFont(0);
  if (!font) return;
  engine::TextEngine::Shared().Prepare(*font, chars, 72);
}
