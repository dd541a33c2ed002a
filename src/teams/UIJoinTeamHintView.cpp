/*
 * Shows a popup that invites the player to join a team and can lead to the team page. OnInit wires
 * the buttons, OnRefresh writes the texts, and each button ends in Close, which goes through
 * UIMgr.
 */
#include "src/teams/UIJoinTeamHintView.h"

#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/view/JoinTeamHint.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"

void UIJoinTeamHintView::OnInit() {
  // The handlers hold a Ref and test it on each click, so a click after the view is destroyed does
  // nothing.
  engine::Ref<UIJoinTeamHintView> self(this);
  auto on = [self](engine::GameObject* go, void (UIJoinTeamHintView::*method)()) {
    if (!go) return;
    ZEventListener::Get(go)->OnClick = [self, method] {
      if (UIJoinTeamHintView* v = self.GetAlive()) (v->*method)();
    };
  };
  // The background closes without the click sound that OnCloseClick plays.
  on(bg_close_go(), &UIJoinTeamHintView::Close);
  on(close_btn(), &UIJoinTeamHintView::OnCloseClick);
  on(go_btn(), &UIJoinTeamHintView::OnGoClick);
  tittle_tmpu();
  desc_tmpu();
  go_tmpu();
}

void UIJoinTeamHintView::OnRefresh() {
  LanguageMgr::Instance().SetText(tittle_tmpu(), "JoinTeamHintTittle");
  LanguageMgr::Instance().SetText(desc_tmpu(), "JoinTeamHintDesc");
  LanguageMgr::Instance().SetText(go_tmpu(), "JoinTeamHintBtn");
}

engine::Routine UIJoinTeamHintView::OpenAnimation() {
  // Without a main rect there is nothing to animate here, so the base class's animation runs.
  return main_rect() ? GameUtil::PlayOpenAnimation(main_rect()) : UIViewBase::OpenAnimation();
}

engine::Routine UIJoinTeamHintView::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

void UIJoinTeamHintView::OnGoClick() {
  GameUtil::PlayButtonClick();
  Close();
  // The hint closes in either case; the page is switched only when the main view is found.
  if (auto* main = UIMgr::Instance().GetView<IMainView>(ViewIds::Main)) main->SwitchPage(IMainView::kTeamPage, false);
}

void UIJoinTeamHintView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  Close();
}

void UIJoinTeamHintView::Close() { UIMgr::Instance().CloseView(ViewIds::JoinTeamHint); }

void RegisterJoinTeamHint(ComponentRegistry& registry) {
  registry.Register<UIJoinTeamHintView>("UIJoinTeamHintView");
  ViewRegistry::Register<JoinTeamHintViewController>(ViewIds::JoinTeamHint);
}
