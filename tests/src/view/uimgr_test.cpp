/*
 * Drives the UI manager and the view root inside a running engine harness and checks what opening,
 * closing, masks, the back key, input blocks, toasts and resizes leave behind. An ordinary open or
 * close starts an animation task that keeps the controller busy and holds an input block, so tests
 * settle a view before they act on it again; the Immediate calls take effect within the call. The
 * back stack, the masked views, the mask count and the block count are the shared state, and they
 * must balance out once views are closed. Recording controllers and a counting view are registered
 * in place of the real ones, before the manager or the template loader makes the object they
 * replace.
 */
#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "BuildPaths.h"
#include "engine/ui/UISystem.h"
#include "platform/SDKInterface.h"
#include "src/core/PlayerLink.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnStartGame.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/Background.h"
#include "src/core/ids/view/CrownLv.h"
#include "src/core/ids/view/Fb.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/LavaIntro.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/LevelGift.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/Pause.h"
#include "src/core/ids/view/PrivacyPolocy.h"
#include "src/core/ids/view/Quit.h"
#include "src/core/ids/view/Rate.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/ids/view/ShowFly.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/Sign.h"
#include "src/core/ids/view/TeamBattleRank.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/ids/view/WinStreak.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "tests/src/view/ViewTestSupport.h"
#include "tests/support/EveryView.h"

namespace {

// A Pause controller that keeps what it was given.
class RecordingPauseController : public ViewController<UIPauseView> {
 public:
  // Keeps both a count and a copy, so a refused open can be told from one that passed equal
  // arguments: after a refusal the count stands still and lastArgs still holds the earlier values.
  void SetArgs(const engine::Args& args) override {
    ++setArgsCalls;
    lastArgs = args;
  }
  // The order of calls is kept, not just the last state: {true, false} means shown once and hidden
  // once, with no repeated notification in between.
  void OnVisibleChanged(bool visible) override { visibility.push_back(visible); }
  int setArgsCalls = 0;
  engine::Args lastArgs;
  std::vector<bool> visibility;
};

// The privacy popup counting the manager's calls; registered over the popup's class name, so the
// next load of its template makes one.
class CountingView : public UIPrivacyPolocyView {
 public:
  int openCount = 0, closeCount = 0, refreshCount = 0, resizeCount = 0, initCount = 0;
  void OnInit() override {
    ++initCount;
    UIPrivacyPolocyView::OnInit();
  }
  // Unlike OnInit and OnRefresh, the open, close and resize overrides do not call the popup's own
  // version, so for this class only the counter moves on those calls.
  void OnOpen() override { ++openCount; }
  void OnClose() override { ++closeCount; }
  void OnRefresh() override {
    ++refreshCount;
    UIPrivacyPolocyView::OnRefresh();
  }
  void OnResize() override { ++resizeCount; }
  static void Use() { ComponentRegistry::Instance().Register<CountingView>("UIPrivacyPolocyView"); }
};

}  // namespace

// Every registered view opens by id on its layer, binds every path its view asks for, and closes.
TEST_F(ViewTest, EveryRegisteredViewOpensAndClosesById) {
  DeveloperMode::Set(true);  // the developer tools' views close themselves outside it
  const std::vector<int>& sortingIds = SortingLayers::GetUILayerIds();
  // A controller for every view the id table names and a subsystem registered, none for another id.
  std::set<ViewId> made;
  for (const auto& [id, ctrl] : mgr().Controllers()) made.insert(id);
  const std::vector<ViewId> controlled = everyview::Ids(everyview::Kind::Controlled);
  ASSERT_EQ(made, std::set<ViewId>(controlled.begin(), controlled.end()));
  // Views that show a message and close at once when the player cannot take part (here: no team,
  // no battle data): they must close by themselves.
  const std::set<ViewId> closeWithoutTheirData = {ViewIds::TeamBattleRank};
  for (ViewId id : ViewRegistry::ControllerOrder()) {
    SCOPED_TRACE(std::string(ViewIdName(id)));
    const UIConfig* config = UIConfigTable::Get(id);
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(mgr().OpenView(id, {}));
    ViewControllerBase* c = mgr().GetController(id);
    if (closeWithoutTheirData.count(id)) {
      // Both flags have to drop, since a view can still be busy with its animation. The `continue`
      // below is needed as well: a view that has shut itself would refuse the CloseView asserted
      // at the end of the loop.
      harness->StepUntil([&] { return !c->IsOpen && !c->IsBusy; }, 240);
      EXPECT_FALSE(c->IsOpen);
      continue;
    }
    UIViewBase* view = c->GetView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(c->IsOpen);
    EXPECT_TRUE(view->missingBindings().empty());
    EXPECT_FALSE(view->boundPaths().empty());
    engine::Canvas* canvas = view->GetCanvas();
    EXPECT_TRUE(canvas->enabled());
    EXPECT_TRUE(canvas->overrideSorting());
    // Layers count from 1 and the id list from 0, so a view on layer 7 is expected to sort on
    // sortingIds[6].
    EXPECT_EQ(canvas->sortingLayerID(), sortingIds[config->layer - 1]);
    EXPECT_EQ(canvas->sortingOrder(), config->sort);
    // Layer 6 is the dividing line for three things at once. A view on layers 1 to 6 hangs under
    // BackCanvas, has no GR and is drawn on the back render layer; from layer 7 on it hangs under
    // RootTransform, has a GR and uses the UI render layer. That is why the later GR checks are
    // guarded by a null test.
    engine::RectTransform* container = config->layer <= 6 ? root->BackCanvas.Get() : root->RootTransform.Get();
    EXPECT_EQ(view->transform().parent(), container);
    EXPECT_EQ(view->GR.GetAlive() != nullptr, config->layer >= 7);
    const int renderLayer = config->layer <= 6 ? Layers::BackUILayer() : Layers::UILayer();
    EXPECT_EQ(view->gameObject()->layer, renderLayer);
    if (view->GR) {
      EXPECT_TRUE(view->GR->enabled());
    }
    // The open animation has to end first, because a busy view refuses to close. The close is
    // animated too, so IsOpen drops some frames after CloseView has returned true.
    SettleView(id);
    ASSERT_TRUE(mgr().CloseView(id));
    harness->StepUntil([&] { return !c->IsOpen; }, 120);
    EXPECT_FALSE(c->IsOpen);
    EXPECT_FALSE(canvas->enabled());
    if (view->GR) {
      EXPECT_FALSE(view->GR->enabled());
    }
  }
  // One manager and one root served the whole loop, so a block, mask or stack entry that any
  // single view failed to give back would still be counted here.
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_EQ(root->MaskCount, 0);
  EXPECT_TRUE(mgr().BackStack.empty());
  EXPECT_TRUE(mgr().MaskedViews.empty());
}

