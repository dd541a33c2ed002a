/*
 * Shows the unlock popup and, once it closes, flies the item's icons to the place where the item
 * is used. Setup fills the texts and, for a prop with a HUD button, locks that button; OnTick
 * keeps it locked while the popup is ticking. Every tap only asks the UI manager to close the
 * view, and OnClose then hands item, count, start point and callback to the UnlockFlight routine.
 * That routine holds its own copies and weak references, so it can finish after the view is gone.
 * It unlocks the button again and runs the callback last.
 */
#include "src/ui/level/guide/UIUnlockPropView.h"

#include <string>

#include "engine/core/Format.h"
#include "engine/ui/UISystem.h"
#include "src/core/FrameTask.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnLevelBtnShake.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/UnlockProp.h"
#include "src/core/res/names/AudioName/SOUND_GET_PROP.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/gameutil/ShowFly.h"
#include "src/ui/level/LevelPropNodes.h"
#include "src/ui/level/UIGameView.h"

namespace {

// Maps through the camera of the nearest parent canvas, or a null camera when there is none. A
// null rect gives (0, 0), so callers need no check of their own.
glm::vec2 ScreenPointOf(engine::RectTransform* rt) {
  engine::Canvas* canvas = rt && rt->gameObject() ? rt->gameObject()->GetComponentInParent<engine::Canvas>() : nullptr;
  return rt ? engine::RectTransformUtility::WorldToScreenPoint(canvas ? canvas->worldCamera() : nullptr, rt->position())
            : glm::vec2(0.f);
}

// The home page's play button, when the main view with its home page is open.
engine::RectTransform* HomePlayButton() {
  // Null at any step (no manager, main view closed, no home page) means there is no target;
  // UnlockFlight then skips the icons and goes straight on to the callback.
  if (!UIMgr::HasInstance() || !UIMgr::Instance().IsViewOpen(ViewIds::Main)) return nullptr;
  auto* main = UIMgr::Instance().GetView<IMainView>(ViewIds::Main);
  auto* home = main ? dynamic_cast<IMainHomePage*>(main->GetPage(IMainView::kHomePage)) : nullptr;
  return home ? home->GetPlayFlyTarget() : nullptr;
}

using InputBlock = ScopedInputBlock;

void PlayGetProp() { SoundMgr::Instance().PlaySound(AudioNames::SOUND_GET_PROP, 0.01f, 1.f); }

// The icons' flight after the popup closed, then the opener's callback. An empty fly handle (no fly
// view, or nothing to fly) has no icon pending, so the flight ends at once.
engine::Routine UnlockFlight(engine::Ref<UIUnlockPropView> view, ItemId item, int count, glm::vec2 start,
                             glm::vec3 startScale, engine::Ref<UICommonGamePropNode> button,
                             std::function<void()> callback) {
  {
    // Lives only in this inner scope, so input is released before the callback runs and whatever
    // the callback opens can be tapped.
    InputBlock block;
    ShowFlyParam p;
    p.itemId = item;
    p.count = count;
    p.flyType = ShowFlyParam::FlyType::ScaleAndMove;
    p.randomRange = glm::vec2(80.f, 80.f);
    p.delay = 0.f;
    p.interval = 0.2f;
    p.duration = 0.5f;
    p.startPos = glm::vec3(start, 0.f);
    p.startScale = startScale;
    p.endScale = glm::vec3(1.f);
    auto* node = button.GetAlive();
    auto* target = node ? dynamic_cast<engine::RectTransform*>(&node->transform()) : nullptr;
    // Chosen when Setup found a HUD button that is still alive. Pre-props, and props without such
    // a button, take the other branch.
    if (node && target) {
      p.endPos = ScreenPointOf(target);
      p.onArrive = PlayGetProp;
      const FlyHandle h = GameUtil::ShowFly(p);
      while (h.RemainCount() > 0) co_yield engine::NextFrame{};
      // Looked up again because the HUD may have been destroyed during the frames waited above;
      // `node` could dangle by now.
      if (UICommonGamePropNode* n = button.GetAlive()) n->Refresh(false);
    } else {
      // Sent in a pair around the wait. Without a play button both go out in the same frame.
      GameEvents::Send(GameEvents::OnPauseMainLoop{true});
      if (engine::RectTransform* play = HomePlayButton()) {
        p.endPos = ScreenPointOf(play);
        p.onArrive = [] {
          ZEventSystem::DispatchEvent(GameEventIds::OnLevelBtnShake);
          PlayGetProp();
        };
        const FlyHandle h = GameUtil::ShowFly(p);
        while (h.RemainCount() > 0) co_yield engine::NextFrame{};
      }
      GameEvents::Send(GameEvents::OnPauseMainLoop{false});
    }
  }
  // Cleared before the callback, which therefore already sees flying() as false.
  if (UIUnlockPropView* v = view.GetAlive()) v->SetFlying(false);
  if (callback) callback();
}

}  // namespace

