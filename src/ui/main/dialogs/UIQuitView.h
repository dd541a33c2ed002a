#pragma once
// The quit dialog of the main screen (Esc / back on the main screen): a title, "quit the game?",
// and two buttons. Yes leaves the game as closing the window does (the exit event, the store saved
// on the way out); no, the close button and a tap beside the panel keep playing.
#include <string>
#include <vector>

#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ViewController.h"
#include "src/ui/main/dialogs/MainPopup.h"

class UIQuitView : public MainPopupView {
 public:
  static const std::vector<std::string>& AllPaths();
  void OnInit() override;
  void OnRefresh() override;
  void OnYesClick();
  void OnNoClick();

 private:
  void CloseSelf();
};

class QuitViewController : public ViewController<UIQuitView> {};

void RegisterQuitView(ComponentRegistry& registry);