TEST_F(ViewTest, ViewsWithoutControllerAreRefused) {
  std::vector<ViewId> refused = everyview::Ids(everyview::Kind::NoController);
  ASSERT_FALSE(refused.empty());
  // None is added by hand because it has no config entry either. It must be turned down with the
  // same message as an id that has a config but no controller, not fail on the absent entry.
  refused.push_back(ViewIds::None);
  for (ViewId id : refused) {
    logs->Clear();
    EXPECT_FALSE(mgr().OpenView(id, {}));
    EXPECT_TRUE(Logged("UIMgr._open failed, uiid " + std::string(ViewIdName(id)) + " has no ctrl"));
    EXPECT_FALSE(mgr().CloseView(id));
    EXPECT_FALSE(mgr().IsViewOpen(id));
    EXPECT_TRUE(Logged("UIMgr.IsUIOpen failed, ui " + std::string(ViewIdName(id)) + " not registed"));
  }
  EXPECT_EQ(UIConfigTable::Get(ViewIds::None), nullptr);
}

TEST_F(ViewTest, ControllersAreMadeOnceAndTheTemplateLoadsOnce) {
  // Has to precede the first open: a loaded view is kept after closing, so a class registered
  // later would not replace it and GetView<CountingView> would give null.
  CountingView::Use();
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::PrivacyPolocy, {}));
  UIViewBase* first = mgr().GetController(ViewIds::PrivacyPolocy)->GetView();
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::PrivacyPolocy));
  // Closed but loaded: GetView still gives it, of the right type only.
  EXPECT_EQ(mgr().GetView<CountingView>(ViewIds::PrivacyPolocy), first);
  EXPECT_EQ(mgr().GetView<UIPauseView>(ViewIds::PrivacyPolocy), nullptr);
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::PrivacyPolocy, {}));
  auto* again = mgr().GetView<CountingView>(ViewIds::PrivacyPolocy);
  EXPECT_EQ(again, first);
  // Open, close, open on one instance gives one init, two opens, two refreshes and one close. A
  // second init would mean the template was loaded again, although the pointer check above would
  // normally catch that first.
  EXPECT_EQ(again->initCount, 1);
  EXPECT_EQ(again->openCount, 2);
  EXPECT_EQ(again->refreshCount, 2);
  EXPECT_EQ(again->closeCount, 1);
  EXPECT_EQ(mgr().GetController(ViewIds::PrivacyPolocy), mgr().GetController(ViewIds::PrivacyPolocy));
}

class RecordingViewTest : public ViewTest {
 protected:
  void SetUp() override {
    // The base set-up registers the real controllers, so the recording one has to be registered
    // after it to take over the Pause id.
    ViewTest::SetUp();
    ViewRegistry::Register<RecordingPauseController>(ViewIds::Pause);
  }
  // The cast is unchecked. It holds because SetUp registers RecordingPauseController for Pause
  // before a test body asks the manager for that controller.
  RecordingPauseController& pause() { return *static_cast<RecordingPauseController*>(mgr().GetController(ViewIds::Pause)); }
};

TEST_F(RecordingViewTest, OpeningAnOpenViewWarnsAndChangesNothing) {
  ASSERT_TRUE(mgr().OpenView(ViewIds::Pause, {std::any(7)}));
  EXPECT_EQ(pause().setArgsCalls, 1);
  EXPECT_EQ(pause().visibility, std::vector<bool>({true}));
  SettleView(ViewIds::Pause);
  logs->Clear();
  EXPECT_FALSE(mgr().OpenView(ViewIds::Pause, {std::any(9)}));
  EXPECT_TRUE(Logged("UIMgr._open failed, uiid Pause has been opend"));
  EXPECT_EQ(logs->Lines().back().level, engine::LogLevel::Warning);
  EXPECT_EQ(pause().setArgsCalls, 1);
  // The fallback of -1 differs from both values passed: 7 shows that the first open's argument
  // survived, 9 would mean the refused call overwrote it, and -1 that the argument was lost.
  EXPECT_EQ(engine::ArgAt<int>(pause().lastArgs, 0, -1), 7);

  // Still open during its close animation: the same refusal.
  ASSERT_TRUE(mgr().CloseView(ViewIds::Pause));
  EXPECT_FALSE(mgr().OpenView(ViewIds::Pause, {}));
  SettleView(ViewIds::Pause);
  EXPECT_FALSE(pause().IsOpen);
  EXPECT_EQ(pause().visibility, std::vector<bool>({true, false}));

  // Opened without arguments: an empty array.
  ASSERT_TRUE(mgr().OpenView(ViewIds::Pause, {}));
  EXPECT_TRUE(pause().lastArgs.empty());
}

