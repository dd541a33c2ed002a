// The testers' debug panel on its real template: tabs, switches, level unlock, item grants, the
// choosers and their list, the server choice and the online-parameter overrides, through taps.
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnFpsStateChange.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/Debug.h"
#include "src/core/ids/view/Language.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/UserDataMgr.h"
#include "src/tools/UIDebugView.h"
#include "src/ui/main/dialogs/UISettingsViews.h"
#include "tests/src/tools/LevelEditorTestSupport.h"

namespace {

class DebugPanelTest : public toolstest::LevelEditorViewsTest {
 protected:
  UIDebugView* OpenPanel() { return Open<UIDebugView>(ViewIds::Debug); }
  // Opens a chooser by tapping it and picks row i of its list.
  void Choose(UIDebugView* v, const std::string& chooser, int i) {
    Tap(v->BindObject(std::string(UIDebugView::kInputs) + chooser));
    ASSERT_TRUE(v->pop_rect()->activeSelf());
    ASSERT_GT(v->popRows().size(), static_cast<size_t>(i));
    Tap(v->popRows()[static_cast<size_t>(i)].GetAlive()->gameObject());
    EXPECT_FALSE(v->pop_rect()->activeSelf());
  }
  std::string Label(UIDebugView* v, const std::string& path) {
    return v->TextAt(std::string(UIDebugView::kInputs) + path)->text();
  }
};

// The makers reach the panel through the language popup's hidden area: the eighth tap opens it
// when each came within a second of the one before; a longer pause starts the count again.
TEST_F(DebugPanelTest, EightQuickTapsOnTheLanguagePopupsHiddenAreaOpenIt) {
  auto* lang = Open<UILanguageView>(ViewIds::Language);
  ASSERT_NE(lang, nullptr);
  engine::GameObject* hidden = lang->debug_go();
  ASSERT_NE(hidden, nullptr);
  for (int i = 0; i < 7; ++i) {
    Tap(hidden);
    Step(1, 0.9f);
  }
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Debug)) << "seven taps are not enough";
  Step(1, 1.2f);  // a pause: the count starts again
  for (int i = 0; i < 7; ++i) Tap(hidden);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Debug));
  Tap(hidden);
  SettleView(ViewIds::Debug);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Debug));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Language));
}

TEST_F(DebugPanelTest, OpeningMarksTheTestDeviceAndShowsTheMainTab) {
  UIDebugView* v = OpenPanel();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(PlayerDataStore::GetBool(PlayerDataKey::IsTestDevice));
  EXPECT_EQ(v->TextAt("main_rect/tittle/tittle_txt")->text(), "调试界面");
  EXPECT_TRUE(v->main_func_rect()->activeSelf());
  EXPECT_FALSE(v->online_param_rect()->activeSelf());
  Tap(v->online_param_tab_btn());
  EXPECT_EQ(v->tab(), DebugTab::OnlineParam);
  EXPECT_TRUE(v->online_param_rect()->activeSelf());
  ASSERT_EQ(v->onlineRows().size(), 12u);
  for (const auto& ref : v->onlineRows()) {
    EXPECT_EQ(ref.GetAlive()->binder().missing(), std::vector<std::string>{});
  }
  // An override is stored at once; an empty one counts as none.
  UIOnlineParamNodeWidget* row = v->onlineRows()[2].GetAlive();
  const std::string key = row->name_txt()->text();
  Type(row->test_input(), "{\"x\":1}");
  EXPECT_EQ(UserDataMgr::GetOnlineParamTestValue(key), "{\"x\":1}");
  Type(row->test_input(), "");
  EXPECT_EQ(UserDataMgr::GetOnlineParamTestValue(key), "");
  Tap(v->main_tab_btn());
  EXPECT_EQ(v->tab(), DebugTab::Main);
  // The device back key closes the panel.
  PressBackKey();
  SettleView(ViewIds::Debug);
  EXPECT_FALSE(IsOpen(ViewIds::Debug));
  // Outside developer mode the panel refuses to stay open.
  DeveloperMode::Set(false);
  mgr().OpenView(ViewIds::Debug, {});
  SettleView(ViewIds::Debug);
  Step(2);
  EXPECT_FALSE(IsOpen(ViewIds::Debug));
}