std::vector<const char*> UIUnlockPropViewBinder::Paths() {
  return {kBg, kMain, kTitle, kClose, kProp, kPropImg, kPropCount, kDesc, kContinue, kContinueText, kFestival};
}

UICommonGamePropNode* UIUnlockPropView::hudButton() const { return button_.GetAlive(); }

void UIUnlockPropView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  engine::Ref<UIUnlockPropView> self(this);
  // Captures a weak reference, not `this`, so a tap that arrives after the view is destroyed does
  // nothing. The opener's callback is not called here; it follows from OnClose.
  auto close = [self](bool feedback) {
    if (!self.GetAlive()) return;
    if (feedback) GameUtil::PlayButtonClick();
    UIMgr::Instance().CloseView(ViewIds::UnlockProp);
  };
  if (engine::GameObject* bg = bg_close_go()) ZEventListener::Get(bg)->OnClick = [close] { close(false); };
  if (engine::GameObject* c = close_btn()) ZEventListener::Get(c)->OnClick = [close] { close(true); };
  if (engine::GameObject* c = continue_btn()) ZEventListener::Get(c)->OnClick = [close] { close(true); };
  GameUtil::AdjustPopupPanel(festval_rect());
}

void UIUnlockPropView::OnRefresh() { LanguageMgr::Instance().SetText(continue_tmpu(), "ChestClaimBtn"); }

void UIUnlockPropView::Setup(ItemId item, int count, std::function<void()> callback) {
  item_ = item;
  count_ = count;
  callback_ = std::move(callback);
  if (engine::UIImage* img = prop_img()) img->SetSprite(GameUtil::GetItemIconSprite(item));
  // A count of 3 reads "X3".
  if (engine::RichText* t = prop_count_tmpu()) t->SetText(engine::FormatComposite("X{0}", engine::Args{count}));
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), GameUtil::GetPropNameKey(item));
  lang.SetText(desc_tmpu(), GameUtil::GetPropDescKey(item));
  // Drops the button of an earlier Setup; otherwise a pre-prop shown next would fly to the old
  // prop's button.
  button_.Reset();
  if (UIUtil::IsProp(item))
    if (auto* hud = UIMgr::HasInstance() ? UIMgr::Instance().GetView<UIGameView>(ViewIds::Game) : nullptr)
      if (UICommonGamePropNode* node = hud->GetPropNode(item)) {
        button_ = engine::Ref<UICommonGamePropNode>(node);
        node->Refresh(true);  // locked until the icons land
      }
}

void UIUnlockPropView::OnTick() {
  // The HUD refreshes its buttons when the level starts, right after this popup opened: the
  // button keeps reading locked until the icons land.
  if (UICommonGamePropNode* node = button_.GetAlive())
    if (node->IsUnlocked()) node->Refresh(true);
}

engine::Routine UIUnlockPropView::OpenAnimation() {
  return main_rect() ? GameUtil::PlayOpenAnimation(main_rect()) : UIViewBase::OpenAnimation();
}

engine::Routine UIUnlockPropView::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

void UIUnlockPropView::OnClose() {
  // Start point and scale are measured now, while the icon still exists, since the flight may
  // outlive it.
  engine::UIImage* img = prop_img();
  engine::RectTransform* imgRect = img ? dynamic_cast<engine::RectTransform*>(&img->transform()) : nullptr;
  const glm::vec2 start = ScreenPointOf(imgRect);
  const glm::vec3 scale = imgRect ? imgRect->localScale() : glm::vec3(1.f);
  flying_ = true;
  std::function<void()> callback = std::move(callback_);
  // A moved-from std::function has an unspecified value; clearing it ensures that another close
  // cannot run the callback twice.
  callback_ = nullptr;
  FrameTask::Start(UnlockFlight(engine::Ref<UIUnlockPropView>(this), item_, count_, start, scale, button_, std::move(callback)),
                   true);
}

void UnlockPropViewController::OnParams(const Params& params) {
  // onClosed is optional; when absent it becomes an empty function, which UnlockFlight tests
  // before calling.
  if (UIUnlockPropView* v = view()) v->Setup(params.item, params.count, params.onClosed.value_or(nullptr));
}

void RegisterUnlockPropView(ComponentRegistry& registry) {
  // The check lets this run more than once without registering the component again.
  if (!registry.Has("UIUnlockPropView")) registry.Register<UIUnlockPropView>("UIUnlockPropView");
  ViewRegistry::Register<UnlockPropViewController>(ViewIds::UnlockProp);
}
