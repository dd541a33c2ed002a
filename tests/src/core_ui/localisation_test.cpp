// Language table, label writers and the name filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "BuildPaths.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UISystem.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/NameFilter.h"
#include "src/core/ui/TextAutoSize.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Both sources are replaced by functions that read the fixture's fields at call time, so a test
// can change the language or the table without installing anything again. Names other than
// Language yield no text.
struct LangFixture : ::testing::Test {
  int language = 0;
  std::string table;
  void SetUp() override {
    LanguageMgr::currentLanguageSource() = [this] { return language; };
    LanguageMgr::textSource() = [this](std::string_view name) -> std::optional<std::string> {
      if (name == "Language") return table;
      return std::nullopt;
    };
  }
};

// Joins fields with tabs. An empty field keeps its tab, so the fields after it stay in their
// columns, whereas a shorter list makes a row that really has fewer fields.
std::string Row(std::vector<std::string> fields) {
  std::string r;
  for (size_t i = 0; i < fields.size(); ++i) r += (i ? "\t" : "") + fields[i];
  return r;
}

}  // namespace

TEST_F(LangFixture, TableRulesWithEitherLineEnd) {
  for (const char* eol : {"\n", "\r\n"}) {
    // A loaded manager does not read its source again by itself, so the old one is destroyed to
    // make the second round parse the table with the other line end.
    GameContext::Current().Destroy<LanguageMgr>();
    table = Row({"Key", "en", "fr", "ru", "zh"}) + eol + eol +  // an empty row is dropped
            Row({"Hello", "Hello\\nWorld", "Bonjour", "", "你好"}) + eol +
            Row({"Hello", "second row", "x", "y", "z"}) + eol +
            Row({"Ru", "default", "fr", "", "zh"}) + eol +
            Row({"Short", "only"}) + eol;
    auto& lm = LanguageMgr::Instance();
    language = 0;
    EXPECT_EQ(lm.GetText("Hello"), "Hello\nWorld") << "backslash n becomes a line break";
    EXPECT_EQ(lm.GetText("Unknown"), "");
    EXPECT_EQ(lm.GetText(""), "");
    language = 3;
    // Column 0 is the key, so language n is read from field n + 1. The text follows the current
    // language on each call and needs no reload.
    EXPECT_EQ(lm.GetText("Hello"), "你好") << "language 3 reads field 4; the first row of a key wins";
    language = 2;
    EXPECT_EQ(lm.GetText("Ru"), "") << "no fallback to the default language";
    // The row Short ends after field 1 while language 2 needs field 3; a missing field reads as
    // empty text.
    EXPECT_EQ(lm.GetText("Short"), "") << "a row with fewer fields";
    // Hello, Ru and Short. The header, the blank row and the repeated Hello add nothing.
    EXPECT_EQ(lm.keyCount(), 3u);
  }
}

TEST_F(LangFixture, EmptyKeyDoesNotLoadAndNamesAndDefaultLanguage) {
  auto& lm = LanguageMgr::Instance();
  EXPECT_EQ(lm.GetText(""), "");
  // The table is read on the first lookup that needs it, and an empty key is answered before that
  // point.
  EXPECT_FALSE(lm.loaded());
  EXPECT_EQ(LanguageMgr::GetLanguageName(3), "中文简体");
  EXPECT_EQ(LanguageMgr::GetLanguageName(9), "한국어");
  EXPECT_EQ(LanguageMgr::GetLanguageName(4), "Deutsch");  // the language's own name
  // Valid languages run from 0 to 9; numbers on either side give an empty name.
  EXPECT_EQ(LanguageMgr::GetLanguageName(10), "");
  EXPECT_EQ(LanguageMgr::GetLanguageName(-1), "");
  EXPECT_TRUE(lm.IsDefaultLanguage());
  language = 8;
  EXPECT_FALSE(lm.IsDefaultLanguage());
  // The manager already exists here, but nothing has made it load yet, so this table is still the
  // one it will read.
  table = Row({"Key", "en"}) + "\n" + Row({"A", "x"}) + "\n";
  // With no text in field 9 the result is just the base set of 127 characters. Language 0 adds the
  // x from its column.
  EXPECT_EQ(lm.GetUsedCharacters().size(), 127u) << "language 8 has no text in this table";
  language = 0;
  EXPECT_EQ(lm.GetUsedCharacters(), LanguageMgr::BaseCharacters() + "x");
}

