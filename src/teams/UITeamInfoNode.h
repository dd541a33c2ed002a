#pragma once
// A row of the team info view's member list (UI_TEAM_INFO_NODE): rank badge or number, portrait
// with frame, name (gold while the member's gold portrait runs), leader or co-leader tag, level and
// weekly helps. The player's own row has its own look. The row takes no clicks of its own: the
// view attaches them.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"

class UIPortraitNode;

class TeamInfoNodeBinder : public engine::Component {
 public:
  void BindRoot() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>("bg_img"); }
  engine::UIImage* rank_img() { return binder_.Get<engine::UIImage>("rank_img"); }
  engine::RichText* rank_tmpu() { return binder_.Get<engine::RichText>("rank_tmpu"); }
  engine::RectTransform* portrait_pos_rect() { return binder_.Rect("portrait_pos_rect"); }
  engine::RichText* name_txt() { return binder_.Get<engine::RichText>("name_txt"); }
  engine::RichText* gold_name_txt() { return binder_.Get<engine::RichText>("gold_name_txt"); }
  engine::GameObject* leader_go() { return binder_.Object("leader_go"); }
  engine::RichText* leader_tmpu() { return binder_.Get<engine::RichText>("leader_go/leader_tmpu"); }
  engine::GameObject* co_leader_go() { return binder_.Object("co_leader_go"); }
  engine::RichText* co_leader_tmpu() { return binder_.Get<engine::RichText>("co_leader_go/co_leader_tmpu"); }
  engine::UIImage* help_img() { return binder_.Get<engine::UIImage>("help_img"); }
  engine::RichText* help_tmpu() { return binder_.Get<engine::RichText>("help_img/help_tmpu"); }
  engine::RichText* help_desc_tmpu() { return binder_.Get<engine::RichText>("help_img/help_desc_tmpu"); }
  engine::RichText* level_desc_tmpu() { return binder_.Get<engine::RichText>("level_desc_tmpu"); }
  engine::RichText* level_tmpu() { return binder_.Get<engine::RichText>("level_tmpu"); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UITeamInfoNode : public TeamInfoNodeBinder {
 public:
  // The name's y with a tag above it, and without one.
  static constexpr float kNameYTagged = 23.9f, kNameYPlain = 3.9f;
  // Sprite names set on the template; RankImgs[k] is the badge of rank k + 1.
  std::string NormalBg, SelfBg, NormalStarBg, SelfStarBg;
  std::vector<std::string> RankImgs;

  void Bind();
  void Localize();
  // `name` is the member's own text: shown as typed, never read as markup.
  void SetData(int rank, int portraitId, int frameId, const std::string& name, bool gold, int weeklyHelps, int level, bool isSelf,
               bool isLeader, bool isCoLeader);
  UIPortraitNode* portrait() const;

 private:
  engine::Ref<engine::GameObject> portrait_;
};

void RegisterTeamInfoNode(ComponentRegistry& registry);