TEST_F(DebugPanelTest, SwitchesUnlockAndItems) {
  UIDebugView* v = OpenPanel();
  ASSERT_NE(v, nullptr);
  // Switches flip their flag and their mark.
  int fpsEvents = 0;
  ZEventSystem::Register(GameEventIds::OnFpsStateChange, this, ZeventHandler(this, [&](const engine::Args&) { ++fpsEvents; }));
  for (const char* name : UIDebugView::kSwitches) {
    const bool before = v->SwitchOn(name);
    Tap(v->Switch(name));
    EXPECT_NE(v->SwitchOn(name), before) << name;
  }
  EXPECT_EQ(fpsEvents, 1);
  EXPECT_TRUE(PlayerDataStore::GetBool(PlayerDataKey::ShowFpsState));
  EXPECT_FALSE(v->BindObject(std::string(UIDebugView::kFuncs) + "save_data_btn/bg/save_data_flag_go")->activeSelf());
  ZEventSystem::Unregister(GameEventIds::OnFpsStateChange, this);
  Log::enabled() = false;
  ScreenUtil::SetLowResolution(false);

  // Unlock: below 2 or not a number changes nothing; 2 and above (past the last level too) is stored.
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 1);
  for (const char* typed : {"1", "0", "-3", "abc"}) {
    Type(v->InputAt("unlock_input"), typed);
    EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::CurLevel), 1) << typed;
  }
  Type(v->InputAt("unlock_input"), "2");
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::CurLevel), 2);
  EXPECT_TRUE(Toasted("解锁等级2成功"));
  Type(v->InputAt("unlock_input"), "100000");
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::CurLevel), 100000);

  // Items: "无" adds nothing; 5 coins open the awards; a spend below zero is refused.
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  Type(v->InputAt("add_prop_pos_rect/add_prop_input"), "5");
  Tap(v->BindObject(std::string(UIDebugView::kInputs) + "add_prop_pos_rect/add_prop_btn"));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins);
  Choose(v, "add_prop_pos_rect/add_prop_rect", 1);
  EXPECT_EQ(Label(v, "add_prop_pos_rect/add_prop_rect/add_prop_show_txt"), "Coin");
  Tap(v->BindObject(std::string(UIDebugView::kInputs) + "add_prop_pos_rect/add_prop_btn"));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 5);
  EXPECT_TRUE(IsOpen(ViewIds::Awards));
  mgr().CloseViewImmediate(ViewIds::Awards);
  Type(v->InputAt("add_prop_pos_rect/add_prop_input"), "-100000");
  Tap(v->BindObject(std::string(UIDebugView::kInputs) + "add_prop_pos_rect/add_prop_btn"));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 5);
  EXPECT_FALSE(IsOpen(ViewIds::Awards));

  // Game speed.
  Choose(v, "time_scale_pos_rect", 2);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 10.f);
  EXPECT_EQ(Label(v, "time_scale_pos_rect/time_scale_show_txt"), "Fast");
  Choose(v, "time_scale_pos_rect", 1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);

  // A tap beside the list closes it; a list left open goes with the panel.
  Tap(v->BindObject(std::string(UIDebugView::kInputs) + "time_scale_pos_rect"));
  EXPECT_TRUE(v->pop_rect()->activeSelf());
  Tap(v->close_btn());
  EXPECT_FALSE(v->pop_rect()->activeSelf());
  EXPECT_TRUE(IsOpen(ViewIds::Debug));
  Tap(v->BindObject(std::string(UIDebugView::kInputs) + "time_scale_pos_rect"));
  mgr().CloseView(ViewIds::Debug);
  SettleView(ViewIds::Debug);
  EXPECT_FALSE(IsOpen(ViewIds::Debug));
  v = OpenPanel();
  EXPECT_FALSE(v->pop_rect()->activeSelf());
  EXPECT_EQ(v->itemChoice(), 1);
}

namespace {
struct Race : SkyRaceMgrPort {
  int refreshed = 0;
  void RefreshRank(bool force) override { refreshed += force ? 1 : 100; }
  int GetGroupSlot() const override { return 2; }
};
struct Mission : SpaceMissionMgrPort {
  int refreshed = 0;
  void RefreshRank(bool force) override { refreshed += force ? 1 : 100; }
  int GetStageTarget() const override { return 5; }
  int GetGroupSlot() const override { return 3; }
};
struct GroupSaves : PlayerBackend {
  std::vector<std::pair<int, std::vector<std::string>>> saves;
  void SaveGroupData(int slot, const VelmoraDataFields& fields) override {
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(VelmoraDefine::FieldName(f));
    saves.emplace_back(slot, names);
  }
};
}  // namespace

