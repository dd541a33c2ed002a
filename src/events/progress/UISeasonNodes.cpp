/*
 * Fills and updates the template-made pieces of the season track: awards, row backgrounds, the
 * border and the stage rows. Setup binds a piece's children, makes its nested pieces and keeps
 * references to them, which later calls test before use. A row is built with Setup, given its
 * content by SetStage and its look by SetState. SetStage must come before SetState, because the
 * badge text drawn by SetReached uses the index stored there.
 */
#include "src/events/progress/UISeasonNodes.h"

#include <fmt/format.h>

#include "engine/tween/TweenTargets.h"
#include "src/core/Log.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_COMMON_SHAKE_LOCK_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_SEASON_AWARD.h"
#include "src/core/res/names/PrefabName/UI_SEASON_GAP.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_1.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_2.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_3.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_4.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_5.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_6.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PRIVILEGE.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/events/progress/ProgressWidgets.h"
#include "src/levels/GameConst.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/timed/InfiniteItemTimer.h"

// ---- award

std::string UISeasonAward::AmountText(const SeasonAward& award, bool* centred) {
  // Privileges and boxes carry no amount, so they return an empty text with centred left at true.
  // Timed items show their configured amount text and coins a bare number, both centred; other
  // items get a prefix, so a count of 3 reads x3 and sits bottom right. Pass null for centred when
  // just the text is needed.
  if (centred) *centred = true;
  if (award.Kind != SeasonAwardKind::Prop) return {};
  if (InfiniteItemTimer::IsTimedItem(award.Item)) return levels::PropConfig(award.Item, award.Count).GetAmountText();
  if (award.Item == ItemId::Coin) return std::to_string(award.Count);
  if (centred) *centred = false;
  return fmt::format("x{}", award.Count);
}

// The sprite is chosen by kind first, and whether the icon is visible is decided at the end from
// what was found. An award without a picture therefore hides the icon instead of leaving the last
// award's picture, which matters because the season view reuses these objects for its floating
// icons.
void UISeasonAward::Show(const SeasonAward& award) {
  engine::UIImage* icon = icon_img();
  engine::RichText* count = count_tmpu();
  ResMgr* res = ResMgr::InstanceIfAlive();
  bool centred = true;
  const std::string text = AmountText(award, &centred);
  switch (award.Kind) {
    case SeasonAwardKind::Privilege:
      if (icon) icon->SetSprite(res ? res->GetSprite(SpriteNames::UI_ICON_COMMON_PRIVILEGE) : nullptr);
      break;
    case SeasonAwardKind::Prop:
      if (icon) icon->SetSprite(GameUtil::GetItemIconSprite(award.Item));
      break;
    case SeasonAwardKind::Box: {
      static constexpr SpriteName kBoxes[] = {SpriteNames::UI_ICON_COMMON_BOX_1, SpriteNames::UI_ICON_COMMON_BOX_2,
                                              SpriteNames::UI_ICON_COMMON_BOX_3, SpriteNames::UI_ICON_COMMON_BOX_4,
                                              SpriteNames::UI_ICON_COMMON_BOX_5, SpriteNames::UI_ICON_COMMON_BOX_6};
      // Box ids start at 1 while the array starts at 0: id 1 reads kBoxes[0] and id 6 reads
      // kBoxes[5]. Other ids get no sprite, which keeps the index in range.
      const bool known = award.BoxId >= 1 && award.BoxId <= 6;
      if (icon) icon->SetSprite(known && res ? res->GetSprite(kBoxes[award.BoxId - 1]) : nullptr);
      break;
    }
  }
  if (count) {
    count->SetText(text);
    count->SetAlignment(centred ? engine::TextAlignment::LowerCenter : engine::TextAlignment::LowerRight);
  }
  // Has to follow the switch, since it reads the sprite just set. The native size is taken again
  // with each picture, as the pictures may differ in size.
  if (icon) {
    icon->gameObject()->SetActive(icon->sprite() != nullptr);
    if (icon->sprite()) icon->SetNativeSize();
  }
}

