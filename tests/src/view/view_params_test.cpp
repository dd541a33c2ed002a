// Typed view parameters: the array a Params packs into, what unpacking makes of arrays that were
// built by hand or by data, and a typed open reaching the controller once.
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "src/core/FrameTask.h"
#include "src/core/ViewParams.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/CrownLv.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/Pause.h"
#include "src/core/ids/view/TeamBattle.h"
#include "src/core/ids/view/UnlockProp.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/view/ViewParams.h"
#include "src/player/items/ItemViewParams.h"
#include "src/ui/level/popups/UIPauseViews.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

// A view of every field shape: numbers, an enum, a string, an optional in the middle and the rest
// of the array at the end.
struct Probe {
  static constexpr ViewId kId = ViewIds::Pause;
  struct Params {
    int count = 7;
    TeamBattleMode mode = TeamBattleMode::None;
    std::string key = "default";
    std::optional<float> scale;
    engine::Args rest;
    VIEW_PARAMS_FIELDS(count, mode, key, scale, rest)
  };
};
using P = Probe::Params;

static_assert(ViewWithParams<Probe> && ViewWithParams<UIViews::Victory> && ViewWithParams<UIViews::Awards>);
static_assert(ViewType<UIViews::Pause> && !ViewWithParams<UIViews::Pause>);

TEST(ViewParams, PackWritesOneSlotPerFieldInOrderAndTheRestFlat) {
  const engine::Args args = ViewParams::Pack(P{3, TeamBattleMode::Join, "k", std::nullopt, {std::any(ViewIds::Level), std::any(12)}});
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(std::any_cast<int>(args[0]), 3);
  EXPECT_EQ(std::any_cast<TeamBattleMode>(args[1]), TeamBattleMode::Join);
  EXPECT_EQ(std::any_cast<std::string>(args[2]), "k");
  EXPECT_FALSE(args[3].has_value()) << "an empty optional keeps its place";
  EXPECT_EQ(std::any_cast<ViewId>(args[4]), ViewIds::Level);
  EXPECT_EQ(std::any_cast<int>(args[5]), 12);

  // The views' own arrays keep the order their readers always took.
  const engine::Args victory = ViewParams::Pack(UIViews::Victory::Params{.lavaWon = true, .stars = 2});
  ASSERT_EQ(victory.size(), 2u);
  EXPECT_TRUE(std::any_cast<bool>(victory[0]));
  EXPECT_EQ(std::any_cast<int>(victory[1]), 2);
  const engine::Args crown = ViewParams::Pack(UIViews::CrownLv::Params{ViewIds::Victory, {std::any(true), std::any(3)}});
  ASSERT_EQ(crown.size(), 3u);
  EXPECT_EQ(std::any_cast<ViewId>(crown[0]), ViewIds::Victory);
  EXPECT_TRUE(std::any_cast<bool>(crown[1]));
  // Trailing arguments an opener leaves out (empty optionals at the end) leave no slot.
  const std::vector<PropConfig> list = {PropConfig(ItemId::Coin, 5)};
  EXPECT_EQ(ViewParams::Pack(UIViews::Awards::Params{list}).size(), 1u);
  EXPECT_EQ(ViewParams::Pack(UIViews::Awards::Params{list, std::nullopt, "Desc"}).size(), 3u);
  const engine::Args titled = ViewParams::Pack(UIViews::Awards::Params{list, "Title"});
  ASSERT_EQ(titled.size(), 2u);
  EXPECT_EQ(std::any_cast<std::string>(titled[1]), "Title");
}

