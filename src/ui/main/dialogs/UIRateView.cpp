/*
 * Runs the rate dialog and the update dialog, and the two outside links that the rate dialog and
 * other screens share. The rate dialog holds the chosen stars until the rate button stores and
 * reports them and picks a link. The update dialog counts its openings in the player's store and
 * sends one event when shown and one per button press, all with the same base properties. Whether
 * it is forced comes in through SetForce.
 */
#include "src/ui/main/dialogs/UIRateView.h"

#include "platform/PlatformSettings.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/PopParam.h"
#include "src/core/ids/view/Rate.h"
#include "src/core/ids/view/Update.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"

// ---- links ----

namespace {
// The address is passed as an argument of the localized text, so each language can place it in its
// own sentence.
void ShowAddress(const char* key, const std::string& address) {
  PopParam p;
  p.text = key;
  p.isKey = true;
  p.args = engine::Args{address};
  GameEvents::Send(GameEvents::OnMainPop{p});
}
}  // namespace

void MainLinks::OpenRate() {
  SDKInterface::OpenRate();
  ShowAddress("RateLinkToast", PlatformSettings::Get().storePageUrl);
}

void MainLinks::SendMail() {
  SDKInterface::SendMail();
  ShowAddress("ContactMailToast", PlatformSettings::Get().contactMail);
}

// ---- rate ----

void UIRateView::OnInit() {
  tittle_tmpu();
  OnClickOf("main_rect/rate_btn", &UIRateView::OnRateClick);
  OnClickOf("main_rect/close_btn", &UIRateView::OnCloseClick);
  // OnClickOf takes methods without arguments, so the stars are wired by hand. Each handler holds
  // its own copy of k and a Ref that stops a late click from reaching a destroyed view.
  for (int k = 1; k <= 5; ++k) {
    star_go(k);
    if (engine::GameObject* star = star_rect(k)) {
      engine::Ref<UIRateView> self(this);
      ZEventListener::Get(star)->OnClick = [self, k] {
        if (UIRateView* v = self.GetAlive()) v->OnStarClick(k);
      };
    }
  }
  rate_tmpu();
  desc_tmpu();
  GameUtil::AdjustPopupPanel(festval_rect());
}

void UIRateView::OnRefresh() {
  LanguageMgr::Instance().SetText(tittle_tmpu(), "RateTittle");
  LanguageMgr::Instance().SetText(rate_tmpu(), "RateBtnDesc");
  LanguageMgr::Instance().SetText(desc_tmpu(), "RateDesc");
}

// Each opening starts without stars, which also hides the rate button until one is picked.
void UIRateView::OnOpen() {
  stars_ = 0;
  RefreshStars();
}

// Everything follows from stars_: at 3, stars 1 to 3 are lit, the rate button is shown and the
// description hidden; at 0 it is the other way round with no star lit.
void UIRateView::RefreshStars() {
  for (int k = 1; k <= 5; ++k)
    if (engine::GameObject* lit = star_go(k)) lit->SetActive(k <= stars_);
  if (engine::GameObject* b = rate_btn()) b->SetActive(stars_ > 0);
  if (engine::RichText* d = desc_tmpu()) d->gameObject()->SetActive(stars_ == 0);
}

void UIRateView::OnStarClick(int k) {
  GameUtil::PlayButtonClick();
  stars_ = k;
  RefreshStars();
}

void UIRateView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  Close();
}

void UIRateView::Close() { UIMgr::Instance().CloseView(ViewIds::Rate); }

void UIRateView::OnRateClick() {
  GameUtil::PlayButtonClick();
  Close();
  // Copied to a local so that the lambda carries the value and does not need the view. The button
  // is hidden at 0 stars, so a click here brings 1 to 5.
  const int stars = stars_;
  PlayerDataStore::SetInt(PlayerDataKey::RateStar, stars);
  SDKInterface::SetTa([stars](TaProperties& p) { p.Add("u_rate_state", stars); });
  if (stars < 4) MainLinks::SendMail();
  else MainLinks::OpenRate();
}

// ---- update ----

void UIUpdateView::OnInit() {
  // The background is looked up but gets no click handler, so unlike in the quit dialog a tap
  // beside the panel does not close this one.
  bg_close_go();
  tittle_tmpu();
  desc_tmpu();
  force_tmpu();
  update_tmpu();
  OnClickOf("main_rect/update_btn", &UIUpdateView::OnUpdateClick);
  OnClickOf("main_rect/close_btn", &UIUpdateView::OnCloseClick);
  GameUtil::AdjustPopupPanel(festval_rect());
}

void UIUpdateView::OnRefresh() {
  LanguageMgr::Instance().SetText(tittle_tmpu(), "UpdateTittle");
  LanguageMgr::Instance().SetText(desc_tmpu(), "UpdateDesc");
  LanguageMgr::Instance().SetText(force_tmpu(), "ForceUpdateDesc");
  LanguageMgr::Instance().SetText(update_tmpu(), "UpdateBtn");
}

namespace {
// Shared by the shown event and the result event, so that both carry the same fields and can be
// matched.
void CommonUpdateProperties(TaProperties& p, bool force, int showCount) {
  p.Add("level_id", PlayerDataStore::GetInt(PlayerDataKey::CurLevel));
  p.Add("version_code", SDKInterface::GetAppVersionCode());
  p.Add("is_force", force);
  p.Add("show_count", showCount);
}
}  // namespace

void UIUpdateView::OnOpen() {
  // The raised count is stored before the event is sent: from a stored 2 this opening stores and
  // reports 3, and TrackResult later reads the same 3.
  const int n = PlayerDataStore::GetInt(PlayerDataKey::UpdateShowTimes) + 1;
  PlayerDataStore::SetInt(PlayerDataKey::UpdateShowTimes, n);
  const bool force = force_;
  SDKInterface::TrackTA("show_update_dlg", [force, n](TaProperties& p) { CommonUpdateProperties(p, force, n); });
}

// A forced update loses its close button and swaps the normal description for the forced one.
// OnOpen and TrackResult report force_, so it has to be set before they run.
void UIUpdateView::SetForce(bool force) {
  force_ = force;
  if (engine::GameObject* c = close_btn()) c->SetActive(!force);
  if (engine::RichText* d = desc_tmpu()) d->gameObject()->SetActive(!force);
  if (engine::RichText* f = force_tmpu()) f->gameObject()->SetActive(force);
}

// The dialog stays open after the store page is requested, which keeps a forced update in place
// when the player returns. The link is called directly, without the address message of MainLinks.
void UIUpdateView::OnUpdateClick() {
  GameUtil::PlayButtonClick();
  TrackResult("update");
  SDKInterface::OpenRate();
}

void UIUpdateView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  TrackResult("close");
  Close();
}

// The count is read and not raised, and the values are copied into the lambda so that it does not
// depend on the view.
void UIUpdateView::TrackResult(const std::string& result) {
  const bool force = force_;
  const int n = PlayerDataStore::GetInt(PlayerDataKey::UpdateShowTimes);
  SDKInterface::TrackTA("show_update_dlg_result", [force, n, result](TaProperties& p) {
    CommonUpdateProperties(p, force, n);
    p.Add("result_type", std::string_view(result));
  });
}

void UIUpdateView::Close() { UIMgr::Instance().CloseView(ViewIds::Update); }

void RegisterRateAndUpdate(ComponentRegistry& registry) {
  registry.Register<UIRateView>("UIRateView");
  registry.Register<UIUpdateView>("UIUpdateView");
  ViewRegistry::Register<RateViewController>(ViewIds::Rate);
  ViewRegistry::Register<UpdateViewController>(ViewIds::Update);
}
