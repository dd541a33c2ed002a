/*
 * Asks the player to confirm leaving the game. OnInit looks up the template's nodes and wires four
 * click targets to two handlers: three of them just close the dialog, while the quit button closes
 * it and then calls the platform's exit. OnRefresh fills the texts from language keys, and the
 * dialog keeps no state of its own.
 */
#include "src/ui/main/dialogs/UIQuitView.h"

#include "engine/text/RichText.h"
#include "platform/SDKInterface.h"
#include "src/core/ids/view/Quit.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"

// Built on the first call and shared from then on, so the returned reference stays valid. A node
// added to the dialog belongs here too if OnInit is to look it up.
const std::vector<std::string>& UIQuitView::AllPaths() {
  static const std::vector<std::string> paths = {"bg_close_go",
                                                 "main_rect",
                                                 "main_rect/tittle_tmpu",
                                                 "main_rect/festval_rect",
                                                 "main_rect/close_btn",
                                                 "main_rect/desc_rect",
                                                 "main_rect/desc_rect/desc_tmpu",
                                                 "main_rect/stay_btn",
                                                 "main_rect/stay_btn/stay_tmpu",
                                                 "main_rect/quit_btn",
                                                 "main_rect/quit_btn/quit_tmpu"};
  return paths;
}

void UIQuitView::OnInit() {
  // The results are dropped here; the later code asks for the nodes it needs again by path.
  for (const std::string& p : AllPaths()) BindObject(p);
  OnClickOf("main_rect/close_btn", &UIQuitView::OnNoClick);
  OnClickOf("bg_close_go", &UIQuitView::OnNoClick);
  OnClickOf("main_rect/stay_btn", &UIQuitView::OnNoClick);
  OnClickOf("main_rect/quit_btn", &UIQuitView::OnYesClick);
  GameUtil::AdjustPopupPanel(Bind<engine::RectTransform>("main_rect/festval_rect"));
}

void UIQuitView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>("main_rect/tittle_tmpu"), "GameQuitTittle");
  lang.SetText(Bind<engine::RichText>("main_rect/desc_rect/desc_tmpu"), "GameQuitDesc");
  lang.SetText(Bind<engine::RichText>("main_rect/stay_btn/stay_tmpu"), "GameQuitNo");
  lang.SetText(Bind<engine::RichText>("main_rect/quit_btn/quit_tmpu"), "GameQuitYes");
}

void UIQuitView::CloseSelf() { UIMgr::Instance().CloseView(ViewIds::Quit); }

void UIQuitView::OnNoClick() {
  GameUtil::PlayButtonClick();
  CloseSelf();
}

void UIQuitView::OnYesClick() {
  GameUtil::PlayButtonClick();
  // Closed before the exit call, so the dialog's close is requested while the game is still
  // running.
  CloseSelf();
  // The exit event, then the platform's exit: on the desktop the engine quits as a window close
  // does, and the store is saved on the way out.
  SDKInterface::ExitApp();
}

// The controller is registered under ViewIds::Quit, the id that CloseSelf closes.
void RegisterQuitView(ComponentRegistry& registry) {
  registry.Register<UIQuitView>("UIQuitView");
  ViewRegistry::Register<QuitViewController>(ViewIds::Quit);
}