TEST_F(ViewTest, ClosingDuringTheOpenAnimationIsRefusedAsBusy) {
  ASSERT_TRUE(mgr().OpenView(ViewIds::Pause, {}));
  ViewControllerBase* c = mgr().GetController(ViewIds::Pause);
  EXPECT_TRUE(c->IsBusy);
  // The running open animation accounts for exactly one block. It is given back when the animation
  // ends, together with the busy flag, and only then does the same CloseView call succeed.
  EXPECT_EQ(root->GetBlockCount(), 1);
  EXPECT_TRUE(root->UIBlock->activeSelf());
  EXPECT_FALSE(mgr().CloseView(ViewIds::Pause));
  EXPECT_TRUE(Logged("UIMgr._close failed, ui Pause is busy"));
  EXPECT_TRUE(c->IsOpen);
  SettleView(ViewIds::Pause);
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_FALSE(root->UIBlock->activeSelf());
  EXPECT_TRUE(mgr().CloseView(ViewIds::Pause));
  logs->Clear();
  SettleView(ViewIds::Pause);
  // A view already closed is refused too, but with its own message, so the log tells "busy, try
  // later" apart from "nothing to do".
  EXPECT_FALSE(mgr().CloseView(ViewIds::Pause));
  EXPECT_TRUE(Logged("UIMgr._close failed, ui Pause is closed, no need to close again"));
}

// A scene switch stops the scene's tasks: the stopped animation gives back its block and busy flag.
TEST_F(ViewTest, StoppedAnimationTaskRestoresBusyFlagAndInput) {
  ASSERT_TRUE(mgr().OpenView(ViewIds::Pause, {}));
  ASSERT_TRUE(mgr().OpenView(ViewIds::Level, {}));
  // Two views animating at once hold one block each. StopAll must return both without a further
  // frame, so the release may not depend on the animation code running on to its end.
  EXPECT_EQ(root->GetBlockCount(), 2);
  SceneTaskHost::Instance().StopAll();
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_FALSE(root->UIBlock->activeSelf());
  EXPECT_FALSE(mgr().GetController(ViewIds::Pause)->IsBusy);
  EXPECT_FALSE(mgr().GetController(ViewIds::Level)->IsBusy);
  // A stopped close leaves the view open and closable again.
  ASSERT_TRUE(mgr().CloseView(ViewIds::Level));
  SceneTaskHost::Instance().StopAll();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Level));
  EXPECT_FALSE(mgr().GetController(ViewIds::Level)->IsBusy);
  // Closing at once also proves that the stopped close left nothing half done: the view was still
  // open, was not busy, and accepts a new close.
  EXPECT_TRUE(mgr().CloseViewImmediate(ViewIds::Level));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Level));
  // A few more frames would reveal a stopped task that still ran and released its block a second
  // time, or took a new one.
  Step(3);
  EXPECT_EQ(root->GetBlockCount(), 0);
}

// An animation task that outlives its manager touches nothing of the manager made after it.
TEST_F(ViewTest, ATaskOfAnEarlierManagerLeavesTheNextOneAlone) {
  ASSERT_TRUE(mgr().OpenView(ViewIds::Pause, {}));
  SettleView(ViewIds::Pause);
  ASSERT_TRUE(mgr().CloseView(ViewIds::Pause));  // its close animation runs on
  // The root and its block count live on while the manager goes. The next mgr() call makes a new
  // manager with its own Pause controller, which the older close task must neither close nor mark
  // as busy.
  GameContext::Current().Destroy<UIMgr>();
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Pause));
  Step(120);  // the earlier close has run to its end
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Pause));
  EXPECT_FALSE(mgr().GetController(ViewIds::Pause)->IsBusy);
  EXPECT_EQ(root->GetBlockCount(), 0);
}

TEST_F(ViewTest, CloseAllTaskClosesEveryOpenView) {
  // Nothing is settled here, so at least Pause is still in its open animation when the task
  // starts. CloseAllTask therefore has to wait for busy views, as a plain CloseView would be
  // refused.
  for (ViewId id : {ViewIds::Main, ViewIds::Pause, ViewIds::Shop, ViewIds::Background}) ASSERT_TRUE(mgr().OpenView(id, {}));
  FrameTaskRef task = FrameTask::Start(mgr().CloseAllTask(), false);
  // The frame limit turns a task that never ends into a failed assertion instead of an endless
  // test.
  ASSERT_TRUE(harness->StepUntil([&] { return !task.IsRunning(); }, 200));
  for (ViewId id : {ViewIds::Main, ViewIds::Pause, ViewIds::Shop, ViewIds::Background}) EXPECT_FALSE(mgr().IsViewOpen(id));
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_EQ(root->MaskCount, 0);
}

TEST_F(ViewTest, ReopenedBackViewMovesToTheTop) {
  for (ViewId id : {ViewIds::Shop, ViewIds::Level}) ASSERT_TRUE(mgr().OpenViewImmediate(id, {}));
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Victory, {}));  // no goBack
  EXPECT_EQ(mgr().BackStack, std::vector<ViewId>({ViewIds::Shop, ViewIds::Level}));
  // Closing removes Shop from the front of the stack, leaving {Level}; opening it again appends
  // it, giving {Level, Shop}. The stack thus follows the order of the latest opens, and its last
  // entry is the view on top.
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Shop));
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Shop, {}));
  EXPECT_EQ(mgr().BackStack, std::vector<ViewId>({ViewIds::Level, ViewIds::Shop}));
  // Closes Shop and also Victory, which was never on the back stack, so the call has to go by what
  // is open and not by the stack. The check follows without a step in between: these closes wait
  // for no animation.
  mgr().CloseAllExcept({ViewIds::Level});
  EXPECT_TRUE(mgr().AreOnlyViewsOpen({ViewIds::Level}));
  EXPECT_EQ(mgr().BackStack, std::vector<ViewId>({ViewIds::Level}));
}

