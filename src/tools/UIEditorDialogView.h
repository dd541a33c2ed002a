/*
 * Declares the message box as a binder with the template's paths, a view with the behaviour and a
 * controller that hands over the parameters. The view keeps only the confirm action between calls;
 * the texts live in the template's nodes.
 */
#pragma once
// The developer tools' message box (ViewIds::EditorDialog): a title, a text, a confirm button and,
// for questions, a cancel button. Opened with one EditorDialogParam; template ui_editor_dialog.json.
#include "engine/ui/Text.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/tools/EditorDialogParam.h"

class UIEditorDialogViewBinder : public UIViewBase {
 public:
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::RichText* tittle_txt() { return Bind<engine::RichText>("main_rect/tittle_rect/tittle_txt"); }
  engine::RichText* content_txt() { return Bind<engine::RichText>("main_rect/body_rect/content_rect/content_txt"); }
  engine::GameObject* yes_btn() { return BindObject("main_rect/body_rect/btn_rect/yes_btn"); }
  // Each caption is a child of its button, so hiding the cancel button hides its text with it.
  engine::RichText* yes_txt() { return Bind<engine::RichText>("main_rect/body_rect/btn_rect/yes_btn/yes_txt"); }
  engine::GameObject* no_btn() { return BindObject("main_rect/body_rect/btn_rect/no_btn"); }
  engine::RichText* no_txt() { return Bind<engine::RichText>("main_rect/body_rect/btn_rect/no_btn/no_txt"); }
};

class UIEditorDialogView : public UIEditorDialogViewBinder {
 public:
  void OnInit() override;
  void OnOpen() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;
  // May be called again on the same view: it replaces the texts, the cancel button's state and the
  // action together.
  void Show(const EditorDialogParam& param);
  void OnConfirm();
  void OnCancel();

 private:
  // May be empty, in which case confirming just closes the box.
  std::function<void()> yesAction_;
};

// The view's id type is a template argument here, since this view is opened with parameters and
// needs the typed Params that OnParams receives.
class EditorDialogViewController : public ParamsViewController<UIEditorDialogView, UIViews::EditorDialog> {
 public:
  void OnParams(const Params& params) override;
};