TEST_F(LangFixture, SettersFitLabelsAndKeepExistingAutoSizeLimits) {
  engine::testing::Harness h;
  table = Row({"Key", "en"}) + "\n" + Row({"Title", "Title text"}) + "\n" + Row({"Lvl", "Level {0:D2}"}) + "\n";
  GameObject* canvas = UISystem::CreateRootCanvas();
  auto* label = UISystem::CreateUIObject("L", canvas)->AddComponent<RichText>();
  label->SetFontSize(50);
  auto& lm = LanguageMgr::Instance();
  // The label was not auto-sizing, so the setter turns that on with a minimum of 2 and the label's
  // own font size, 50, as the maximum. The designed size therefore stays the upper limit.
  lm.SetText(label, "Title");
  EXPECT_EQ(label->text(), "Title text");
  EXPECT_TRUE(label->enableAutoSizing());
  EXPECT_EQ(label->fontSizeMin(), 2.f);
  EXPECT_EQ(label->fontSizeMax(), 50.f);
  // Already auto-sizing: its limits stay.
  label->SetFontSizeMin(20);
  label->SetFontSizeMax(30);
  // D2 pads the number to two digits, so 7 becomes 07. The formatted setter leaves an auto-sizing
  // label's limits alone, just as the plain one does.
  lm.SetFormattedText(label, "Lvl", 0, engine::Args{7});
  EXPECT_EQ(label->text(), "Level 07");
  EXPECT_EQ(label->fontSizeMin(), 20.f);
  EXPECT_EQ(label->fontSizeMax(), 30.f);
  lm.SetFormattedText(label, "Missing", 0, engine::Args{7});
  EXPECT_EQ(label->text(), "") << "an unknown key gives an empty label";
  lm.SetText(nullptr, "Title");  // no label: nothing happens

  // Plain label: the language's font and best fit; a TextAutoSize is refitted even for unchanged text.
  GameObject* plainGo = UISystem::CreateUIObject("P", canvas);
  auto* rt = static_cast<RectTransform*>(&plainGo->transform());
  rt->SetSizeDelta({200, 40});
  auto* plain = plainGo->AddComponent<Text>();
  plain->SetFontSize(40);
  auto* fit = plainGo->AddComponent<TextAutoSize>();
  lm.SetTextLegacy(plain, "Title", 0);
  EXPECT_EQ(plain->font(), lm.GetFont(0));
  EXPECT_TRUE(plain->resizeTextForBestFit());
  EXPECT_EQ(plain->resizeTextMaxSize(), 40);
  // 999 is a height that no fit of one short line would produce. If it is gone after the next
  // call, the refit has run although the text was the same.
  rt->SetSizeDelta({200, 999});
  lm.SetTextLegacy(plain, "Title", 0);  // same text: not set again, still refitted
  EXPECT_LT(rt->rect().height, 999.f);
  (void)fit;
}

TEST_F(LangFixture, FontsPerLanguageAndKind) {
  engine::testing::Harness h;
  // The manager takes its font names from this component, which holds two lists indexed by
  // language. Language 3 gets a different name in one of them, so a wrong index would show.
  auto* res = GameObject::Create("Res")->AddComponent<ResMgr>();
  res->LanguageFonts.assign(10, "DejaVu Sans");
  res->DescFonts.assign(10, "DejaVu Serif");
  res->LanguageFonts[3] = "Droid Sans Fallback";
  auto& lm = LanguageMgr::Instance();
  EXPECT_EQ(lm.GetFont(0)->name(), "DejaVu Sans");
  // Kind 3 has its lowest bit set and picks DescFonts; kinds 0 and 2 have it clear and pick
  // LanguageFonts.
  EXPECT_EQ(lm.GetFont(3)->name(), "DejaVu Serif") << "only the lowest bit of the kind counts";
  EXPECT_EQ(lm.GetFont(2)->name(), "DejaVu Sans");
  language = 3;
  EXPECT_EQ(lm.GetFont(0)->name(), "Droid Sans Fallback");
}

TEST_F(LangFixture, ATableWithoutTextRowsIsRefusedAndThePackagedTableKept) {
  // Three ways to have no text rows: a header alone, nothing at all, and blank lines only.
  for (const char* bad : {"key\ten\tfr\n", "", "\r\n\r\n"}) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    table = bad;
    GameContext::Current().Destroy<LanguageMgr>();
    auto& lm = LanguageMgr::Instance();
    // The capture has to be in place before GetText, because the lookup triggers the load and with
    // it the log line searched for below.
    LogCapture log;
    // The supplied table has no such key, so getting a text back shows that the packaged table was
    // used in its place.
    EXPECT_EQ(lm.GetText("Language_Title"), "Language");
    EXPECT_GT(lm.keyCount(), 1u);
    bool said = false;
    for (const std::string& line : log.Texts()) said = said || line.find("refused") != std::string::npos;
    EXPECT_TRUE(said);
    // A later table without rows never blanks the loaded one either.
    lm.LoadFromText("key\ten\n");
    EXPECT_EQ(lm.GetText("Language_Title"), "Language");
  }
}

TEST(LanguageTable, ShippedTableHasEveryLanguageAndUniqueKeys) {
  std::ifstream in(std::string(GAME_SOURCE_DIR) + "/assets/data/plain/Language.tsv", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::stringstream ss;
  ss << in.rdbuf();
  std::istringstream lines(ss.str());
  std::string line;
  std::set<std::string> keys;
  int row = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    // Ten tabs make eleven fields: the key and one text for each of the ten languages. A stray or
    // missing tab would shift the later languages into the wrong column.
    size_t tabs = std::count(line.begin(), line.end(), '\t');
    EXPECT_EQ(tabs, 10u) << "row " << row << ": " << line;
    // The header has its columns checked as well but is not taken as a key. Blank lines are not
    // counted, so the row in a message can be lower than the line in the file.
    if (row++ == 0) continue;
    std::string key = line.substr(0, line.find('\t'));
    // At run time the first row of a key wins without complaint, so a second row would be a text
    // that players never see.
    EXPECT_TRUE(keys.insert(key).second) << "duplicate key " << key;
  }
  EXPECT_GT(keys.size(), 0u);
}