// ---- back key ----

TEST_F(ViewTest, BackKeyDuringALevelOpensPauseAndCancelsTheDrag) {
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Background, {}));
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Game, {}));
  PressBackKey();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Pause));
  EXPECT_EQ(GameController::Instance().CancelDragRequests, 1);
  // Pause is a back view: the next key closes it.
  SettleView(ViewIds::Pause);
  // The settling before this matters: while the open animation holds its input block, the back key
  // is ignored and Pause would stay open.
  PressBackKey();
  SettleView(ViewIds::Pause);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Pause));
}

TEST_F(ViewTest, BackKeyDoesNothingDuringATutorial) {
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Game, {}));
  GameController::Instance().IsInTutorial = true;
  PressBackKey();
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Pause));
}

TEST_F(ViewTest, BackKeyOnTheMainScreenOpensQuit) {
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Main, {}));
  // Opening Main starts a popup queue that blocks input for a while, and a back key pressed during
  // that time would be dropped.
  WaitForInput();
  // ShowFly is open as well and must not get in the way of the key, in contrast to Victory, which
  // in the next test keeps Pause from opening.
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowFly, {}));
  PressBackKey();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Quit));
}

TEST_F(ViewTest, BackKeyIgnoredWithoutBackViewWhileBlockedOrLocked) {
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Game, {}));
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Victory, {}));  // not a base view, not on the back stack
  PressBackKey();
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Pause));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Victory));

  // Shop is a back view that the key would normally close, so each refusal below has one cause.
  // The block is released before the lock is set, and the last press, with neither in force, shows
  // that the key does work.
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Shop, {}));
  root->BlockInput();
  PressBackKey();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Shop));
  root->UnblockInput();
  mgr().SetBackKeyLocked(true);
  PressBackKey();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Shop));
  mgr().SetBackKeyLocked(false);
  PressBackKey();
  SettleView(ViewIds::Shop);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Shop));
}

// A controller that keeps its view open on the back key while asked to.
class KeepOnBackController : public ViewController<UIViewBase> {
 public:
  // Static because the manager makes the controller and the test switches the answer without
  // holding the instance. The value outlives a test, so it is set before each key press that
  // depends on it.
  static inline bool keep = true;
  // Returning true tells the manager that the key has been dealt with and the view stays open;
  // false lets the usual close go ahead.
  bool OnBackKey(ViewId) override { return keep; }
};

TEST_F(ViewTest, PopupThatHandlesTheBackKeyStaysOpen) {
  ViewRegistry::Register<KeepOnBackController>(ViewIds::LavaIntro);
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Main, {}));
  WaitForInput();
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::LavaIntro, {}));
  KeepOnBackController::keep = true;
  PressBackKey();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::LavaIntro));
  KeepOnBackController::keep = false;
  PressBackKey();
  SettleView(ViewIds::LavaIntro);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::LavaIntro));
}

// ---- mask ----

TEST_F(ViewTest, MaskFadesInWithTheFirstMaskedViewAndOutWithTheLast) {
  engine::RawImage* bg = root->ui_bg.Get();
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Main, {}));  // no mask
  EXPECT_EQ(root->MaskCount, 0);
  ASSERT_TRUE(mgr().OpenView(ViewIds::Pause, {}));
  // The count goes to 1 when the mask comes up and stays 1 when CrownLv opens on top, so it does
  // not count masked views. It drops to 0 as soon as the last close is asked for, while the fade
  // is still to come.
  EXPECT_EQ(root->MaskCount, 1);
  EXPECT_LT(bg->color().a, 0.1f);  // fading in
  Step(30);
  EXPECT_NEAR(bg->color().a, UIViewRoot::ShowBgAlpha, 1e-3);
  EXPECT_EQ(root->BgCanvas->sortingLayerID(), SortingLayers::GetId("UI9"));
  EXPECT_EQ(root->BgCanvas->sortingOrder(), 299);
  ASSERT_TRUE(mgr().OpenView(ViewIds::CrownLv, {}));  // sort 600
  EXPECT_EQ(root->MaskCount, 1);
  // The mask sits one step below the topmost masked view: 600 - 1 = 599 for CrownLv. When that
  // view starts to close, the mask falls back to 299 at once, without waiting for the close
  // animation.
  EXPECT_EQ(root->BgCanvas->sortingOrder(), 599);
  SettleView(ViewIds::CrownLv);
  ASSERT_TRUE(mgr().CloseView(ViewIds::CrownLv));
  EXPECT_EQ(root->BgCanvas->sortingOrder(), 299);
  SettleView(ViewIds::CrownLv);
  SettleView(ViewIds::Pause);
  ASSERT_TRUE(mgr().CloseView(ViewIds::Pause));
  EXPECT_EQ(root->MaskCount, 0);
  // Twelve frames of 1/60 s are 0.2 s, by which time the fade-out must have finished.
  Step(12);
  EXPECT_NEAR(bg->color().a, 0.f, 1e-3);
}

