#pragma once
// What the editor dialog shows: a title, a text, a confirm button and, for questions, a cancel
// button. A value record: copied into the dialog's open arguments.
#include <functional>
#include <string>

#include "engine/render/Color.h"
#include "src/core/ViewParams.h"
#include "src/core/ids/view/EditorDialog.h"

enum class EditorDialogType : int { OK = 0, YesOrNo = 1 };

struct EditorDialogParam {
  std::string Title;
  std::string Content;
  EditorDialogType Type = EditorDialogType::OK;
  std::function<void()> YesAction;
  std::string YesText;
  engine::Color YesColor = engine::Color::white();  // not applied by the dialog
  std::string NoText;
  engine::Color NoColor = engine::Color::white();  // not applied by the dialog

  EditorDialogParam() = default;
  EditorDialogParam(std::string tittle, std::string content, EditorDialogType type, std::function<void()> yesAction,
                    std::string yesText, std::string noText)
      : Title(std::move(tittle)),
        Content(std::move(content)),
        Type(type),
        YesAction(std::move(yesAction)),
        YesText(std::move(yesText)),
        NoText(std::move(noText)) {}
};

struct UIViews::EditorDialog::Params {
  EditorDialogParam dialog;
  VIEW_PARAMS_FIELDS(dialog)
};
