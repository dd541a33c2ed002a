/*
 * Turns one racer's data into the sprites, texts and portrait of a leaderboard row that is reused
 * for many racers. InitRow must run once before the first FillRow, since it binds the children and
 * creates the portrait that FillRow writes to. FillRow sets both sides of each either-or pair,
 * badge or number and plain or gold name, so nothing of the previous racer stays visible.
 */
#include "src/events/races/RaceRankRow.h"

#include "engine/text/EscapeText.h"
#include "src/core/ui/GoldName.h"
#include "src/core/ui/UIUtil.h"
#include "src/events/races/RaceViewSupport.h"
#include "src/player/gameutil/GameUtilItems.h"

void UIRaceRankNodeBase::SetMaskable(bool maskable) {
  // The flag marks the search as done even when it found nothing. A graphic added to the row after
  // the first call is not switched.
  if (!graphicsFound_) {
    graphicsFound_ = true;
    for (engine::MaskableGraphic* g : gameObject()->GetComponentsInChildren<engine::MaskableGraphic>(true))
      graphics_.emplace_back(g);
  }
  for (const engine::Ref<engine::MaskableGraphic>& g : graphics_)
    if (engine::MaskableGraphic* alive = g.GetAlive()) UIUtil::SetMaskable(alive, maskable);
}

namespace {

// Names up to this many glyphs fit the mesh a row's name label is built with at first.
constexpr size_t kNameRoom = 32;

void ReserveNameMesh(engine::TextGraphic* label) {
  if (!label) return;
  label->SetText(std::string(kNameRoom, 'W'));
  // Asking for the mesh while the 32 letters are set makes the label build it at that size; the
  // text is emptied only afterwards.
  label->GetMesh();
  label->SetText(std::string());
}

}  // namespace

void UIRaceRankNodeBase::PrepareName(const std::string& name) {
  if (engine::Text* t = name_txt()) t->PrepareGlyphs(name);
  if (engine::RichText* t = gold_name_txt()) t->PrepareGlyphs(name);
}

void UIRaceRankNodeBase::InitRow() {
  binder_.SetRoot(gameObject());
  ReserveNameMesh(name_txt());
  ReserveNameMesh(gold_name_txt());
  if (IPortraitWidget* head = IPortraitWidget::Create(portrait_rect())) {
    head->Init(false, false);
    portrait_ = head;
    if (auto* c = dynamic_cast<engine::Component*>(head)) {
      portraitObject_ = c->gameObject()->ref();
      if (engine::RectTransform* r = racesui::RectOf(c->gameObject())) r->SetLocalScale(glm::vec3(0.6f));
    }
  }
}

void UIRaceRankNodeBase::FillRow(int place, int portraitId, int frameId, const std::string& name, bool gold, bool own,
                                 engine::UIImage* plate, int nameRgb) {
  racesui::SetSprite(bg_img(), own ? SelfBg : NormalBg);
  racesui::SetSprite(plate, own ? SelfStarBg : NormalStarBg);
  // portrait_ is a plain pointer, so the reference to its object tells whether it may still be
  // used.
  if (portrait_ && portraitObject_.GetAlive()) {
    portrait_->SetPortrait(portraitId);
    portrait_->SetFrame(frameId, gold);
  }
  // With three badge sprites, places 1 to 3 use indexes 0 to 2, while place 4 and place 0 (index
  // -1) fall back to the number.
  const bool badge = place - 1 >= 0 && place - 1 < static_cast<int>(RankImgs.size());
  if (engine::UIImage* img = rank_img()) {
    racesui::SetSprite(img, badge ? RankImgs[place - 1] : std::string(), true);
    img->gameObject()->SetActive(badge);
  }
  if (engine::RichText* t = rank_tmpu()) {
    t->SetText(std::to_string(place));
    t->gameObject()->SetActive(!badge);
  }
  if (engine::Text* t = name_txt()) {
    t->SetColor(GameUtil::ColorFromRgb(nameRgb));
    t->SetText(name);
    t->gameObject()->SetActive(!gold);
  }
  if (engine::RichText* t = gold_name_txt()) {
    // Shown first: the gold effect takes its label when it first wakes, and a label of a row that
    // was never gold before has not woken yet.
    t->gameObject()->SetActive(gold);
    if (auto* g = t->gameObject()->GetComponent<GoldName>()) g->SetText(engine::EscapeRichTextScratch(name));
    else t->SetText(engine::EscapeRichTextScratch(name));
  }
}