TEST_F(ViewTest, HoldMaskKeepsTheMaskAcrossAPopupSwitch) {
  engine::RawImage* bg = root->ui_bg.Get();
  ASSERT_TRUE(mgr().OpenView(ViewIds::Pause, {}));
  Step(30);
  // Set before the close, because the fade-out would otherwise begin when the last masked view is
  // asked to close.
  mgr().HoldMask = true;
  ASSERT_TRUE(mgr().CloseView(ViewIds::Pause));
  // The minimum over all frames is kept, since a dip of a single frame is what a player would see
  // as a flicker and a check at the end would miss it.
  float lowest = 1.f;
  for (int i = 0; i < 30 && mgr().IsViewOpen(ViewIds::Pause); ++i) {
    Step();
    lowest = std::min(lowest, bg->color().a);
  }
  ASSERT_FALSE(mgr().IsViewOpen(ViewIds::Pause));
  ASSERT_TRUE(mgr().OpenView(ViewIds::Level, {}));
  // Released only after Level is open. From then on Level itself keeps the mask up, so the
  // following 30 frames must show no dip either.
  mgr().HoldMask = false;
  for (int i = 0; i < 30; ++i) {
    Step();
    lowest = std::min(lowest, bg->color().a);
  }
  EXPECT_NEAR(lowest, UIViewRoot::ShowBgAlpha, 1e-3);
  EXPECT_EQ(mgr().MaskedViews, std::vector<ViewId>({ViewIds::Level}));
  EXPECT_EQ(root->BgCanvas->sortingOrder(), 299);
}

// ---- view root ----

TEST_F(ViewTest, TwoBlocksAndOneUnblockKeepInputBlocked) {
  root->BlockInput();
  root->BlockInput();
  root->UnblockInput();
  EXPECT_EQ(root->GetBlockCount(), 1);
  EXPECT_TRUE(root->UIBlock->activeSelf());
  // The blocking layer takes every pointer hit, above any open view.
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Awards, {}));  // sorting order 1000
  // The popup holds a block of its own while its tiles pop in.
  ASSERT_TRUE(harness->StepUntil([&] { return root->GetBlockCount() == 1; }, 120));
  // The hits come front first, so the first one tells who would receive a tap. With the test's
  // remaining block in force it must be UIBlock, even over a popup at sorting order 1000; after
  // the release it must be something else.
  std::vector<engine::RaycastResult> hits;
  const glm::vec2 centre = glm::vec2(engine::UISystem::Current().screenSize()) * 0.5f;
  engine::UISystem::Current().eventSystem().RaycastAll(centre, hits);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().gameObject.Get(), root->UIBlock.Get());
  root->UnblockInput();
  hits.clear();
  engine::UISystem::Current().eventSystem().RaycastAll(centre, hits);
  ASSERT_FALSE(hits.empty());
  EXPECT_NE(hits.front().gameObject.Get(), root->UIBlock.Get());
  root->UnblockInput();
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_FALSE(root->UIBlock->activeSelf());
  // The syncing sign takes one input block when shown and gives that one back when hidden, so the
  // two calls have to come in pairs.
  root->ShowSyncing(true, true);
  EXPECT_TRUE(root->ui_syncing->gameObject()->activeSelf());
  EXPECT_EQ(root->GetBlockCount(), 1);
  root->ShowSyncing(false, true);
  EXPECT_EQ(root->GetBlockCount(), 0);
}

TEST_F(ViewTest, ToastsReuseTheirItems) {
  // An empty text makes no item at all, so the two real toasts below are the first entries of the
  // list.
  root->ShowToast("", false);
  EXPECT_TRUE(root->Toasts.empty());
  root->ShowToast("first", false);
  root->ShowToast("second", false);
  ASSERT_EQ(root->Toasts.size(), 2u);
  EXPECT_EQ(root->Toasts[1].text->text(), "second");
  // Ten frames of 0.1 s make 1 s, when the first toast has moved up but is still in use. Thirty
  // more bring it to 4 s, when its item is free and switched off.
  Step(10, 0.1f);
  EXPECT_GT(root->Toasts[0].rect->anchoredPosition().y, 0.f);
  Step(30, 0.1f);
  EXPECT_FALSE(root->Toasts[0].inUse);
  EXPECT_FALSE(root->Toasts[0].rect->gameObject()->activeSelf());
  root->ShowToast("third", false);
  // The third toast takes over item 0, so the list stays at two. Its position and alpha have to be
  // set back to 0 and 1, or the new text would start where the old one had drifted to.
  ASSERT_EQ(root->Toasts.size(), 2u);
  EXPECT_TRUE(root->Toasts[0].inUse);
  EXPECT_EQ(root->Toasts[0].text->text(), "third");
  EXPECT_EQ(root->Toasts[0].rect->anchoredPosition(), glm::vec2(0.f));
  EXPECT_FLOAT_EQ(root->Toasts[0].group->alpha, 1.f);
}

// A level view that records what each open was given and whether the mask was held then.
struct RecordingLevelController : ViewController<UIViewBase> {
  // Static so that the records outlast the controller, which is replaced along with the manager.
  // For the same reason the test clears both lists before it starts.
  static inline std::vector<std::pair<LevelKind, int>> opened;
  static inline std::vector<bool> maskHeld;
  void SetArgs(const engine::Args& a) override {
    // The one argument is the start: its kind and the level or round it names.
    const LevelStart* start = a.empty() ? nullptr : std::any_cast<LevelStart>(&a[0]);
    // An open without arguments, or with one of another type, is noted as {Normal, -1}: the
    // pointer form of any_cast gives null on a type mismatch instead of throwing. -1 matches none
    // of the levels the test expects.
    if (!start) opened.push_back({LevelKind::Normal, -1});
    else opened.push_back({start->Kind, start->Kind == LevelKind::Round ? start->RoundIndex : start->LevelId});
    // Read during the open itself, because the flag is lowered again later and could not be
    // checked afterwards.
    maskHeld.push_back(UIMgr::Instance().HoldMask);
  }
};

