// Every view opened over the main screen in every shipped language: no label shows a key of the
// language table instead of its text, under a language other than English no label shows an
// English text of the table that the language writes otherwise, and no label's glyphs reach out of
// its box (a text too long for its box in that language). One case per language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "engine/core/GameObject.h"
#include "engine/storage/EngineStore.h"
#include "engine/testing/Harness.h"
#include "engine/text/RichText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/PlatformServices.h"
#include "src/core/GameContext.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ids/view/Background.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/Main.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/startup/GameSubsystems.h"
#include "src/startup/StartupScenes.h"
#include "tests/src/startup/startup_fixture.h"
#include "tests/support/EveryView.h"

namespace {

// The shipped table: key -> its text per language (English first).
struct Table {
  std::vector<std::string> languages;
  std::map<std::string, std::vector<std::string>> rows;
};

Table ReadTable() {
  Table t;
  std::ifstream in(std::string(GAME_SOURCE_DIR) + "/assets/data/plain/Language.tsv", std::ios::binary);
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> cells;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
    if (header) {
      t.languages.assign(cells.begin() + 1, cells.end());
      header = false;
    } else if (cells.size() > 1) {
      t.rows[cells[0]] = std::vector<std::string>(cells.begin() + 1, cells.end());
    }
  }
  return t;
}

// A text counts as words when it has at least four letters in a row (numbers, prices, "OK" and
// single symbols read the same in every language).
bool HasWords(const std::string& text) {
  int run = 0;
  for (unsigned char c : text) {
    run = std::isalpha(c) ? run + 1 : 0;
    if (run >= 4) return true;
  }
  return false;
}


// How far the label's glyphs reach out of its box, in design units (0 when they stay inside). A
// glyph may cross the box's edge by a tenth of the font size: that is the font's own ascent and
// descent around a line set tight in its box, not a text too long for it.
float GlyphOverhang(engine::TextGraphic& label) {
  engine::RectTransform* rt = label.rectTransform();
  if (!rt) return 0.f;
  const float w = rt->rect().width, h = rt->rect().height;
  if (w <= 1.f || h <= 1.f) return 0.f;  // sized by a layout from its text
  const engine::TextLayoutResult& lr = label.layout();
  const float slack = std::max(2.f, lr.fontSize * 0.1f);
  float out = 0.f;
  for (const engine::GlyphQuad& g : lr.glyphs) {
    out = std::max({out, -g.min.x - slack, g.max.x - w - slack, -g.min.y - slack, g.max.y - h - slack});
  }
  return out;
}

}  // namespace

class LabelsInEveryLanguage : public ::testing::TestWithParam<int> {};

TEST_P(LabelsInEveryLanguage, NoKeyNoEnglishAndNoOverflowOnAnyView) {
  const int language = GetParam();
  const Table table = ReadTable();
  ASSERT_GT(static_cast<int>(table.languages.size()), language);
  SCOPED_TRACE(table.languages[language]);
  // The English texts this language writes otherwise, and every key that reads as words.
  std::map<std::string, std::string> english;  // text -> its key
  std::set<std::string> keys;
  for (const auto& [key, texts] : table.rows) {
    if (HasWords(key) && key.find(' ') == std::string::npos) keys.insert(key);
    if (language == 0 || texts.size() <= size_t(language)) continue;
    const std::string& en = engine::StripRichText(texts[0]);
    if (HasWords(en) && texts[language] != texts[0]) english.emplace(en, key);
  }
  // A key whose own text is the same word is no fault ("OK" rows and the like).
  for (const auto& [key, texts] : table.rows)
    if (!texts.empty() && texts[0] == key) keys.erase(key);

  StartupFixture fixture;
  engine::testing::Harness h;
  PlatformServices::InstallLocal();
  GameContext& game = GameContext::Current().WithEngine(&h.engine());
  GameSubsystems::InstallAll(game);
  StartupScenes::RegisterAll(h.scenes());
  engine::StoreOf(h.engine());
  PlayerDataStore::SetInt(PlayerDataKey::HasInit, 1);
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 5);
  PlayerDataStore::SetBool(PlayerDataKey::HasBuyNewbieGift, true);
  PlayerDataStore::SetInt(PlayerDataKey::CurrentLanguage, language);
  h.scenes().LoadScene(static_cast<int>(SceneId::Init));
  UIMgr& ui = UIMgr::Instance();
  ASSERT_TRUE(h.StepUntil([&] { return ui.IsViewOpen(ViewIds::Main) && !ui.GetController(ViewIds::Main)->IsBusy; }, 600, 0.25f));
  h.Step(4, 0.25f);
  ASSERT_EQ(LanguageMgr::Instance().currentLanguage(), language);

  std::vector<ViewId> base;
  for (const auto& [id, ctrl] : ui.Controllers())
    if (ui.IsViewOpen(id)) base.push_back(id);

  int checked = 0, measured = 0;
  std::vector<std::string> faults;
  auto checkLabels = [&](ViewId id) {
    ViewControllerBase* ctrl = ui.GetController(id);
    UIViewBase* view = ctrl ? ctrl->GetView() : nullptr;
    if (!view) return;
    ++checked;
    for (engine::TextGraphic* label : view->gameObject()->GetComponentsInChildren<engine::TextGraphic>()) {
      if (!label->gameObject()->activeInHierarchy()) continue;
      const std::string text = engine::StripRichText(label->text());
      if (text.empty()) continue;
      const std::string where = std::string(ViewIdName(id)) + " " + label->gameObject()->name + ": \"" + text + "\"";
      if (keys.count(text)) faults.push_back(where + " is a key of the language table");
      else if (auto it = english.find(text); it != english.end())
        faults.push_back(where + " is the English text of " + it->second);
      if (!label->layout().glyphs.empty()) ++measured;
      if (const float out = GlyphOverhang(*label); out > 0.f)
        faults.push_back(where + " reaches " + std::to_string(static_cast<int>(std::ceil(out))) + " units out of its box");
    }
  };
  for (ViewId id : everyview::OpenWalk()) {
    if (id != ViewIds::Main && !ui.OpenViewImmediate(id, {})) continue;
    h.Step(1, 0.5f);
    checkLabels(id);
    for (const auto& [open, ctrl] : ui.Controllers())
      if (ui.IsViewOpen(open) && std::find(base.begin(), base.end(), open) == base.end()) ui.CloseViewImmediate(open);
  }
  EXPECT_GT(checked, 50);
  EXPECT_GT(measured, 500) << "labels whose glyphs were laid out";
  for (const std::string& f : faults) ADD_FAILURE() << f;

  PlatformServices::UninstallLocal();
  GameContext::Current().Clear();
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelsInEveryLanguage, ::testing::Range(0, LanguageMgr::kLanguageCount),
                         [](const ::testing::TestParamInfo<int>& p) { return "Language" + std::to_string(p.param); });
