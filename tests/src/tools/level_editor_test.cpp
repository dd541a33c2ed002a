// The level editor on its real template: edits written at once, variants, box overrides, map ids,
// the goods list and the trial, driven by taps and typed text.
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnEditorSelectEntity.h"
#include "src/core/ids/view/LevelEditor.h"
#include "src/levels/LevelEntryPort.h"
#include "src/player/PlayerDataStore.h"
#include "src/tools/UILevelEditorView.h"
#include "tests/src/tools/LevelEditorTestSupport.h"

using levels::BoxType;
using levels::LevelRepository;

namespace {

// Edits go in as typed text on a named input and are checked in two places: what the field shows
// afterwards, and what Stored reads back for the level and variant.
class LevelEditorTest : public toolstest::LevelEditorViewsTest {
 protected:
  void Edit(UILevelEditorView* v, const std::string& input, const std::string& text) { Type(v->Input(input), text); }
  std::string Shown(UILevelEditorView* v, const std::string& input) { return v->Input(input)->text(); }
};

TEST_F(LevelEditorTest, FieldEditsAreSavedAtOnceAndShownAsStored) {
  UILevelEditorView* v = OpenEditor(3);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(Shown(v, "level_input"), "3");
  struct Case {
    const char* input;
    const char* typed;
    const char* shown;
  };
  // Rows run in order on one open level, so the last row for a field decides what is stored: time
  // ends at 90. Bad numbers are handled by field. In "1,a,2" the letter becomes 0 and keeps its
  // position, while "3:10, x:2, 4" loses both the pair with a letter and the item without a colon.
  const Case cases[] = {
      {"time_input", "-5", "0"},
      {"time_input", "abc", "0"},
      {"time_input", "90", "90"},
      {"single_fill_input", "1,a,2", "1,0,2"},
      {"drop_layer_input", "3:10, x:2, 4", "3:10"},
      {"drop_layer_default_input", "4", "4"},
      {"drop_layer_default_input", "x", "x"},
      {"gift_box_input", "7", "7"},
      {"lock_box_param_input", "q", "0"},
      {"empty_count_input", "1:2,3:4", "1:2,3:4"},
  };
  for (const Case& c : cases) {
    Edit(v, c.input, c.typed);
    EXPECT_EQ(Shown(v, c.input), c.shown) << c.input << " <- " << c.typed;
  }
  // One read after the whole table. The default drop layer is still 4 here: the later "x" stayed
  // visible in the field but did not replace the stored number.
  const levels::LevelData stored = Stored(3);
  EXPECT_EQ(stored.TimeLimit, 90);
  EXPECT_EQ(stored.SingleForwardFill, (std::vector<int32_t>{1, 0, 2}));
  ASSERT_EQ(stored.DropLayerWeights.size(), 1u);
  EXPECT_EQ(stored.DropLayerWeights[0].Layer, 3);
  EXPECT_EQ(stored.DropLayerWeights[0].Weight, 10);
  EXPECT_EQ(stored.DropLayerDefault, 4);
  EXPECT_EQ(stored.GiftCount, 7);
  EXPECT_EQ(stored.LayerEmptySpecs.size(), 2u);

  // Difficulty cycles 0 -> 1 -> 2 -> 0 and is stored each time.
  const int before = Stored(3).Difficulty;
  // Three taps make a full circle, so the wrap is covered from any starting value: from 2 the
  // stored values are 0, 1, 2.
  for (int i = 1; i <= 3; ++i) {
    Tap(v->MenuButton("difficulty_btn"));
    EXPECT_EQ(Stored(3).Difficulty, (before + i) % 3);
  }
  // The level field clamps to 1 .. the maximum and remembers the number.
  Edit(v, "level_input", "-4");
  EXPECT_EQ(v->level(), 1);
  Edit(v, "level_input", "999999");
  // Needs a maximum below 999999, otherwise nothing is clamped. The step back below starts from
  // this clamped level.
  EXPECT_EQ(v->level(), LevelRepository::GetMaxLevel());
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::EditorLevel), LevelRepository::GetMaxLevel());
  Tap(v->MenuButton("pre_level_btn"));
  EXPECT_EQ(v->level(), LevelRepository::GetMaxLevel() - 1);
}

