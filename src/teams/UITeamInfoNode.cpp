/*
 * Fills one row of the member list and can fill it again for another member. Bind comes first: it
 * gives the binder its root, which the widget lookups need, and hangs a portrait in its slot.
 * SetData then writes the row's content, switching both sides of each choice (badge or number,
 * plain or gold name), so nothing of the previous member is left showing. Localize writes the
 * fixed captions separately, so a language change needs no member data.
 */
#include "src/teams/UITeamInfoNode.h"

#include "engine/text/RichText.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_NODE.h"
#include "src/core/ui/GoldName.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/widgets/Portraits.h"

namespace {

struct RowColors {
  engine::Color name, caption, help;
};
// Both sets are built once, on first use, and live until the program ends, so the returned
// reference stays valid.
const RowColors& ColorsOf(bool self) {
  static const RowColors other{GameUtil::ColorFromRgb(0x592915), GameUtil::ColorFromRgb(0x7A675B),
                               GameUtil::ColorFromRgb(0x592A16)};
  static const RowColors own{GameUtil::ColorFromRgb(0x374C15), GameUtil::ColorFromRgb(0x6C8147),
                             GameUtil::ColorFromRgb(0x364B15)};
  return self ? own : other;
}

// Gives null for an empty name or when the resource manager is gone. SetData relies on that to
// fall back from a rank badge to the number.
std::shared_ptr<engine::Sprite> SpriteOf(const std::string& name) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  return res && !name.empty() ? res->GetSpriteByName(name) : nullptr;
}

void SetY(engine::RichText* label, float y) {
  if (!label) return;
  if (auto* r = dynamic_cast<engine::RectTransform*>(&label->transform())) r->SetAnchoredPosition({r->anchoredPosition().x, y});
}

}  // namespace

// The root is set before the first lookup. Without the template or the slot the row simply has no
// portrait, and SetData passes over it.
void UITeamInfoNode::Bind() {
  BindRoot();
  engine::RectTransform* pos = portrait_pos_rect();
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_PORTRAIT_NODE) : nullptr;
  if (engine::GameObject* go = tpl && pos ? tpl->Instantiate(pos->gameObject()) : nullptr) {
    portrait_ = go->ref();
    if (UIPortraitNode* p = portrait()) p->Init(false, false);
    if (auto* r = dynamic_cast<engine::RectTransform*>(&go->transform())) r->SetAnchoredPosition({0.f, 0.f});
  }
  name_txt();
  gold_name_txt();
}

// Looked up through the reference on each call, so a destroyed portrait gives null and not a stale
// pointer.
UIPortraitNode* UITeamInfoNode::portrait() const {
  engine::GameObject* go = portrait_.GetAlive();
  return go ? go->GetComponent<UIPortraitNode>() : nullptr;
}

void UITeamInfoNode::Localize() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(leader_tmpu(), "TeamInfoNodeLeaderDesc");
  lang.SetText(co_leader_tmpu(), "TeamInfoNodeCoLeaderDesc");
  lang.SetText(help_desc_tmpu(), "TeamInfoNodeHelpDesc");
  lang.SetText(level_desc_tmpu(), "MainRankNodeLevel");
}

void UITeamInfoNode::SetData(int rank, int portraitId, int frameId, const std::string& name, bool gold, int weeklyHelps,
                             int level, bool isSelf, bool isLeader, bool isCoLeader) {
  const RowColors& colors = ColorsOf(isSelf);
  if (engine::UIImage* bg = bg_img()) bg->SetSprite(SpriteOf(isSelf ? SelfBg : NormalBg));

  std::shared_ptr<engine::Sprite> badge;
  // With three names in RankImgs, rank 1 takes index 0, rank 3 takes index 2 and rank 4 gets no
  // badge. The lower bound matters as well: rank 0 would turn into a huge index after the cast.
  if (rank >= 1 && rank <= static_cast<int>(RankImgs.size())) badge = SpriteOf(RankImgs[static_cast<size_t>(rank - 1)]);
  if (engine::UIImage* img = rank_img()) {
    img->SetSprite(badge);
    img->gameObject()->SetActive(badge != nullptr);
  }
  if (engine::RichText* t = rank_tmpu()) {
    t->SetText(std::to_string(rank));
    // The number depends on the sprite found, not on the rank, so a top rank whose sprite is
    // missing still shows its number.
    t->gameObject()->SetActive(badge == nullptr);
  }

  if (UIPortraitNode* p = portrait()) {
    p->SetPortrait(portraitId);
    p->SetFrame(frameId, gold);
  }

  // Either tag needs room, so the name moves up for both. The y is written on each fill because
  // the node may have held a tagged member before.
  const float nameY = isLeader || isCoLeader ? kNameYTagged : kNameYPlain;
  const std::string shown = engine::EscapeRichText(name);
  if (engine::RichText* t = name_txt()) {
    SetY(t, nameY);
    t->SetColor(colors.name);
    t->SetText(shown);
    t->gameObject()->SetActive(!gold);
  }
  if (engine::RichText* t = gold_name_txt()) {
    // Shown first: the gold effect binds its label when it wakes.
    t->gameObject()->SetActive(gold);
    SetY(t, nameY);
    t->SetColor(colors.name);
    t->SetText(shown);
    // The gold effect is given the same escaped text as its label, so the two agree.
    if (auto* g = t->gameObject()->GetComponent<GoldName>()) g->SetText(shown);
  }

  if (engine::GameObject* go = leader_go()) go->SetActive(isLeader);
  // A member flagged as both leader and co-leader shows only the leader tag.
  if (engine::GameObject* go = co_leader_go()) go->SetActive(isCoLeader && !isLeader);

  if (engine::RichText* t = level_desc_tmpu()) t->SetColor(colors.caption);
  if (engine::RichText* t = level_tmpu()) t->SetText(std::to_string(level));

  if (engine::UIImage* img = help_img()) img->SetSprite(SpriteOf(isSelf ? SelfStarBg : NormalStarBg));
  if (engine::RichText* t = help_desc_tmpu()) t->SetColor(colors.caption);
  if (engine::RichText* t = help_tmpu()) {
    t->SetColor(colors.help);
    t->SetText(std::to_string(weeklyHelps));
  }
}

// The field names tie the template's stored values to the members, so a rename has to be made on
// both sides. The order of RankImgs matters too, since SetData indexes it by rank.
void RegisterTeamInfoNode(ComponentRegistry& registry) {
  registry.Register<UITeamInfoNode>("UITeamInfoNode")
      .Field("NormalBg", &UITeamInfoNode::NormalBg)
      .Field("SelfBg", &UITeamInfoNode::SelfBg)
      .Field("NormalStarBg", &UITeamInfoNode::NormalStarBg)
      .Field("SelfStarBg", &UITeamInfoNode::SelfStarBg)
      .Field("RankImgs", &UITeamInfoNode::RankImgs);
}