// The item flows' level start: the level view through the UI manager, a toast when no level is
// left, the graduate round, and "close a view, then open the level view" with the mask held.
TEST_F(ViewTest, LevelStartOpensTheLevelViewOrToasts) {
  struct Levels : LevelLookup {
    bool NormalLevelExists(int level) override { return level <= 50; }
    int MaxLevel() override { return 50; }
  } levels;
  Port<LevelLookup>::Install(&levels);
  ViewRegistry::Register<RecordingLevelController>(ViewIds::Level);
  GameContext::Current().Destroy<UIMgr>();  // a manager made after the registration
  auto& opened = RecordingLevelController::opened;
  opened.clear();
  RecordingLevelController::maskHeld.clear();
  using PDS = PlayerDataStore;
  using K = PlayerDataKey;
  // Looks for an item in use, not at the size of the list, since finished toasts stay in it for
  // reuse.
  auto toastShown = [this] {
    for (const auto& t : root->Toasts)
      if (t.inUse) return true;
    return false;
  };

  PDS::SetInt(K::CurLevel, 51);
  // Level 51 lies past the last existing level, 50, so a toast appears and no view. With level 12
  // the same call opens the view and records {Normal, 12}.
  GameUtil::OpenLevelStart();
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Level));
  EXPECT_TRUE(toastShown());
  PDS::SetInt(K::CurLevel, 12);
  GameUtil::OpenLevelStart();
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::Level));
  EXPECT_EQ(opened, (std::vector<std::pair<LevelKind, int>>{{LevelKind::Normal, 12}}));
  Step(60);
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Level));
  // The graduate round opens even with no normal level left.
  PDS::SetInt(K::CurLevel, 99);
  PDS::SetInt(K::GraduateActivityState, 1);
  PDS::SetInt(K::RoundCompCnt, 4);
  // CurLevel 99 has no level behind it, yet the active graduate state takes precedence and the
  // start names round 4, straight from RoundCompCnt.
  GameUtil::OpenLevelStart();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], std::make_pair(LevelKind::Round, 4));
  Step(60);

  // Close, then open: without a target only the close happens.
  PDS::SetInt(K::GraduateActivityState, 0);
  // The graduate state is off and CurLevel is still 99, so there is nothing to open afterwards.
  // The record count staying at 2 proves that the view was closed and not reopened.
  GameUtil::CloseViewThenOpenLevelStart(ViewIds::Level);
  Step(60);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Level));
  EXPECT_EQ(opened.size(), 2u);
  PDS::SetInt(K::CurLevel, 50);
  // This direct open is the third record, with the mask not held. The close-then-open flow adds
  // the fourth, for level 50, and is the only one of the four that runs with HoldMask set.
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Level, engine::Args{LevelStart::Normal(1)}));
  GameUtil::CloseViewThenOpenLevelStart(ViewIds::Level);
  EXPECT_TRUE(mgr().HoldMask);
  Step(60);
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::Level));
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[3], std::make_pair(LevelKind::Normal, 50));
  EXPECT_EQ(RecordingLevelController::maskHeld, (std::vector<bool>{false, false, false, true}));
  EXPECT_FALSE(mgr().HoldMask);
}

TEST_F(ViewTest, FirstPauseAfterStartSendsNothing) {
  struct Player : PlayerLink {
    int hotLaunches = 0;
    int CurrentLevel() override { return 12; }
    void TrackHotLaunch() override { ++hotLaunches; }
  } player;
  Port<PlayerLink>::Install(&player);
  int& hotLaunches = player.hotLaunches;
  AnalyticsJournal::Clear();
  root->OnApplicationPause(true);
  // The first pause is swallowed whole: no record and no cancelled drag. Resuming still counts as
  // a hot launch, and it is the second pause that sends app_exit and cancels the drag.
  EXPECT_TRUE(AnalyticsJournal::Records().empty());
  EXPECT_EQ(GameController::Instance().CancelDragRequests, 0);
  root->OnApplicationPause(false);
  EXPECT_EQ(hotLaunches, 1);
  root->OnApplicationPause(true);
  auto records = AnalyticsJournal::Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "app_exit");
  // std::get throws when the stored type differs, so this checks the type along with the value.
  // The level id has to be stored as int64_t, although CurrentLevel returns an int.
  EXPECT_EQ(std::get<std::string>(*records[0].properties.Find("exit_mode")), "pause");
  EXPECT_EQ(std::get<int64_t>(*records[0].properties.Find("level_id")), 12);
  EXPECT_TRUE(records[0].properties.Contains("exit_scene_or_dlg"));
  EXPECT_EQ(GameController::Instance().CancelDragRequests, 1);
  // Losing focus cancels a drag on its own, without a pause coming with it, which takes the count
  // from 1 to 2.
  root->OnApplicationFocus(false);
  EXPECT_EQ(GameController::Instance().CancelDragRequests, 2);
}

TEST_F(ViewTest, ResizeReachesLoadedViewsAndTheGameController) {
  CountingView::Use();
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::PrivacyPolocy, {}));
  auto* main = mgr().GetView<CountingView>(ViewIds::PrivacyPolocy);
  const int before = main->resizeCount;
  // Faking the remembered width makes the root see a change on its next frame without resizing the
  // window. The counter must rise by exactly one, so the root has to remember the new size after
  // reporting it.
  root->LastRootWidth = 1.f;  // a size other than the current one
  Step();
  EXPECT_EQ(main->resizeCount, before + 1);
  EXPECT_TRUE(GameController::HasInstance());
  // The safe area is applied from the authored offsets, so a second resize changes nothing.
  const glm::vec2 offMax = main->rect()->offsetMax();
  root->LastRootWidth = 1.f;
  Step();
  EXPECT_EQ(main->rect()->offsetMax(), offMax);
}