// ---- gap, background, border

void UISeasonGap::Setup(float width) {
  // Keeps the template's height and splits the width evenly: 1080 gives two halves of 540.
  Bind();
  engine::RectTransform* r = rect();
  if (!r) return;
  const float h = r->sizeDelta().y;
  r->SetSizeDelta({width, h});
  for (engine::RectTransform* half : {left_gap_rect(), right_gap_rect()})
    if (half) half->SetSizeDelta({width / 2.f, h});
}

// Each gap becomes a child of its marker and lies at anchored position zero on it. A gap that
// cannot be made leaves an empty reference, which ShowGaps passes over.
void UISeasonBgNode::Setup(float width) {
  Bind();
  auto make = [width](engine::RectTransform* parent) {
    UISeasonGap* gap = ProgressWidgets::Make<UISeasonGap>(PrefabNames::UI_SEASON_GAP, parent);
    if (!gap) return engine::Ref<UISeasonGap>();
    gap->Setup(width);
    if (engine::RectTransform* r = gap->rect()) r->SetAnchoredPosition({0.f, 0.f});
    return gap->ref<UISeasonGap>();
  };
  top_ = make(top_rect());
  bottom_ = make(bottom_rect());
}

void UISeasonBgNode::ShowGaps(bool top, bool bottom) {
  if (UISeasonGap* g = top_.GetAlive()) g->gameObject()->SetActive(top);
  if (UISeasonGap* g = bottom_.GetAlive()) g->gameObject()->SetActive(bottom);
}

void UISeasonBorderNode::SetWidth(float width) {
  if (engine::RectTransform* r = rect()) r->SetSizeDelta({width, r->sizeDelta().y});
}

void UISeasonBorderNode::ShowParts(bool top, bool bottom) {
  if (engine::UIImage* t = top_pro()) t->gameObject()->SetActive(top);
  if (engine::UIImage* b = bottom_pro()) b->gameObject()->SetActive(bottom);
}

// Both frame parts share one fill amount, so 0 makes the frame vanish and 1 draws it whole. The
// season view hides its border this way.
void UISeasonBorderNode::SetFill(float fill) {
  for (engine::UIImage* part : {top_pro(), bottom_pro()})
    if (part) part->SetFillAmount(fill);
}

// Runs from the fixed start value whatever the current fill is. The setter checks its reference on
// each step and the tween is linked to the object, so a border destroyed meanwhile is not touched.
engine::TweenPtr UISeasonBorderNode::Fade(bool show, float duration) {
  engine::Ref<UISeasonBorderNode> self = ref<UISeasonBorderNode>();
  engine::FloatTween t = engine::FloatFromTo(show ? 0.f : 1.f, show ? 1.f : 0.f, duration, [self](float v) {
    if (UISeasonBorderNode* b = self.GetAlive()) b->SetFill(v);
  });
  t->SetEase(engine::Ease::InOutSine);
  engine::LinkTo(t.get(), gameObject());
  return t;
}

// ---- stage row

void UISeasonNode::Setup(engine::ScrollRect* scroll, engine::Canvas*) {
  Bind();
  // These objects take clicks of their own, so their listeners pass drags on; the track can then
  // be scrolled from an award or a button too.
  for (engine::GameObject* go : {free_award_go(), pay_award_go(), free_claim_btn(), pay_claim_btn(), stage_normal_img() ? stage_normal_img()->gameObject() : nullptr})
    if (go && scroll) GameUtil::ForwardDragToScroll(ZEventListener::Get(go), scroll);
  auto award = [](engine::RectTransform* parent) {
    UISeasonAward* a = ProgressWidgets::Make<UISeasonAward>(PrefabNames::UI_SEASON_AWARD, parent);
    if (!a) return engine::Ref<UISeasonAward>();
    a->Bind();
    if (engine::RectTransform* r = a->rect()) r->SetAnchoredPosition({0.f, 0.f});
    return a->ref<UISeasonAward>();
  };
  free_ = award(free_award_pos_rect());
  pay_ = award(pay_award_pos_rect());
  if (UICommonShakeLockWidget* lock =
          ProgressWidgets::Make<UICommonShakeLockWidget>(PrefabNames::UI_COMMON_SHAKE_LOCK_WIDGET, pay_lock_pos_rect())) {
    lock->Bind();
    lock_ = lock->ref<UICommonShakeLockWidget>();
  }
  // The line fills from the top down, towards the next stage.
  if (engine::UIImage* pro = season_node_pro()) pro->SetFillOrigin(1);
}