TEST_F(LevelEditorTest, VariantPlusCopiesTheLastAndKeepsTheSelection) {
  UILevelEditorView* v = OpenEditor(2);
  ASSERT_NE(v, nullptr);
  MapEditorMgr& m = MapEditorMgr::Instance();
  const size_t n = m.Variants().size();
  // Counts only buttons that are alive and active, so hidden ones in the list do not matter.
  // Button 0 is "+", and variant i sits at button i + 1.
  auto shownButtons = [&] {
    int shown = 0;
    for (auto& b : v->variantButtons()) shown += b.GetAlive() && b.GetAlive()->gameObject()->activeSelf();
    return shown;
  };
  EXPECT_EQ(shownButtons(), static_cast<int>(n) + 1);
  Edit(v, "time_input", "77");  // variant 0 differs from the copies below only if they copy the last
  Tap(v->variantButtons()[0].GetAlive()->gameObject());
  ASSERT_EQ(m.Variants().size(), n + 1);
  EXPECT_EQ(shownButtons(), static_cast<int>(n) + 2);
  // Adding a variant must not move the selection, so later edits still go to variant 0 until
  // another button is tapped.
  EXPECT_EQ(m.SelectedVariantIndex(), 0);
  EXPECT_TRUE(v->variantButtons()[1].GetAlive()->select_go()->activeSelf());
  // Select the new variant, edit it: variant 0 keeps its own value.
  Tap(v->variantButtons()[n + 1].GetAlive()->gameObject());
  EXPECT_EQ(m.SelectedVariantIndex(), static_cast<int>(n));
  EXPECT_TRUE(v->variantButtons()[n + 1].GetAlive()->select_go()->activeSelf());
  EXPECT_FALSE(v->variantButtons()[1].GetAlive()->select_go()->activeSelf());
  Edit(v, "time_input", "33");
  // The new variant has index n, the old count. Reading both variants back shows that 33 went to
  // the selected one and did not reach variant 0 through shared data.
  EXPECT_EQ(Stored(2, static_cast<int>(n)).TimeLimit, 33);
  EXPECT_EQ(Stored(2, 0).TimeLimit, 77);
}

