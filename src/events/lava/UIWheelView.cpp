/*
 * Runs the prize wheel popup: one spin is bought with coins or earned with a rewarded video. Both
 * routes meet in StartSpin, which draws the sector by weight, pays for it, and then plays a
 * routine that turns the wheel to the result already chosen. While spinning_ is set, further taps
 * and finished videos start nothing, and the buttons stay hidden until the award is shown. The
 * controller passes the end of a video to the view while the popup is visible. Sectors count from
 * 0 in the code and from 1 in the template paths.
 */
#include "src/events/lava/UIWheelView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/ids/view/Wheel.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_SPIN.h"
#include "src/core/res/names/PrefabName/UI_WHEEL_AWARD_NODE.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/GameConst.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

void SetShown(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

// The clamp matters to Spin: the last accelerating frame can push speed past top, and the result
// must still stay between a and b.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

}  // namespace

// ---------------------------------------------------------------- award node

void UIWheeAwardNode::SetAward(const PropConfig& award) {
  if (engine::UIImage* icon = Bind<engine::UIImage>(kIcon)) {
    icon->SetSprite(GameUtil::GetItemIconSprite(award.Type));
    // Takes its size from the sprite, so it has to follow SetSprite.
    icon->SetNativeSize();
  }
  const std::string amount = levels::PropConfig(award.Type, award.Count).GetAmountText();
  // Timed items show their amount text as it is; the others get a prefix, so an amount of "5"
  // reads "x5".
  const bool timed = award.Type == ItemId::InfinityLife || award.Type == ItemId::InfinityPreProp1 ||
                     award.Type == ItemId::InfinityPreProp2 || award.Type == ItemId::InfinityPreProp3;
  LanguageMgr::Instance().SetRawText(Bind<engine::RichText>(kCount), timed ? amount : "x" + amount);
}

// ---------------------------------------------------------------- binder

std::string UIWheelViewBinder::LightPath(int i) {
  const std::string k = std::to_string(i);
  return "main_rect/lights/light_" + k + "/light_" + k + "_img";
}

// i counts from 1, so sector 0 sits under award_1.
std::string UIWheelViewBinder::AwardPath(int i) {
  const std::string k = std::to_string(i);
  return "main_rect/wheel_rect/award_" + k + "/award_" + k + "_pos_rect";
}

std::vector<std::string> UIWheelViewBinder::Paths() {
  std::vector<std::string> out = {kMain,  kWheel,  kBuy,  kBuyIcon,  kPriceText, kAdRect,
                                  kAdBtn, kAdText, kAdCd, kAdCdText, kTitle,     kClose};
  for (int i = 1; i <= kSectors; ++i) {
    out.push_back(LightPath(i));
    out.push_back(AwardPath(i));
  }
  return out;
}

// ---------------------------------------------------------------- view

int UIWheelView::PickSector(int r) {
  const auto& weights = levels::GameConst::WheelWeights();
  for (int i = 0; i < kSectors; ++i) {
    r -= weights[static_cast<size_t>(i)];
    if (r <= 0) return i;
  }
  return 0;
}

int UIWheelView::PickSector() {
  int sum = 0;
  for (int w : levels::GameConst::WheelWeights()) sum += w;
  return PickSector(engine::Random::Range(0, sum));
}

