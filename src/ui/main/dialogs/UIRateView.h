#pragma once
// The rate dialog (ViewIds::Rate): one to five stars; below four stars the player is sent to the
// feedback mail, four or five to the store's review page. The stars are stored (RateStar) and
// reported as the user property "u_rate_state". Template ui_rate.json.
#include <string>

#include "engine/ui/Text.h"
#include "src/core/ids/view/Update.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/ui/main/dialogs/MainPopup.h"

// The store's review page and the feedback mail, opened through the platform. The address is also
// shown in a floating message ("RateLinkToast", "ContactMailToast"): a machine with no browser or
// mailer opens nothing while the system reports success, and the player can still use it by hand.
namespace MainLinks {
void OpenRate();
void SendMail();
}  // namespace MainLinks

class UIRateViewBinder : public MainPopupView {
 public:
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle/tittle_tmpu"); }
  engine::RectTransform* festval_rect() { return Bind<engine::RectTransform>("main_rect/festval_rect"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::GameObject* star_rect(int k) { return BindObject("main_rect/stars_rect/star_" + std::to_string(k) + "_rect"); }
  engine::GameObject* star_go(int k) {
    const std::string s = std::to_string(k);
    return BindObject("main_rect/stars_rect/star_" + s + "_rect/star_" + s + "_go");
  }
  engine::GameObject* rate_btn() { return BindObject("main_rect/rate_btn"); }
  engine::RichText* rate_tmpu() { return Bind<engine::RichText>("main_rect/rate_btn/rate_tmpu"); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>("main_rect/desc_tmpu"); }
};

class UIRateView : public UIRateViewBinder {
 public:
  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;

  void RefreshStars();
  void OnStarClick(int k);
  void OnCloseClick();
  void OnRateClick();
  void Close();
  int stars() const { return stars_; }

 private:
  int stars_ = 0;
};

class RateViewController : public ViewController<UIRateView> {};

class UIUpdateViewBinder : public MainPopupView {
 public:
  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle_tmpu"); }
  engine::RectTransform* festval_rect() { return Bind<engine::RectTransform>("main_rect/festval_rect"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>("main_rect/inner/desc_tmpu"); }
  engine::RichText* force_tmpu() { return Bind<engine::RichText>("main_rect/inner/force_tmpu"); }
  engine::GameObject* update_btn() { return BindObject("main_rect/update_btn"); }
  engine::RichText* update_tmpu() { return Bind<engine::RichText>("main_rect/update_btn/update_tmpu"); }
};

// The update dialog (ViewIds::Update), optional or forced (no way out). Template ui_update.json.
class UIUpdateView : public UIUpdateViewBinder {
 public:
  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;

  void SetForce(bool force);
  void OnUpdateClick();
  void OnCloseClick();
  void TrackResult(const std::string& result);
  void Close();
  bool force() const { return force_; }

 private:
  bool force_ = false;
};

class UpdateViewController : public ParamsViewController<UIUpdateView, UIViews::Update> {
 public:
  void OnParams(const Params& params) override {
    if (UIUpdateView* v = view()) v->SetForce(params.force);
  }
};

void RegisterRateAndUpdate(ComponentRegistry& registry);