// The two races: the count grows to its cap (the sky race's finish line, the mission's stage
// target), is saved to the race's group with its time and refreshes the rank; at the cap nothing
// happens and the panel stays open.
TEST_F(DebugPanelTest, RaceCountsStopAtTheirCaps) {
  Race race;
  Mission mission;
  GroupSaves backend;
  Port<SkyRaceMgrPort>::Install(&race);
  Port<SpaceMissionMgrPort>::Install(&mission);
  Port<PlayerBackend>::Install(&backend);
  auto indexOf = [](const std::string& label) {
    const auto& c = UIDebugView::ItemChoices();
    for (size_t i = 0; i < c.size(); ++i)
      if (c[i].Label == label) return static_cast<int>(i);
    return -1;
  };
  struct Case {
    const char* label;
    PlayerDataKey count, time;
    int before, typed, after;
    bool granted;
    std::vector<std::string> fields;
    int slot;
  };
  const std::vector<Case> cases = {
      {"SkyRace", PlayerDataKey::SkyRaceCnt, PlayerDataKey::SkyRaceTime, 14, 3, 15, true, {"SkyRaceCnt", "SkyRaceTime"}, 2},
      {"SkyRace", PlayerDataKey::SkyRaceCnt, PlayerDataKey::SkyRaceTime, 15, 3, 15, false, {}, 0},
      {"SpaceMission",
       PlayerDataKey::SpaceMissionCnt,
       PlayerDataKey::SpaceMissionTime,
       1,
       2,
       3,
       true,
       {"SpaceMissionCnt", "SpaceMissionTime"},
       3},
      {"SpaceMission",
       PlayerDataKey::SpaceMissionCnt,
       PlayerDataKey::SpaceMissionTime,
       3,
       9,
       5,
       true,
       {"SpaceMissionCnt", "SpaceMissionTime"},
       3},
      {"SpaceMission", PlayerDataKey::SpaceMissionCnt, PlayerDataKey::SpaceMissionTime, 5, 1, 5, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " from " + std::to_string(c.before));
    UIDebugView* v = OpenPanel();
    ASSERT_NE(v, nullptr);
    const int index = indexOf(c.label);
    ASSERT_GT(index, 0);
    // The races sit at the end of the long item list, below its fold: chosen directly.
    v->SetItemChoice(index);
    EXPECT_EQ(Label(v, "add_prop_pos_rect/add_prop_rect/add_prop_show_txt"), c.label);
    PlayerDataStore::SetInt(c.count, c.before);
    PlayerDataStore::Store().DeleteKey(PlayerDataStore::KeyName(c.time));
    backend.saves.clear();
    const int refreshed = race.refreshed + mission.refreshed;
    Type(v->InputAt("add_prop_pos_rect/add_prop_input"), std::to_string(c.typed));
    Tap(v->BindObject(std::string(UIDebugView::kInputs) + "add_prop_pos_rect/add_prop_btn"));
    SettleView(ViewIds::Debug);
    EXPECT_EQ(PlayerDataStore::GetInt(c.count), c.after);
    EXPECT_EQ(PlayerDataStore::Store().HasKey(PlayerDataStore::KeyName(c.time)), c.granted);
    EXPECT_EQ(IsOpen(ViewIds::Debug), !c.granted);
    EXPECT_EQ(race.refreshed + mission.refreshed, refreshed + (c.granted ? 1 : 0));
    if (c.granted) {
      ASSERT_EQ(backend.saves.size(), 1u);
      EXPECT_EQ(backend.saves[0].first, c.slot);
      EXPECT_EQ(backend.saves[0].second, c.fields);
    } else {
      EXPECT_TRUE(backend.saves.empty());
      mgr().CloseViewImmediate(ViewIds::Debug);
    }
  }
}

TEST_F(DebugPanelTest, ServerChoice) {
  PlayerDataStore::SetInt(PlayerDataKey::VelmoraInitDataIndex, 0);
  PlayerDataStore::Store().SetString("Velmora_UserId", "u-1");
  UIDebugView* v = OpenPanel();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(Label(v, "sdk_init_data_rect/sdk_init_data_show_txt"), "默认");
  // The chosen one again: only the label.
  Choose(v, "sdk_init_data_rect", 0);
  EXPECT_TRUE(PlayerDataStore::Store().HasKey("Velmora_UserId"));
  EXPECT_FALSE(engine::Engine::Current().quitRequested());
  // Another: stored, the user id forgotten, the app ends.
  Choose(v, "sdk_init_data_rect", 2);
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::VelmoraInitDataIndex), 2);
  EXPECT_FALSE(PlayerDataStore::Store().HasKey("Velmora_UserId"));
  EXPECT_EQ(Label(v, "sdk_init_data_rect/sdk_init_data_show_txt"), v->ServerLabels()[2]);
}

}  // namespace
