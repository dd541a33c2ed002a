/*
 * Wires the popup's buttons to member functions, fills in its texts and shows the read button when
 * there is an address to open. The controller hands over the address of each opening through
 * SetUrl, which stores it for OnOpenClick and switches the button in the same step. The close
 * button, the area beside the panel and the back key all end in Close, which asks UIMgr to close
 * the view by its id. OnRefresh and OnTick share one flag about the back stack, which decides
 * whether a back key press belongs to this popup.
 */
#include "src/monetisation/UIPrivacyPolocyView.h"

#include "engine/input/Input.h"
#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/view/PrivacyPolocy.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"

// The handler holds a Ref and not a bare pointer, so a click that arrives after the view is
// destroyed does nothing. A path that is absent from the template is skipped without an error.
template <class Method>
void UIPrivacyPolocyView::OnClickOf(const char* path, Method method) {
  engine::GameObject* go = BindObject(path);
  if (!go) return;
  engine::Ref<UIPrivacyPolocyView> self(this);
  ZEventListener::Get(go)->OnClick = [self, method] {
    if (UIPrivacyPolocyView* v = self.GetAlive()) (v->*method)();
  };
}

void UIPrivacyPolocyView::OnInit() {
  Bind<engine::RectTransform>(kPanel);
  Bind<engine::RichText>(kTitle);
  Bind<engine::RichText>(kDesc);
  Bind<engine::RichText>(kOpenText);
  OnClickOf(kOpen, &UIPrivacyPolocyView::OnOpenClick);
  OnClickOf(kClose, &UIPrivacyPolocyView::Close);
  OnClickOf(kBgClose, &UIPrivacyPolocyView::Close);
  // Applies the address held so far to the button; with the initial empty string the button starts
  // hidden.
  SetUrl(url_);
}

void UIPrivacyPolocyView::OnRefresh() {
  LanguageMgr& lm = LanguageMgr::Instance();
  lm.SetText(Bind<engine::RichText>(kTitle), "PrivacyPolocyTittle");
  lm.SetText(Bind<engine::RichText>(kDesc), "PrivacyPolocyDesc");
  lm.SetText(Bind<engine::RichText>(kOpenText), "PrivacyPolocyReadBtn");
  // Seeds the flag with the present state, so the first tick does not compare against a value left
  // from an earlier opening.
  backStackWasEmpty_ = UIMgr::Instance().BackStack.empty();
}

void UIPrivacyPolocyView::OnTick() {
  UIMgr& ui = UIMgr::Instance();
  const bool backStackEmpty = ui.BackStack.empty();
  const bool wasEmpty = backStackWasEmpty_;
  // Stored ahead of the early returns so the flag moves on every tick. If a back press has just
  // emptied the stack, wasEmpty is still false in this tick and the same press does not close this
  // popup too.
  backStackWasEmpty_ = backStackEmpty;
  if (!engine::Input::Current().GetKeyUp(engine::KeyCode::Escape) || !wasEmpty || ui.BackKeyLocked) return;
  // Any block held on the view root swallows the key; with no root alive the key goes through.
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive(); root && root->GetBlockCount() > 0) return;
  Close();
}

engine::Routine UIPrivacyPolocyView::OpenAnimation() {
  engine::RectTransform* panel = Bind<engine::RectTransform>(kPanel);
  return panel ? GameUtil::PlayOpenAnimation(panel) : UIViewBase::OpenAnimation();
}

engine::Routine UIPrivacyPolocyView::CloseAnimation() {
  engine::RectTransform* panel = Bind<engine::RectTransform>(kPanel);
  return panel ? GameUtil::PlayCloseAnimation(panel) : UIViewBase::CloseAnimation();
}

void UIPrivacyPolocyView::SetUrl(const std::string& url) {
  url_ = url;
  if (engine::GameObject* open = BindObject(kOpen)) open->SetActive(!url_.empty());
}

void UIPrivacyPolocyView::OnOpenClick() {
  GameUtil::PlayButtonClick();
  if (url_.empty()) {
    Log::Error("UIPrivacyPolocyView: no privacy address to open");
    return;
  }
  SDKInterface::OpenUrl(url_);
}

void UIPrivacyPolocyView::Close() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().CloseView(ViewIds::PrivacyPolocy);
}

void PrivacyPolocyViewController::OnParams(const Params& params) {
  // An empty address is logged but still passed on, so it replaces the one from an earlier opening
  // and hides the button.
  if (params.url.empty()) Log::Error("UIPrivacyPolocyView: opened without a privacy address");
  if (UIPrivacyPolocyView* v = view()) v->SetUrl(params.url);
}

void RegisterPrivacyPolocyView(ComponentRegistry& registry) {
  registry.Register<UIPrivacyPolocyView>("UIPrivacyPolocyView");
  ViewRegistry::Register<PrivacyPolocyViewController>(ViewIds::PrivacyPolocy);
}
