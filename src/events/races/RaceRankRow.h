#pragma once
// What the cup race's and the graduate rounds' leaderboard rows share (UICupRankNode,
// UIGraduateRankNode): the sprites their templates set, the background, the portrait, the badge of
// the first places or the place number, and the name (plain, or with the gold effect). Each row adds
// its count plate's text and its award.
//
//   class UICupRankNode : public UIRaceRankNodeBase { ... };
//   InitRow();                                              // in the row's Init
//   FillRow(place, portrait, frame, name, gold, own, cup_rect_img(), own ? kOwnRgb : kNameRgb);
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IPortraitWidget.h"
#include "src/ui/widgets/UICommonGroupRankWidget.h"

class UIRaceRankNodeBase : public engine::Component, public IGroupRankNode {
 public:
  // Sprite names set in the template: the row's and its count plate's backgrounds, own or other,
  // and the badges of the first places (index place - 1).
  std::string NormalBg, SelfBg, NormalStarBg, SelfStarBg;
  std::vector<std::string> RankImgs;

  ChildBinder& binder() { return binder_; }
  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>("bg_img"); }
  engine::GameObject* portrait_rect() { return binder_.Object("portrait_rect"); }
  engine::RichText* rank_tmpu() { return binder_.Get<engine::RichText>("rank_tmpu"); }
  engine::UIImage* rank_img() { return binder_.Get<engine::UIImage>("rank_img"); }
  engine::Text* name_txt() { return binder_.Get<engine::Text>("name_txt"); }
  engine::RichText* gold_name_txt() { return binder_.Get<engine::RichText>("gold_name_txt"); }
  engine::RectTransform* award_pos_rect() { return binder_.Get<engine::RectTransform>("award_pos_rect"); }

  engine::RectTransform* GetRect() override { return dynamic_cast<engine::RectTransform*>(&transform()); }
  void SetMaskable(bool maskable) override;
  // Renders the glyphs of `name` at both name labels' sizes, ahead of the row showing it.
  void PrepareName(const std::string& name);

 protected:
  void OnDestroy() override { binder_.Forget(); }
  // Binds the row and puts a portrait at 0.6 under portrait_rect; the name labels' meshes are built
  // once with room for a long name, so a recycled row given a longer name grows nothing.
  void InitRow();
  // The background and the count plate's (`plate`) by own, the portrait, the badge or the place
  // number, and the name in the colour `nameRgb` (the gold text escapes it for rich text).
  void FillRow(int place, int portraitId, int frameId, const std::string& name, bool gold, bool own, engine::UIImage* plate,
               int nameRgb);

  ChildBinder binder_;
  IPortraitWidget* portrait_ = nullptr;
  engine::Ref<engine::GameObject> portraitObject_;

 private:
  // The row's graphics, found on the first SetMaskable (the row is complete by then): a recycled
  // row is switched without searching its children again.
  std::vector<engine::Ref<engine::MaskableGraphic>> graphics_;
  bool graphicsFound_ = false;
};
