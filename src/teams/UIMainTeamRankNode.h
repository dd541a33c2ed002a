/*
 * Keeps child lookup apart from row logic: the binder class maps each widget to its path under the
 * root, and the node class fills those widgets through the ITeamRankRow interface. BindRoot has to
 * come before the accessors, and the node's Bind takes care of that.
 */
#pragma once
// A row of the rank page's team board (UI_MAIN_TEAM_RANK_NODE): medal or number, badge, team name,
// members and score, with its own look for the player's own team.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/ITeamRankRow.h"

class UICommonTeamBadge;

class UIMainTeamRankNodeBinder : public engine::Component {
 public:
  void BindRoot() { binder_.SetRoot(gameObject()); }
  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>("bg_img"); }
  engine::RectTransform* logo_rect() { return binder_.Rect("logo_rect"); }
  engine::RichText* rank_tmpu() { return binder_.Get<engine::RichText>("rank_tmpu"); }
  engine::UIImage* rank_img() { return binder_.Get<engine::UIImage>("rank_img"); }
  engine::RichText* name_txt() { return binder_.Get<engine::RichText>("name_txt"); }
  engine::UIImage* capacity_img() { return binder_.Get<engine::UIImage>("capacity_img"); }
  // The path is nested: both capacity texts sit under capacity_img, so hiding that image's object
  // hides them too.
  engine::RichText* capacity_tmpu() { return binder_.Get<engine::RichText>("capacity_img/capacity_tmpu"); }
  engine::RichText* capacity_desc_tmpu() { return binder_.Get<engine::RichText>("capacity_img/capacity_desc_tmpu"); }
  engine::RichText* score_desc_tmpu() { return binder_.Get<engine::RichText>("score_desc_tmpu"); }
  engine::RichText* score_tmpu() { return binder_.Get<engine::RichText>("score_tmpu"); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  // Drops the lookups on destruction; a subclass that overrides this has to call it as well.
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIMainTeamRankNode : public UIMainTeamRankNodeBinder, public ITeamRankRow {
 public:
  // Sprite names set on the template; RankImgs[k] is the picture of rank k + 1.
  std::string NormalBg, SelfBg, NormalStarBg, SelfStarBg;
  // The length sets how many ranks can have a medal: three names cover ranks 1 to 3.
  std::vector<std::string> RankImgs;

  void Bind() override;
  void Localize() override;
  void SetData(int rank, const std::string& name, const std::string& logo, int curMember, int maxMember, int score,
               bool myTeam) override;
  engine::RectTransform* RowRect() override { return dynamic_cast<engine::RectTransform*>(&transform()); }
  UICommonTeamBadge* badge() const;

 private:
  // Held as a plain component because the badge class is only declared here; badge() casts it
  // back.
  engine::Ref<engine::Component> badge_;
};

void RegisterTeamRankNode(ComponentRegistry& registry);