TEST(ViewParams, UnpackReadsWhatPackWrote) {
  const P in{-4, TeamBattleMode::Continue, "SeasonLegacyTittle", 0.5f, {std::any(std::string("x"))}};
  const P out = ViewParams::Unpack<P>(ViewParams::Pack(in), Probe::kId);
  EXPECT_EQ(out.count, -4);
  EXPECT_EQ(out.mode, TeamBattleMode::Continue);
  EXPECT_EQ(out.key, "SeasonLegacyTittle");
  EXPECT_EQ(out.scale, 0.5f);
  ASSERT_EQ(out.rest.size(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(out.rest[0]), "x");

  const std::vector<PropConfig> list = {PropConfig(ItemId::Coin, 20), PropConfig(ItemId::Life, 1)};
  const auto awards = ViewParams::Unpack<UIViews::Awards::Params>(ViewParams::Pack(UIViews::Awards::Params{list, "T", ""}),
                                                                  ViewIds::Awards);
  EXPECT_EQ(awards.awards, list);
  EXPECT_EQ(awards.titleKey, "T");

  // A callback comes as a plain function or boxed in an ActionWrapper.
  int calls = 0;
  for (const std::any& callback : {std::any(std::function<void()>([&] { ++calls; })), std::any(ActionWrapper{[&] { calls += 10; }})}) {
    const auto unlock = ViewParams::Unpack<UIViews::UnlockProp::Params>({std::any(ItemId::PreProp1), std::any(3), callback},
                                                                        ViewIds::UnlockProp);
    ASSERT_TRUE(unlock.onClosed.has_value());
    (*unlock.onClosed)();
  }
  EXPECT_EQ(calls, 11);
}

// Arrays from data or from code that still builds them by hand: each slot is read the way
// engine::ArgAt reads it, and a slot that does not fit keeps the field's default with a log line.
TEST(ViewParams, UnpackTakesHandMadeArraysSlotBySlot) {
  struct Case {
    const char* what;
    engine::Args args;
    int count;
    TeamBattleMode mode;
    std::string key;
    std::optional<float> scale;
    size_t rest;
    const char* logged;  // "" for none
  };
  const Case cases[] = {
      {"empty: every default", {}, 7, TeamBattleMode::None, "default", std::nullopt, 0, ""},
      {"numbers convert, an enum takes its number, a C string is a string",
       {std::any(5L), std::any(2), std::any("text"), std::any(2.0)}, 5, TeamBattleMode::Join, "text", 2.f, 0, ""},
      {"an empty slot keeps the default", {std::any(), std::any(TeamBattleMode::Play)}, 7, TeamBattleMode::Play, "default",
       std::nullopt, 0, ""},
      {"a slot of another type keeps the default and the rest is read",
       {std::any(std::string("five")), std::any(3), std::any(std::string("k"))}, 7, TeamBattleMode::Continue, "k",
       std::nullopt, 0, "ViewParams: Pause argument 0 holds std::string, expected int"},
      {"an optional of another type stays empty", {std::any(1), std::any(0), std::any(std::string()), std::any(std::string("big"))},
       1, TeamBattleMode::None, "", std::nullopt, 0, "ViewParams: Pause argument 3 holds std::string, expected float"},
      {"slots past the fields go to the rest", {std::any(1), std::any(1), std::any(std::string()), std::any(), std::any(8), std::any(9)},
       1, TeamBattleMode::Play, "", std::nullopt, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture logs;
    const P p = ViewParams::Unpack<P>(c.args, Probe::kId);
    EXPECT_EQ(p.count, c.count);
    EXPECT_EQ(p.mode, c.mode);
    EXPECT_EQ(p.key, c.key);
    EXPECT_EQ(p.scale, c.scale);
    EXPECT_EQ(p.rest.size(), c.rest);
    if (*c.logged) EXPECT_TRUE(logs.Contains(c.logged)) << (logs.Texts().empty() ? "" : logs.Texts().front());
    else EXPECT_TRUE(logs.Texts().empty()) << logs.Texts().front();
  }
}

// A Pause controller over the probe's params, keeping every call it gets.
class ProbeController : public ParamsViewController<UIPauseView, Probe> {
 public:
  std::vector<P> opened, taken;
  bool keepWhileOpen = false;

 protected:
  void OnParams(const Params& params) override { opened.push_back(params); }
  bool TakeParamsWhileOpen(const Params& params) override {
    taken.push_back(params);
    return keepWhileOpen;
  }
};

class ViewParamsOpenTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ViewRegistry::Register<ProbeController>(ViewIds::Pause);  // over the real one, before the manager is made
  }
  ProbeController* probe() { return dynamic_cast<ProbeController*>(mgr().GetController(ViewIds::Pause)); }
};

TEST_F(ViewParamsOpenTest, EveryOpenReachesTheControllerOnceTypedOrByData) {
  ASSERT_NE(probe(), nullptr);
  ASSERT_TRUE(mgr().OpenView<Probe>({.count = 1, .key = "typed"}));
  ASSERT_EQ(probe()->opened.size(), 1u);
  EXPECT_EQ(probe()->opened[0].count, 1);
  EXPECT_EQ(probe()->opened[0].key, "typed");
  SettleView(ViewIds::Pause);

  // A second open while open: refused unless the controller keeps the params.
  EXPECT_FALSE(mgr().OpenView<Probe>({.count = 2}));
  probe()->keepWhileOpen = true;
  EXPECT_TRUE(mgr().OpenView<Probe>({.count = 3}));
  ASSERT_EQ(probe()->taken.size(), 2u);
  EXPECT_EQ(probe()->taken[1].count, 3);
  EXPECT_EQ(probe()->opened.size(), 1u);

  // An open by id with an array (a data-driven open) and one with none.
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Pause));
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Pause, {std::any(9), std::any(1)}));
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Pause));
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Pause));
  ASSERT_EQ(probe()->opened.size(), 3u);
  EXPECT_EQ(probe()->opened[1].count, 9);
  EXPECT_EQ(probe()->opened[1].mode, TeamBattleMode::Play);
  EXPECT_EQ(probe()->opened[2].count, 7);
  EXPECT_EQ(probe()->opened[2].key, "default");
}

}  // namespace