TEST_F(ViewTest, F10OpensTheLogoView) {
  engine::Input::Current().InjectKey(engine::KeyCode::F10, true);
  Step();
  engine::Input::Current().InjectKey(engine::KeyCode::F10, false);
  Step();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::ShowLogo));
}

// ---- bases ----

TEST_F(ViewTest, ViewWithoutCanvasGetsOneOnceAndSafeAreaNeverAccumulates) {
  engine::GameObject* container = engine::UISystem::CreateUIObject("container", root->RootTransform->gameObject());
  auto* containerRect = dynamic_cast<engine::RectTransform*>(&container->transform());
  // The parent is as large as the screen set up below, 1080 by 1920, so one screen pixel equals
  // one layout unit and the insets can be compared with the offsets directly.
  containerRect->SetSizeDelta({1080.f, 1920.f});
  engine::GameObject* go = engine::UISystem::CreateUIObject("bare", container);
  auto* view = go->AddComponent<UIPrivacyPolocyView>();
  engine::RectTransform* r = view->rect();
  r->StretchToParent();
  r->SetOffsetMin({10.f, 20.f});
  r->SetOffsetMax({-30.f, -40.f});
  // The view is added by hand instead of being loaded by the manager, so the test fills in the
  // authored offsets and the root rectangle that ApplySafeArea works from.
  view->OriginOffsetMin = r->offsetMin();
  view->OriginOffsetMax = r->offsetMax();
  view->RootTransform = containerRect;

  EXPECT_EQ(go->GetComponent<engine::Canvas>(), nullptr);
  // The first call adds the missing canvas and later ones return the same component, so asking
  // repeatedly never stacks a second canvas on the node.
  engine::Canvas* canvas = view->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(view->GetCanvas(), canvas);
  EXPECT_EQ(go->GetComponents<engine::Canvas>().size(), 1u);

  // No insets: exactly as authored.
  ScreenUtil::ScreenHeight() = 1920;
  ScreenUtil::safeArea() = engine::Rect(0.f, 0.f, 1080.f, 1920.f);
  view->ApplySafeArea();
  EXPECT_EQ(r->offsetMin(), glm::vec2(10.f, 20.f));
  EXPECT_EQ(r->offsetMax(), glm::vec2(-30.f, -40.f));
  // 120 px at the top and 60 at the bottom, applied twice: the same rectangle.
  ScreenUtil::safeArea() = engine::Rect(0.f, 60.f, 1080.f, 1740.f);
  // The rectangle starts 60 above the bottom and is 1740 high, which leaves 1920 - 60 - 1740 = 120
  // at the top. The offsets become -40 - 120 = -160 and 20 + 60 = 80. Had the second call added to
  // the current offsets instead of the authored ones, they would be -280 and 140.
  view->ApplySafeArea();
  view->ApplySafeArea();
  EXPECT_NEAR(r->offsetMax().y, -40.f - 120.f, 1e-3);
  EXPECT_NEAR(r->offsetMin().y, 20.f + 60.f, 1e-3);
  EXPECT_NEAR(r->offsetMin().x, 10.f, 1e-3);
}

TEST_F(ViewTest, MissingTemplateIsLoggedAndTheViewStaysClosed) {
  const int index = static_cast<int>(UIConfigTable::Get(ViewIds::Rate)->resName);
  // Emptying the template source makes the load fail inside an otherwise valid open. The failure
  // must leave no trace: the view stays closed and nothing enters the back stack.
  ResMgr::InstanceIfAlive()->AllPrefabs[index].Source.clear();
  EXPECT_FALSE(mgr().OpenView(ViewIds::Rate, {}));
  EXPECT_TRUE(Logged("UIMgr._loadUI failed, load res failed, res name UI_RATE"));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Rate));
  EXPECT_TRUE(mgr().BackStack.empty());
  logs->Clear();
  mgr().PreloadView(ViewIds::WinStreak);
  EXPECT_TRUE(Logged("UIMgr.PreloadUI failed, WinStreak get ctrl failed"));
  // Preloading makes the view but does not open it: its canvas stays disabled, so it is not drawn
  // until a real open.
  mgr().PreloadView(ViewIds::Shop);
  EXPECT_NE(mgr().GetController(ViewIds::Shop)->GetView(), nullptr);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Shop));
  EXPECT_FALSE(mgr().GetController(ViewIds::Shop)->GetView()->GetCanvas()->enabled());
}

TEST_F(ViewTest, LoadingBarFillsInThreeSecondsAndTheCoverFades) {
  root->ShowLoading();
  EXPECT_TRUE(root->Loading->activeSelf());
  EXPECT_FLOAT_EQ(root->LoadingPro->fillAmount(), 0.f);
  FrameTaskRef fill = FrameTask::Start(root->LoadingProgressTask(), false);
  // Sixty frames of 1/30 s are 2 s of the 3, hence two thirds. The next 32 bring the total to 92
  // frames, about 3.07 s, just past the end, so the bar is full and the task has finished.
  Step(60, 1.f / 30.f);
  EXPECT_NEAR(root->LoadingPro->fillAmount(), 2.f / 3.f, 0.05f);
  EXPECT_TRUE(fill.IsRunning());
  Step(32, 1.f / 30.f);
  EXPECT_FLOAT_EQ(root->LoadingPro->fillAmount(), 1.f);
  EXPECT_FALSE(fill.IsRunning());
  root->HideLoading();
  EXPECT_FALSE(root->Loading->activeSelf());

  FrameTaskRef cover = FrameTask::Start(root->FadeGameLoading(true), false);
  // The fade sets its starting alpha as soon as the task is started, before any frame, so the
  // cover begins from 0. Fifteen frames, 0.25 s, are enough to complete it.
  EXPECT_FLOAT_EQ(root->GameLoadingCg->alpha, 0.f);
  Step(15);
  EXPECT_FLOAT_EQ(root->GameLoadingCg->alpha, 1.f);
  EXPECT_FALSE(cover.IsRunning());
}