void UIWheelView::OnInit() {
  for (const std::string& p : Paths()) BindObject(p);
  // Keeps the template position, because OnOpen moves the button to the middle when there is no
  // video and must be able to put it back.
  if (engine::RectTransform* buy = Rect(kBuy)) buyPos_ = buy->anchoredPosition();
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_WHEEL_AWARD_NODE) : nullptr;
  if (!tpl) Log::Error("UIWheelView: no sector template UI_WHEEL_AWARD_NODE");
  const auto& awards = levels::GameConst::WheelRewards();
  for (int i = 0; i < kSectors; ++i) {
    engine::RectTransform* pos = Rect(AwardPath(i + 1));
    engine::GameObject* go = tpl && pos ? tpl->Instantiate(pos->gameObject()) : nullptr;
    UIWheeAwardNode* node = go ? go->GetComponent<UIWheeAwardNode>() : nullptr;
    if (auto* r = go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr) r->SetAnchoredPosition({0.f, 0.f});
    if (node) node->SetAward(PropConfig(awards[static_cast<size_t>(i)].Type, awards[static_cast<size_t>(i)].Count));
    // Added even when null, so that an index in nodes_ stays equal to the sector number.
    nodes_.emplace_back(node);
    lights_[static_cast<size_t>(i)] = engine::Ref<engine::UIImage>(Bind<engine::UIImage>(LightPath(i + 1)));
  }
  ApplyLights();
  SetPrice(kPrice);
  // The click handlers hold a Ref and look the view up at each tap, so a tap after the view is
  // gone does nothing.
  engine::Ref<UIWheelView> self(this);
  auto click = [&](const char* path, void (UIWheelView::*fn)()) {
    if (engine::GameObject* go = BindObject(path))
      ZEventListener::Get(go)->OnClick = [self, fn] {
        if (UIWheelView* v = self.GetAlive()) (v->*fn)();
      };
  };
  click(kBuy, &UIWheelView::OnCoinSpin);
  click(kClose, &UIWheelView::OnCloseButton);
  click(kAdBtn, &UIWheelView::OnAdSpin);
}

// Centres the icon and the price as one group around x = 0, with a gap of 10 between them. The
// text must be set before it is measured. For an icon 60 wide and a text 100 wide, left is -85,
// the icon goes to -55 and the text to 35. This arithmetic takes both positions as centres, so it
// relies on centred pivots.
void UIWheelView::SetPrice(int price) {
  engine::RichText* text = Text(kPriceText);
  engine::RectTransform* icon = Rect(kBuyIcon);
  if (!text || !icon) return;
  LanguageMgr::Instance().SetRawText(text, std::to_string(price));
  auto* pr = dynamic_cast<engine::RectTransform*>(&text->transform());
  if (!pr) return;
  const glm::vec2 pref{text->preferredWidth(), text->preferredHeight()};
  pr->SetSizeDelta(pref);
  const float w = icon->sizeDelta().x * icon->localScale().x, p = pref.x;
  const float left = -(w + 10.f + p) / 2.f;
  icon->SetAnchoredPosition({left + w / 2.f, icon->anchoredPosition().y});
  pr->SetAnchoredPosition({left + w + 10.f + p / 2.f, pr->anchoredPosition().y});
}

void UIWheelView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Text(kTitle), "WheelTittle");
  lang.SetText(Text(kAdText), "WheelAdBtn");
}

void UIWheelView::OnOpen() {
  // Asked once per opening; ShowControls reuses the answer, so the video part does not appear
  // halfway through a visit.
  adReady_ = SDKInterface::IsRewardedReady(kPlacement);
  if (adReady_) SDKInterface::TrackTA("ad_show_button", [](TaProperties& p) { p.Add("view_reason", kPlacement); });
  SetShown(Rect(kAdRect), adReady_);
  if (engine::RectTransform* buy = Rect(kBuy)) buy->SetAnchoredPosition(adReady_ ? buyPos_ : glm::vec2(0.f, buyPos_.y));
  lastAdRefresh_ = -1000.f;
  RefreshAdButton();
  // Reopened during a spin: the controls come back with its award.
  if (spinning_) ShowControls(false);
}

engine::Routine UIWheelView::OpenAnimation() { co_yield GameUtil::PlayOpenAnimation(Rect(kMain)); }
engine::Routine UIWheelView::CloseAnimation() { co_yield GameUtil::PlayCloseAnimation(Rect(kMain)); }

void UIWheelView::OnTick() {
  BlinkLights();
  if (engine::Time::time() - lastAdRefresh_ >= 1.f) RefreshAdButton();
}

void UIWheelView::ApplyLights() {
  // Lights alternate: with blinkPhase_ true the odd indexes are lit (light_2, light_4 and so on),
  // with false the others.
  for (int i = 0; i < kSectors; ++i)
    if (engine::UIImage* l = lights_[static_cast<size_t>(i)].GetAlive()) l->gameObject()->SetActive((i % 2 == 1) == blinkPhase_);
}