void UISeasonNode::Localize() {
  LanguageMgr::Instance().SetText(free_claim_tmpu(), "SeasonClaimBtn");
  LanguageMgr::Instance().SetText(pay_claim_tmpu(), "SeasonClaimBtn");
  // Both claimed marks hold a text of the same name, so it is looked up under each mark's own
  // path.
  for (const char* mark : {kFreeDone, kPayDone})
    LanguageMgr::Instance().SetText(binder_.Get<engine::RichText>(std::string(mark) + "/claimed_tmpu"), "SeasonAwardClaimed");
}

// The first row shows a star in place of its number. SetReached later rewrites the number without
// switching it on, so the star keeps its place.
void UISeasonNode::SetStage(int index, bool first, const SeasonStageConfig& row) {
  index_ = index;
  if (engine::RichText* t = stage_tmpu()) {
    t->SetText(std::to_string(index));
    t->gameObject()->SetActive(!first);
  }
  if (engine::GameObject* star = star_go()) star->SetActive(first);
  if (UISeasonAward* a = free_.GetAlive()) a->Show(row.FreeAward);
  if (UISeasonAward* a = pay_.GetAlive()) a->Show(row.PaidAward);
}

// States 0 and -1 look the same here: empty line, locked badge. A free claim needs a reached,
// unclaimed stage, and a paid one needs the pass as well. With state 1, the free award claimed and
// no pass, the row shows the free mark and the lock but no claim button.
void UISeasonNode::SetState(int state, bool freeClaimed, bool paidClaimed, bool passBought) {
  const bool reached = state > 0;
  if (engine::UIImage* pro = season_node_pro()) pro->SetFillAmount(reached ? 1.f : 0.f);
  SetReached(reached);
  if (engine::GameObject* b = free_claim_btn()) b->SetActive(reached && !freeClaimed);
  if (engine::GameObject* m = free_complete_go()) m->SetActive(freeClaimed);
  if (UICommonShakeLockWidget* lock = lock_.GetAlive()) lock->gameObject()->SetActive(!passBought);
  if (engine::GameObject* b = pay_claim_btn()) b->SetActive(passBought && reached && !paidClaimed);
  if (engine::GameObject* m = pay_complete_go()) m->SetActive(paidClaimed);
}

// Kept apart from SetState so that the catch-up can switch a badge while its line is still
// filling. The number's font has to change together with the badge sprite.
void UISeasonNode::SetReached(bool reached) {
  reached_ = reached;
  if (engine::UIImage* badge = stage_normal_img())
    if (ResMgr* res = ResMgr::InstanceIfAlive()) badge->SetSprite(res->GetSpriteByName(reached ? UnlockStageBg : LockStageBg));
  if (engine::RichText* t = stage_tmpu())
    LanguageMgr::Instance().SetRawText(
        t, UIUtil::FontTag(std::to_string(index_), reached ? "font_en SDF - green - outline" : "font_en SDF - blue - outline"), 0, false);
}

void RegisterSeasonNodes(ComponentRegistry& registry) {
  registry.Register<UISeasonAward>("UISeasonAward");
  registry.Register<UISeasonGap>("UISeasonGap");
  registry.Register<UISeasonBgNode>("UISeasonBgNode");
  registry.Register<UISeasonBorderNode>("UISeasonBorderNode");
  registry.Register<UISeasonNode>("UISeasonNode").Field("LockStageBg", &UISeasonNode::LockStageBg).Field("UnlockStageBg", &UISeasonNode::UnlockStageBg);
}