// ---------------------------------------------------------------- name filter

namespace {
// An empty optional stands for a list that could not be read, which is different from an empty
// list. The name asked for is ignored.
struct FilterFixture : ::testing::Test {
  std::optional<std::string> list;
  void SetUp() override {
    NameFilter::textSource() = [this](std::string_view) { return list; };
  }
};
}  // namespace

TEST_F(FilterFixture, CallersValuesRefuseWordsWithAtMostOneCharacterBetweenLetters) {
  // Commas and both kinds of line end separate words. The empty pieces around the lone commas must
  // go, leaving abc, bad and evil.
  list = "abc\r\nbad,\n,evil";
  // In "a abc" the first a is followed by a space and another a before the b, two characters where
  // one is allowed. The search does not start over from the second a, so the plain abc inside is
  // let through.
  struct Case { const char* text; bool refused; } cases[] = {
      {"xAyBc", true},    // one between a and b, none between b and c, case ignored
      {"axxbc", false},   // two between a and b
      {"a abc", false},   // the first a is kept and the word is given up
      {"", false},
      {"ABC", true},
      {"b a d", true},
      {"goodname", false},
      {"EVIL twin", true},
  };
  for (auto& c : cases) {
    std::string result;
    // The 1 is the number of characters allowed between letters, the first flag stops at the first
    // match, the second trims the text, and the last argument is the mask.
    EXPECT_EQ(NameFilter::Instance().Check(c.text, result, 1, true, false, "*"), c.refused) << c.text;
    EXPECT_EQ(result, c.text) << "stopping at the first match leaves the text unmasked";
  }
  EXPECT_EQ(NameFilter::Instance().words()->size(), 3u) << "empty entries dropped, either line end";
}

TEST_F(FilterFixture, MaskingEveryMatchAndTrimming) {
  list = "bad";
  std::string result;
  // With the stop flag off the search runs through the whole text, and each character of a match
  // is replaced by the mask, so three letters become three stars.
  EXPECT_TRUE(NameFilter::Instance().Check("so bad here", result, 1, false, false, "*"));
  EXPECT_EQ(result, "so *** here");
  EXPECT_TRUE(NameFilter::Instance().Check("bad BAD", result, 1, false, false, "*"));
  EXPECT_EQ(result, "*** ***");
  // The trimmed text is handed back even though nothing was refused.
  EXPECT_FALSE(NameFilter::Instance().Check("  fine  ", result, 1, false, true, "*"));
  EXPECT_EQ(result, "fine");
  EXPECT_FALSE(NameFilter::Instance().Check("中文名字", result));
}

// A mask that matches the word in another case is not found again: the search goes on after the
// masked span, and every later match is still masked.
TEST_F(FilterFixture, MaskMatchingTheWordEndsTheSearch) {
  // Matching ignores case, so the mask A would be found again as the word a, and a search
  // restarting at the same place would never finish. In xabyAB both matches become BB, although B
  // is itself a letter of the word.
  struct Case { const char* words; const char* text; const char* mask; const char* masked; } cases[] = {
      {"a", "a", "A", "A"},
      {"a,ab", "banana", "A", "bAnAnA"},
      {"ab", "xabyAB", "B", "xBByBB"},
  };
  for (auto& c : cases) {
    // The word list is read once per instance, so each case needs a new filter to pick up its own
    // words.
    GameContext::Current().Destroy<NameFilter>();
    list = c.words;
    std::string result;
    EXPECT_TRUE(NameFilter::Instance().Check(c.text, result, 1, false, false, c.mask)) << c.text;
    EXPECT_EQ(result, c.masked) << c.text;
  }
}

TEST_F(FilterFixture, MissingListPassesEverythingAndIsNotRetried) {
  list = std::nullopt;
  std::string result;
  EXPECT_FALSE(NameFilter::Instance().Check("bad", result));
  // The failed load counts as loaded, so a list that turns up later is not read and the text still
  // passes.
  list = "bad";
  EXPECT_FALSE(NameFilter::Instance().Check("bad", result)) << "loaded once only";
  EXPECT_TRUE(NameFilter::Instance().loaded());
}

TEST(NameFilterShipped, PackagedBlacklistIsActiveOnThisPlatform) {
  std::ifstream in(std::string(GAME_SOURCE_DIR) + "/assets/data/plain/BlackListSym.txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // The text is captured by value, so the source does not depend on this function's local
  // variables.
  NameFilter::textSource() = [text](std::string_view) { return std::optional<std::string>(text); };
  std::string result;
  // The listed word is found inside a longer name, so surrounding letters do not hide it. An
  // unreadable file would leave the list empty and fail this check.
  EXPECT_TRUE(NameFilter::Instance().Check("xxADMINxx", result));
  EXPECT_FALSE(NameFilter::Instance().Check("Player123", result));
}