void UIWheelView::BlinkLights() {
  const float now = engine::Time::time();
  // Spin changes blinkInterval_ as the wheel speeds up and slows down, so the pace of the lights
  // follows the wheel.
  if (now - lastFlip_ < blinkInterval_) return;
  blinkPhase_ = !blinkPhase_;
  ApplyLights();
  lastFlip_ = now;
}

// Swaps the video button for a countdown until the stored UTC end time passes. OnTick repeats this
// once a second, which brings the button back without reopening the popup.
void UIWheelView::RefreshAdButton() {
  lastAdRefresh_ = engine::Time::time();
  const engine::DateTime end = PDS::GetDateTime(K::WheelAdTime, true);
  const engine::DateTime now = engine::Time::UtcNow();
  const bool cooling = now < end;
  SetShown(Rect(kAdBtn), !cooling);
  SetShown(Rect(kAdCd), cooling);
  if (cooling) GameUtil::SetCountdownText(Text(kAdCdText), std::chrono::duration<float>(end - now).count());
}

void UIWheelView::ShowControls(bool on) {
  SetShown(Rect(kBuy), on);
  SetShown(Rect(kClose), on);
  if (adReady_) SetShown(Rect(kAdRect), on);
}

void UIWheelView::OnCoinSpin() {
  GameUtil::PlayButtonClick();
  if (spinning_) return;
  if (UserDataMgr::GetItemCount(ItemId::Coin) >= kPrice) StartSpin(true);
  else UIMgr::Instance().OpenView<UIViews::Shop>();
}

// Starts the video but no spin; the spin comes from OnRewardedDone when the controller reports
// that the video is over.
void UIWheelView::OnAdSpin() {
  GameUtil::PlayButtonClick();
  if (spinning_) return;
  SDKInterface::PlayRewardedVideo(kPlacement);
}

void UIWheelView::OnCloseButton() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().CloseView(ViewIds::Wheel);
}

void UIWheelView::OnRewardedDone(const std::string& placement) {
  if (placement != kPlacement) return;
  if (spinning_) {
    Log::Info("UIWheelView: a video ended during a spin, no second spin");
    return;
  }
  // StartSpin goes first because it stores the new cooldown end, which RefreshAdButton then reads
  // to show the countdown.
  StartSpin(false);
  RefreshAdButton();
}

// sector indexes the same reward list that OnInit used to fill the wheel, so the prize paid is the
// one drawn at that sector.
PropConfig UIWheelView::PaySpin(int sector, bool withCoins) {
  const auto& a = levels::GameConst::WheelRewards()[static_cast<size_t>(sector)];
  const PropConfig award(a.Type, a.Count);
  // The price (or the video's cooldown) and the award are one write; the spin only shows it, and
  // the award's count shows once the wheel stops.
  RewardGrant::Pay("wheel", {award}, ItemChangeReason::Wheel, [withCoins] {
    if (withCoins) UserDataMgr::AddItem(ItemId::Coin, -kPrice, ItemChangeReason::Wheel);
    else PDS::SetDateTime(K::WheelAdTime, engine::Time::UtcNow() + std::chrono::seconds(kAdCooldownSeconds));
  }, {.noEvent = true});
  return award;
}

void UIWheelView::StartSpin(bool withCoins) {
  const int sector = PickSector();
  // Payment comes before the animation, so closing the popup in the middle of a spin does not cost
  // the player the award.
  const PropConfig award = PaySpin(sector, withCoins);
  spinning_ = true;
  spin_ = FrameTask::Start(SpinAndGrant(sector, award), false);
}

// Keeps angle_ in [0, 360), which Spin needs to work out its stopping distance. fmod keeps the
// sign, hence the correction: from 10, a turn of -30 gives -20, stored as 340.
void UIWheelView::Rotate(float degrees) {
  angle_ = std::fmod(angle_ + degrees, 360.f);
  if (angle_ < 0.f) angle_ += 360.f;
  if (engine::RectTransform* wheel = Rect(kWheel)) wheel->SetLocalEulerAngles({0.f, 0.f, angle_});
}

