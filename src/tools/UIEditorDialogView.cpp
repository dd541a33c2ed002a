/*
 * Fills the message box from its parameters and runs the stored action on confirmation. Parameters
 * arrive in the controller's OnParams and go on to Show, which sets the texts and keeps the
 * action. The handlers installed in OnInit lead to OnConfirm or OnCancel, and both end by closing
 * the view.
 */
#include "src/tools/UIEditorDialogView.h"

#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/view/EditorDialog.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/tools/ToolsMode.h"

void UIEditorDialogView::OnInit() {
  main_rect();
  tittle_txt();
  content_txt();
  yes_txt();
  no_txt();
  engine::Ref<UIEditorDialogView> self(this);
  if (engine::GameObject* b = yes_btn())
    ZEventListener::Get(b)->OnClick = [self] {
      if (UIEditorDialogView* v = self.GetAlive()) v->OnConfirm();
    };
  if (engine::GameObject* b = no_btn())
    ZEventListener::Get(b)->OnClick = [self] {
      if (UIEditorDialogView* v = self.GetAlive()) v->OnCancel();
    };
}

void UIEditorDialogView::OnOpen() { ToolsMode::CloseOutsideDeveloperMode(ViewIds::EditorDialog); }

engine::Routine UIEditorDialogView::OpenAnimation() { return GameUtil::PlayOpenAnimation(main_rect()); }
engine::Routine UIEditorDialogView::CloseAnimation() { return GameUtil::PlayCloseAnimation(main_rect()); }

void UIEditorDialogView::Show(const EditorDialogParam& param) {
  if (engine::RichText* t = tittle_txt()) t->SetText(param.Title);
  if (engine::RichText* t = content_txt()) t->SetText(param.Content);
  // Set on each call in both directions, so a plain message shown after a question loses the
  // cancel button and the next question gets it back.
  if (engine::GameObject* b = no_btn()) b->SetActive(param.Type == EditorDialogType::YesOrNo);
  // Assigned even when empty, so the action of an earlier question cannot run from a later
  // message.
  yesAction_ = param.YesAction;
  if (engine::RichText* t = yes_txt()) t->SetText(param.YesText);
  if (engine::RichText* t = no_txt()) t->SetText(param.NoText);
}

void UIEditorDialogView::OnConfirm() {
  GameUtil::PlayButtonClick();
  if (yesAction_) {
    // A new Show would assign yesAction_ while the function stored in it is still running; the
    // local copy stays alive until the call returns.
    std::function<void()> action = yesAction_;  // the action may reopen the dialog
    action();
  }
  UIMgr::Instance().CloseView(ViewIds::EditorDialog);
}

void UIEditorDialogView::OnCancel() {
  // Cancelling runs no callback, so the opener is not told of it.
  GameUtil::PlayButtonClick();
  UIMgr::Instance().CloseView(ViewIds::EditorDialog);
}

void EditorDialogViewController::OnParams(const Params& params) {
  if (UIEditorDialogView* v = view()) v->Show(params.dialog);
}