TEST_F(ViewTest, CommonPopIsMadeOnTheFirstFrameAndShowsItsMessage) {
  // The popup does not exist until the root has run a frame; without this step the pointer below
  // would be null.
  Step();
  auto* pop = dynamic_cast<UICommonPop*>(root->CommonPop.GetAlive());
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->transform().parent(), root->RootTransform.Get());
  EXPECT_EQ(dynamic_cast<engine::RectTransform*>(&pop->transform())->anchoredPosition(), glm::vec2(0.f, -200.f));
  EXPECT_FALSE(pop->IsShown());
  PopParam param;
  param.text = "hello";
  root->ShowCommonPop(param);
  EXPECT_TRUE(pop->IsShown());
  EXPECT_EQ(pop->text()->text(), "hello");
  root->HideCommonPop();
  EXPECT_FALSE(pop->IsShown());
}

// Every view template is well formed and names only registered classes (what the packer checks).
TEST_F(ViewTest, ViewTemplatesNameOnlyRegisteredClasses) {
  namespace fs = std::filesystem;
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(GAME_SOURCE_DIR) / "assets/templates/views")) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path());
    // With exceptions turned off, malformed JSON yields a discarded value, which the next line
    // reports under the file name from the trace.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_TRUE(PrefabTemplate::Validate(doc, &ComponentRegistry::Instance()).empty());
    ++checked;
  }
  // A lower limit on the files read keeps the test from passing on an empty folder, where the loop
  // would check nothing.
  EXPECT_GE(checked, 89);
}

// The waits for views to close find the controllers through the manager.
TEST_F(ViewTest, WaitViewClosedFollowsTheManager) {
  ASSERT_TRUE(mgr().OpenView(ViewIds::Pause, {}));
  bool done = false;
  // The flag is passed as a parameter and not captured: parameters are copied into the coroutine's
  // frame, while captures live in the lambda object, a temporary that is gone once this statement
  // ends and the routine is still waiting.
  FrameTask::Start(
      [](bool* flag) -> engine::Routine {
        co_yield GameUtil::WaitViewClosed(ViewIds::Pause);
        *flag = true;
      }(&done),
      false);
  Step(5);
  EXPECT_FALSE(done);
  SettleView(ViewIds::Pause);
  ASSERT_TRUE(mgr().CloseView(ViewIds::Pause));
  ASSERT_TRUE(harness->StepUntil([&] { return done; }, 120));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Pause));
}

namespace {
// Sets the flag once the inner routine has ended.
engine::Routine FlagWhenDone(engine::Routine inner, bool* flag) {
  // The inner routine is moved in and awaited before the flag is set. If it ends without waiting
  // for a frame, this one runs straight on, so the flag can already be true when FrameTask::Start
  // returns.
  co_yield std::move(inner);
  *flag = true;
}
}  // namespace

// A close asked for during the open animation waits until the view is idle, then closes it; a view
// that is not open ends the wait at once.
TEST_F(ViewTest, CloseWhenIdleWaitsOutTheOpenAnimation) {
  bool shut = false;
  FrameTask::Start(FlagWhenDone(UIMgr::CloseWhenIdle(ViewIds::Pause), &shut), false);
  EXPECT_TRUE(shut);  // not open: nothing to wait for

  ASSERT_TRUE(mgr().OpenView(ViewIds::Pause, {}));
  ASSERT_TRUE(mgr().GetController(ViewIds::Pause)->IsBusy);
  bool closed = false;
  FrameTask::Start(FlagWhenDone(UIMgr::CloseWhenIdle(ViewIds::Pause), &closed), false);
  EXPECT_FALSE(closed);
  // The routine ending is not taken as proof that the view is shut, so the view is settled once
  // more before its state is checked.
  ASSERT_TRUE(harness->StepUntil([&] { return closed; }, 240));
  SettleView(ViewIds::Pause);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Pause));
  // Checks that the routine waited for the idle state, and did not get there by calling CloseView
  // again and again until it was accepted.
  EXPECT_FALSE(Logged("is busy"));  // never refused as busy
}

// A controller destroyed (with its UI manager) while its handlers are still registered takes them
// along: the event that comes after never reaches the dead controller.
TEST(ViewControllerLife, ADestroyedControllerLeavesNoHandlerBehind) {
  struct Listening : ViewController<UIPauseView> {
    int* calls = nullptr;
    void OnVisibleChanged(bool visible) override {
      // Registers on show and never unregisters by itself, so the removal checked below must come
      // from the destruction of the controller.
      if (visible)
        ZEventSystem::Register(GameEventIds::OnStartGame, this, ZeventHandler(this, [this](const engine::Args&) { ++*calls; }));
    }
  };
  int calls = 0;
  // Compared with the count at the start and not with zero, since other handlers may already be
  // registered for this event.
  const std::size_t before = ZEventSystem::HandlerCount(GameEventIds::OnStartGame);
  auto ctrl = std::make_unique<Listening>();
  // Set before Show and the first dispatch, because the handler writes through this pointer.
  ctrl->calls = &calls;
  ctrl->Show();
  ZEventSystem::DispatchEvent(GameEventIds::OnStartGame);
  ctrl.reset();
  ZEventSystem::DispatchEvent(GameEventIds::OnStartGame);
  // Two dispatches but one call: the second came after the controller was destroyed. A handler
  // left behind would have run with a dangling `this`.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnStartGame), before);
}