engine::Routine UIWheelView::SpinAndGrant(int sector, PropConfig award) {
  engine::Ref<UIWheelView> self(this);
  ShowControls(false);
  lastSector_ = sector;
  co_yield Spin(sector);
  // The view may have gone during the spin, so what follows reaches it through v; the event and
  // the awards popup do not depend on it.
  UIWheelView* v = self.GetAlive();
  // Replaces the event that PaySpin held back with noEvent, and carries the item count as it is
  // now.
  GameEvents::Send(GameEvents::OnAddProp{award.Type, UserDataMgr::GetItemCount(award.Type)});
  if (UIMgr::HasInstance()) UIMgr::Instance().OpenView<UIViews::Awards>({std::vector<PropConfig>{award}});
  if (v) {
    v->ShowControls(true);
    v->spinning_ = false;
  }
}

engine::Routine UIWheelView::Spin(int sector) {
  engine::Ref<UIWheelView> self(this);
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_SPIN, 0.01f, 1.f);
  float speed = 0.f;
  const float top = engine::Random::Range(600.f, 800.f);
  auto step = [&](float by, float interval) {
    UIWheelView* v = self.GetAlive();
    if (!v) return false;
    // The wheel turns towards smaller angles, so the distance to the target below is measured
    // downwards.
    v->Rotate(-by);
    v->blinkInterval_ = interval;
    return true;
  };
  while (speed < top) {
    const float dt = engine::Time::deltaTime();
    speed += 1200.f * dt;
    if (!step(speed * dt, Lerp(0.7f, 0.1f, speed / top))) co_return;
    co_yield engine::NextFrame{};
  }
  for (float held = 0.f; held < 1.f;) {
    const float dt = engine::Time::deltaTime();
    if (!step(top * dt, 0.1f)) co_return;
    held += dt;
    co_yield engine::NextFrame{};
  }
  while (speed > 150.f) {
    const float dt = engine::Time::deltaTime();
    speed -= 200.f * dt;
    if (!step(speed * dt, Lerp(0.7f, 0.1f, speed / top))) co_return;
    co_yield engine::NextFrame{};
  }
  const float a = angle_, target = SectorAngle(sector);
  // Distance still to turn, above 0 and at most 360. From 90 to a target of 300 it is 150; a wheel
  // already on the target makes one more full turn, which also keeps the division below away from
  // zero.
  float remaining = a > target ? a - target : a - target + 360.f;
  // Constant braking that uses up the speed over the distance, v² / 2d: 150 degrees per second
  // over 150 degrees gives 75 per second squared, about two seconds.
  const float decel = speed * speed / (2.f * remaining);
  while (remaining > 0.f) {
    const float dt = engine::Time::deltaTime();
    // The floor of 10 keeps the wheel moving to the target when frame-by-frame braking would use
    // up the speed before the distance is covered.
    speed = std::max(10.f, speed - decel * dt);
    // The last step lands exactly on the sector.
    const float by = std::min(speed * dt, remaining);
    if (!step(by, Lerp(0.7f, 0.1f, speed / top))) co_return;
    remaining -= by;
    if (remaining > 0.f) co_yield engine::NextFrame{};
  }
  SoundMgr::Instance().StopSound(AudioNames::SOUND_SPIN);
}

// ---------------------------------------------------------------- controller

void WheelViewController::OnVisibleChanged(bool visible) {
  // Removed first in both cases, so a repeated visible call does not leave two handlers, which
  // would react twice to one video.
  ZEventSystem::Unregister(GameEventIds::OnVideoAdOver, this);
  if (!visible) return;
  GameEvents::On<GameEvents::OnVideoAdOver>(this, [this](const GameEvents::OnVideoAdOver& e) {
    if (UIWheelView* v = view()) v->OnRewardedDone(e.placement);
  });
}

void RegisterWheelView(ComponentRegistry& registry) {
  registry.Register<UIWheelView>("UIWheelView");
  registry.Register<UIWheeAwardNode>("UIWheeAwardNode");
  ViewRegistry::Register<WheelViewController>(ViewIds::Wheel);
}