TEST_F(LevelEditorTest, MapIdOverridesAndGoodsList) {
  UILevelEditorView* v = OpenEditor(4);
  ASSERT_NE(v, nullptr);
  MapEditorMgr& m = MapEditorMgr::Instance();
  levels::MapData map =
      toolstest::Map(901, {toolstest::Box(1, 0, 0, BoxType::NormalBox), toolstest::Box(2, 6, 0, BoxType::LockBox, {0, 1})});
  // The map has to be saved before its id is typed, because the editor refuses an id it cannot
  // find, as the 987654 case below shows.
  LevelRepository::SaveMap(&map);
  Edit(v, "map_id_input", "901");
  EXPECT_EQ(m.GetCurrentMapId(), 901);
  EXPECT_EQ(Stored(4).MapId, 901);

  // Select the lock box on the board, change its count: a red override of the level only.
  ClickScreen(ScreenOfCell(7, 1));
  // The click falls on cell (7, 1), one in from the box's origin at (6, 0), so selection has to
  // work inside the box and not just at its corner.
  ASSERT_NE(m.SelectedBox(), nullptr);
  UIEditorBoxParamWidget* w = v->widget();
  ASSERT_NE(w, nullptr);
  // The lock box has two parameters, {0, 1}, hence two entries. Entry 1 is the count, which goes
  // from 1 to 5.
  ASSERT_EQ(w->Shown().size(), 2u);
  w->Shown()[1]->SetValue(5);
  Tap(w->modifyButton());
  levels::LevelData stored = Stored(4);
  ASSERT_EQ(stored.BoxParamOverrides.size(), 1u);
  EXPECT_EQ(stored.BoxParamOverrides[0].BoxSerial, 2);
  // The override holds the full parameter list, including the unchanged 0, and is keyed by box
  // serial. The map file must keep {0, 1}, since other levels may use the same map.
  EXPECT_EQ(stored.BoxParamOverrides[0].Params, (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(LevelRepository::LoadMap(901)->Placements[1].Params, (std::vector<int32_t>{0, 1}));
  // A second confirm rewrites the same override.
  w->Shown()[1]->SetValue(6);
  Tap(w->modifyButton());
  // Stored returns a value, so it is read again after the second confirm. One entry means the
  // override for serial 2 was replaced, not appended.
  stored = Stored(4);
  ASSERT_EQ(stored.BoxParamOverrides.size(), 1u);
  EXPECT_EQ(stored.BoxParamOverrides[0].Params[1], 6);

  // An unknown map id is refused with a toast; the map and the overrides stay.
  Edit(v, "map_id_input", "987654");
  EXPECT_EQ(m.GetCurrentMapId(), 901);
  EXPECT_EQ(Stored(4).MapId, 901);
  EXPECT_EQ(Stored(4).BoxParamOverrides.size(), 1u);
  // An existing one drops the overrides.
  Edit(v, "map_id_input", "1");
  EXPECT_EQ(Stored(4).MapId, 1);
  // Overrides name boxes by serial, and on another map serial 2 could be a different box, so they
  // cannot outlive a successful change of map.
  EXPECT_TRUE(Stored(4).BoxParamOverrides.empty());

  // Goods: picking toggles; counts are at least 1; letters keep the count; names without a picture.
  const size_t goods = Stored(4).GoodsEntries.size();
  // The event takes the place of a tap in the entity picker. Sending the same name again further
  // down removes the entry.
  GameEvents::Send(GameEvents::OnEditorSelectEntity{"?"});
  Step();
  ASSERT_EQ(Stored(4).GoodsEntries.size(), goods + 1);
  // Nodes follow the order of the goods entries, so the added one sits at the old count.
  UILevelEditorEntityNode* node = v->entityNodes()[goods].GetAlive();
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->entity_name_txt()->gameObject()->activeSelf());
  EXPECT_EQ(node->entity_name_txt()->text(), "?");
  // The order matters: "zz" shows that letters keep the count only because 4 was stored just
  // before. A fallback to the minimum would give 1.
  for (auto [typed, want] : {std::pair{"0", 1}, {"-3", 1}, {"4", 4}, {"zz", 4}}) {
    node->entity_count_input()->onEndEdit.Invoke(typed);
    EXPECT_EQ(Stored(4).GoodsEntries.back().Triples, want) << typed;
  }
  GameEvents::Send(GameEvents::OnEditorSelectEntity{"?"});
  Step();
  EXPECT_EQ(Stored(4).GoodsEntries.size(), goods);
  // The node is hidden, not destroyed, which is why the pointer taken earlier can still be read
  // here.
  EXPECT_FALSE(node->gameObject()->activeSelf());
  // The remove mark of the first entry.
  if (goods > 0) {
    // Copied before the tap, because removing entry 0 moves entry 1 into its place. With a single
    // entry there is no successor to compare.
    const std::string second = Stored(4).GoodsEntries.size() > 1 ? Stored(4).GoodsEntries[1].Name : "";
    Tap(v->entityNodes()[0].GetAlive()->close_go());
    EXPECT_EQ(Stored(4).GoodsEntries.size(), goods - 1);
    if (!second.empty()) {
      EXPECT_EQ(Stored(4).GoodsEntries[0].Name, second);
    }
  }
}

// Takes the place of the real level entry: it notes what the editor hands over and starts no game.
// The time is kept because it shows which variant's data arrived.
class RecordingEntry final : public LevelEntryPort {
 public:
  void EnterTryLevel(const levels::LevelData& level, int variant, bool assist) override {
    time = level.TimeLimit;
    this->variant = variant;
    ++calls;
  }
  // Starting at -1 keeps "never called" distinct from a call with variant 0.
  int time = -1, variant = -1, calls = 0;
};

TEST_F(LevelEditorTest, TryPlaysTheSelectedVariantWithItsOwnIndex) {
  RecordingEntry entry;
  // The port is given the address of a local, so the test's last line uninstalls it before that
  // object goes out of scope.
  Port<LevelEntryPort>::Install(&entry);
  UILevelEditorView* v = OpenEditor(5);
  ASSERT_NE(v, nullptr);
  MapEditorMgr& m = MapEditorMgr::Instance();
  Tap(v->variantButtons()[0].GetAlive()->gameObject());  // "+"
  // Taken after "+" has added a variant. If the level had one, last is 1 and its button is number
  // 2.
  const int last = static_cast<int>(m.Variants().size()) - 1;
  Tap(v->variantButtons()[static_cast<size_t>(last) + 1].GetAlive()->gameObject());
  Edit(v, "time_input", "123");
  Tap(v->MenuButton("try_btn"));
  SettleView(ViewIds::LevelEditor);
  EXPECT_EQ(entry.calls, 1);
  // The time and the index are checked separately: 123 was typed only into the selected variant,
  // so the right index with another variant's data would still fail.
  EXPECT_EQ(entry.time, 123);
  EXPECT_EQ(entry.variant, last);
  EXPECT_FALSE(IsOpen(ViewIds::LevelEditor));
  // Starting a trial closes the view and also ends the map editor's session behind it.
  EXPECT_FALSE(m.IsOpen());
  Port<LevelEntryPort>::Install(nullptr);
}

}  // namespace
