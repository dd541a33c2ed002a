/*
 * Fills one row of a team ranking from plain values. Bind looks up the row's children and builds
 * the badge, Localize puts in the caption texts, and SetData writes the rest, so Bind has to run
 * first. The player's own team differs only in sprites and colours.
 */
#include "src/teams/UIMainTeamRankNode.h"

#include "engine/text/EscapeText.h"
#include "engine/text/RichText.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/teams/TeamBadgeViews.h"

namespace {
const engine::Color& NameColor(bool mine) {
  static const engine::Color other = GameUtil::ColorFromRgb(0x7D401D), own = GameUtil::ColorFromRgb(0x5F5818);
  return mine ? own : other;
}
const engine::Color& CaptionColor(bool mine) {
  static const engine::Color other = GameUtil::ColorFromRgb(0xA7714B), own = GameUtil::ColorFromRgb(0x799421);
  return mine ? own : other;
}
// Gives null for an empty name or when the resource manager is gone; SetData takes a null medal as
// the sign to show the number instead.
std::shared_ptr<engine::Sprite> SpriteOf(const std::string& name) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  return res && !name.empty() ? res->GetSpriteByName(name) : nullptr;
}
}  // namespace

void UIMainTeamRankNode::Bind() {
  BindRoot();
  // The child lookups go through the root set just above, so no accessor may be used before
  // BindRoot.
  if (engine::RectTransform* slot = logo_rect())
    if (UICommonTeamBadge* b = UICommonTeamBadge::Create(slot->gameObject())) {
      if (auto* r = dynamic_cast<engine::RectTransform*>(&b->transform())) r->SetAnchoredPosition({0.f, 0.f});
      b->SetMaskable(true);
      badge_ = engine::Ref<engine::Component>(b);
    }
}

// Null when Bind made no badge or the badge has since been destroyed, so callers test the result.
UICommonTeamBadge* UIMainTeamRankNode::badge() const { return dynamic_cast<UICommonTeamBadge*>(badge_.GetAlive()); }

void UIMainTeamRankNode::Localize() {
  LanguageMgr::Instance().SetText(score_desc_tmpu(), "MainTeamRankNodeScore");
  LanguageMgr::Instance().SetText(capacity_desc_tmpu(), "TeamCapacityDesc");
}

void UIMainTeamRankNode::SetData(int rank, const std::string& name, const std::string& logo, int curMember, int maxMember,
                                 int score, bool myTeam) {
  if (engine::UIImage* bg = bg_img()) bg->SetSprite(SpriteOf(myTeam ? SelfBg : NormalBg));
  if (UICommonTeamBadge* b = badge()) b->SetBadge(logo);
  std::shared_ptr<engine::Sprite> medal;
  // Ranks start at 1 and the vector at 0: with three names, rank 3 takes RankImgs[2], while ranks
  // 0 and 4 get no medal.
  if (rank >= 1 && rank <= static_cast<int>(RankImgs.size())) medal = SpriteOf(RankImgs[static_cast<size_t>(rank - 1)]);
  if (engine::UIImage* img = rank_img()) {
    img->SetSprite(medal);
    img->gameObject()->SetActive(medal != nullptr);
  }
  if (engine::RichText* t = rank_tmpu()) {
    t->SetText(std::to_string(rank));
    // The number shows exactly when the medal does not, so a medal name that yields no sprite
    // still leaves the rank readable.
    t->gameObject()->SetActive(medal == nullptr);
  }
  if (engine::RichText* t = name_txt()) {
    // A team name is the backend's text: shown as typed, never read as markup.
    t->SetText(engine::EscapeRichTextScratch(name));
    t->SetColor(NameColor(myTeam));
  }
  if (engine::UIImage* img = capacity_img()) img->SetSprite(SpriteOf(myTeam ? SelfStarBg : NormalStarBg));
  if (engine::RichText* t = capacity_desc_tmpu()) t->SetColor(CaptionColor(myTeam));
  if (engine::RichText* t = capacity_tmpu()) t->SetText(std::to_string(curMember) + "/" + std::to_string(maxMember));
  if (engine::RichText* t = score_desc_tmpu()) t->SetColor(CaptionColor(myTeam));
  if (engine::RichText* t = score_tmpu()) t->SetText(std::to_string(score));
}

void RegisterTeamRankNode(ComponentRegistry& registry) {
  registry.Register<UIMainTeamRankNode>("UIMainTeamRankNode")
      .Field("NormalBg", &UIMainTeamRankNode::NormalBg)
      .Field("SelfBg", &UIMainTeamRankNode::SelfBg)
      .Field("NormalStarBg", &UIMainTeamRankNode::NormalStarBg)
      .Field("SelfStarBg", &UIMainTeamRankNode::SelfStarBg)
      .Field("RankImgs", &UIMainTeamRankNode::RankImgs);
}
