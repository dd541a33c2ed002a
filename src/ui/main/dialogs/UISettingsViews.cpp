/*
 * Drives the settings page and the language popup. The page binds its nodes and its profile card
 * once, listens to profile events between OnOpen and OnClose, and redraws its icons and button
 * column from the player's store, the sound manager and the remote config. Its clicks either flip
 * a stored switch or open another dialog or link. The language popup builds one row per language,
 * writes the picked one to the store and refreshes all views; it also counts taps on a hidden area
 * that lead to the debug panel.
 */
#include "src/ui/main/dialogs/UISettingsViews.h"

#include <any>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/event/OnFbStateChange.h"
#include "src/core/ids/event/OnFrameChange.h"
#include "src/core/ids/event/OnGoldPortraitChange.h"
#include "src/core/ids/event/OnNameChange.h"
#include "src/core/ids/event/OnPortraitChange.h"
#include "src/core/ids/view/CheckOrders.h"
#include "src/core/ids/view/Debug.h"
#include "src/core/ids/view/Language.h"
#include "src/core/ids/view/PrivacyPolocy.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_COMMON_PROFILE_SHORT.h"
#include "src/core/res/names/PrefabName/UI_LANGUAGE_NODE.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/config/OnlineParamSection.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/main/dialogs/MainScreenSettings.h"
#include "src/ui/main/dialogs/UIRateView.h"

namespace {
// Accepts null, so the result of a lookup can be passed straight in.
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

// ---- settings page ----

IProfileCard* UIMainSettingPageWidget::Card() const {
  // The card is looked up anew on each call, so callers get null once its object is gone and skip
  // their work.
  engine::GameObject* go = card_.GetAlive();
  if (!go) return nullptr;
  // The card is known only by its interface, so the components are tried one by one with a cast; a
  // destroyed one is passed over.
  for (auto& c : go->components())
    if (auto* card = dynamic_cast<IProfileCard*>(c.get()); card && !c->IsDestroyed()) return card;
  return nullptr;
}

void UIMainSettingPageWidget::OnBind() {
  BindRoot();
  // Through the main view's getter every button also carries its page-drag handlers.
  GetZel getter = getZel_ ? getZel_ : GetZel([](engine::GameObject* go) { return ZEventListener::Get(go); });
  // These lookups run up front with their results dropped; later code asks for the nodes again by
  // the same paths.
  for (const char* p : {"setting_bg_rect", "top_rect", "profile_pos_rect"}) R(p);
  binder_.Get<engine::UIImage>("top_rect/top_bg_img");
  for (const char* p : {"setting_tittle_tmpu", "version_tmpu", "sound_rect/sound_btn/sound_tmpu", "sound_rect/music_btn/music_tmpu",
                        "sound_rect/shake_btn/shake_tmpu", "btns/btn_layout/rate_btn/rate_tmpu", "btns/btn_layout/orders_btn/orders_tmpu",
                        "btns/btn_layout/contact_btn/contact_tmpu", "btns/btn_layout/language_btn/language_tmpu",
                        "btns/btn_layout/privacy_btn/privacy_tmpu", "btns/fb_btn/fb_tmpu", "btns/restore_tmpu"})
    T(p);
  for (const char* p : {"sound_rect/sound_btn/sound_mute_go", "sound_rect/music_btn/music_mute_go", "sound_rect/shake_btn/shake_disable_go",
                        "btns/btn_layout/rate_btn/rate_icon_rect", "btns/btn_layout/orders_btn/order_icon_rect",
                        "btns/btn_layout/contact_btn/contact_icon_rect", "btns/btn_layout/language_btn/language_icon_rect",
                        "btns/btn_layout/privacy_btn/privacy_icon_rect", "btns/fb_btn"})
    O(p);
  // Hidden here, though Localize still keeps its text and width up to date.
  if (engine::RichText* restore = T("btns/restore_tmpu")) restore->gameObject()->SetActive(false);
  // A device that cannot vibrate gets no shake switch.
  const bool canShake = SDKInterface::CanVibrate();
  Show(O("sound_rect/shake_btn"), canShake);
  if (!canShake) {
    // Two switches: centred as a pair.
    if (engine::GameObject* s = O("sound_rect/sound_btn")) dynamic_cast<engine::RectTransform*>(&s->transform())->SetAnchoredPosition({-165.f, 0.f});
    if (engine::GameObject* m = O("sound_rect/music_btn")) dynamic_cast<engine::RectTransform*>(&m->transform())->SetAnchoredPosition({165.f, 0.f});
  }

  if (engine::RectTransform* pos = R("profile_pos_rect")) {
    // Without a resource manager or the prefab the page simply has no card, and the code that uses
    // Card() copes with null.
    std::shared_ptr<PrefabTemplate> tpl =
        ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_COMMON_PROFILE_SHORT) : nullptr;
    if (engine::GameObject* go = tpl ? tpl->Instantiate(pos->gameObject()) : nullptr) {
      // Must be set before Card() is called, since Card() searches the object held here. The card
      // receives the same getter as the page, so its own buttons can get their listeners in the
      // same way.
      card_ = go->ref();
      if (IProfileCard* card = Card()) card->Init(true, getter);
      if (auto* r = dynamic_cast<engine::RectTransform*>(&go->transform())) r->SetAnchoredPosition({0.f, 0.f});
    }
  }

  engine::Ref<UIMainSettingPageWidget> self(this);
  // Skips a path that is not found or a getter that returns no listener. The handler holds a Ref
  // and not the bare page, so a click after the page is destroyed does nothing.
  auto wire = [&](const char* path, void (UIMainSettingPageWidget::*method)()) {
    if (engine::GameObject* go = O(path))
      if (ZEventListener* l = getter(go))
        l->OnClick = [self, method] {
          if (UIMainSettingPageWidget* page = self.GetAlive()) (page->*method)();
        };
  };
  wire("sound_rect/sound_btn", &UIMainSettingPageWidget::OnSoundClick);
  wire("sound_rect/music_btn", &UIMainSettingPageWidget::OnMusicClick);
  wire("sound_rect/shake_btn", &UIMainSettingPageWidget::OnShakeClick);
  wire("btns/btn_layout/rate_btn", &UIMainSettingPageWidget::OnRateClick);
  wire("btns/btn_layout/orders_btn", &UIMainSettingPageWidget::OnOrdersClick);
  wire("btns/btn_layout/contact_btn", &UIMainSettingPageWidget::OnContactClick);
  wire("btns/btn_layout/language_btn", &UIMainSettingPageWidget::OnLanguageClick);
  wire("btns/btn_layout/privacy_btn", &UIMainSettingPageWidget::OnPrivacyClick);
}

// The background is fitted to the plain page size; the inset size goes to the base class alone.
void UIMainSettingPageWidget::SetPageSize(glm::vec2 size, glm::vec2 withInset) {
  MainPageBase::SetPageSize(size, withInset);
  FitBackground(binder_, "setting_bg_rect", size);
}

void UIMainSettingPageWidget::Localize() {
  LanguageMgr& lm = LanguageMgr::Instance();
  lm.SetText(T("setting_tittle_tmpu"), "MainSettingTittle");
  lm.SetText(T("sound_rect/sound_btn/sound_tmpu"), "SoundBtnDesc");
  lm.SetText(T("sound_rect/music_btn/music_tmpu"), "MusicBtnDesc");
  lm.SetText(T("sound_rect/shake_btn/shake_tmpu"), "ShakeBtnDesc");
  lm.SetText(T("btns/btn_layout/rate_btn/rate_tmpu"), "RateBtnDesc");
  lm.SetText(T("btns/btn_layout/orders_btn/orders_tmpu"), "OrdersBtnDesc");
  lm.SetText(T("btns/btn_layout/contact_btn/contact_tmpu"), "ContactBtnDesc");
  lm.SetText(T("btns/btn_layout/language_btn/language_tmpu"), "LanguageBtnDesc");
  lm.SetText(T("btns/btn_layout/privacy_btn/privacy_tmpu"), "PrivacyBtnDesc");
  lm.SetText(T("btns/fb_btn/fb_tmpu"), "FbBtnDesc");
  if (engine::RichText* restore = T("btns/restore_tmpu")) {
    lm.SetText(restore, "Restore");
    // Axis 0 is the width. It is measured after the text is set, because each language gives a
    // different width.
    restore->rectTransform()->SetSizeWithCurrentAnchors(0, restore->preferredWidth());
  }
}

// Registering and unregistering must cover the same events: one added below also belongs in ids,
// or it would stay registered after the page closes.
void UIMainSettingPageWidget::RegisterEvents(bool on) {
  const GameEventId ids[] = {GameEventIds::OnFbStateChange, GameEventIds::OnPortraitChange, GameEventIds::OnNameChange,
                             GameEventIds::OnGoldPortraitChange, GameEventIds::OnFrameChange};
  if (!on) {
    for (GameEventId id : ids) ZEventSystem::Unregister(id, this);
    return;
  }
  engine::Ref<UIMainSettingPageWidget> self(this);
  // Handlers are bound to the page: the event system refuses one bound to no object.
  auto card = [this, self](auto fn) {
    return ZeventHandler(this, [self, fn](const engine::Args&) {
      if (UIMainSettingPageWidget* p = self.GetAlive())
        if (IProfileCard* c = p->Card()) fn(p, c);
    });
  };
  // The event's arguments are ignored: whatever the new state is, the button is hidden again.
  ZEventSystem::Register(GameEventIds::OnFbStateChange, this, ZeventHandler(this, [self](const engine::Args&) {
                           if (UIMainSettingPageWidget* p = self.GetAlive(); p && p->Card()) p->HideFacebookButton();
                         }));
  ZEventSystem::Register(GameEventIds::OnPortraitChange, this,
                         card([](UIMainSettingPageWidget*, IProfileCard* c) { c->SetPortrait(); }));
  // A new name can change the edit button as well, so both are redrawn.
  ZEventSystem::Register(GameEventIds::OnNameChange, this, card([](UIMainSettingPageWidget*, IProfileCard* c) {
                           c->RefreshName();
                           c->RefreshEditButton();
                         }));
  ZEventSystem::Register(GameEventIds::OnGoldPortraitChange, this,
                         card([](UIMainSettingPageWidget*, IProfileCard* c) { c->RefreshGoldName(); }));
  ZEventSystem::Register(GameEventIds::OnFrameChange, this,
                         card([](UIMainSettingPageWidget* p, IProfileCard*) { p->RefreshFrame(); }));
}

// Registered before the refresh, and undone in OnClose, so a closed page does not react to profile
// events.
void UIMainSettingPageWidget::OnOpen() {
  RegisterEvents(true);
  Refresh();
}

void UIMainSettingPageWidget::OnClose() { RegisterEvents(false); }

// Read from the remote config on each call, so a changed flag shows at the next Refresh.
bool UIMainSettingPageWidget::OrdersEnabled() {
  return GlobalConfigMgr::Instance().Get(OnlineParamSection::orders, {"enable"}).GetBool();
}

void UIMainSettingPageWidget::Refresh() {
  // Has to come before the stacking below, which skips inactive buttons: a hidden orders button
  // then leaves no hole.
  Show(O("btns/btn_layout/orders_btn"), OrdersEnabled());
  // The shown buttons stack from the top of the column without gaps.
  if (engine::RectTransform* column = R("btns/btn_layout")) {
    // y is measured from the column's middle. In a column 1000 high the first button sits at 500 -
    // 90 = 410; if it is 120 high, the next one sits at 410 - 140 = 270.
    float y = column->size().y / 2.f - 90.f;
    for (engine::Transform* child : column->children()) {
      auto* r = dynamic_cast<engine::RectTransform*>(child);
      // Skipped children do not move y, so the next shown button takes their place.
      if (!r || !r->gameObject()->activeSelf()) continue;
      r->SetAnchoredPosition({0.f, y});
      y -= r->size().y + 20.f;
    }
  }
  RefreshSoundIcon();
  RefreshMusicIcon();
  RefreshShakeIcon();
  HideFacebookButton();
  if (IProfileCard* c = Card()) c->Refresh();
  // The label reads rich text tags, so the version name is escaped to be shown literally.
  if (engine::RichText* v = T("version_tmpu")) v->SetText(engine::EscapeRichText(SDKInterface::GetAppVersionName()));
}

void UIMainSettingPageWidget::RefreshSoundIcon() { Show(O("sound_rect/sound_btn/sound_mute_go"), SoundMgr::Instance().IsSoundMuted()); }
void UIMainSettingPageWidget::RefreshMusicIcon() { Show(O("sound_rect/music_btn/music_mute_go"), SoundMgr::Instance().IsMusicMuted()); }
void UIMainSettingPageWidget::RefreshShakeIcon() {
  // The store holds the switch as "disabled", so a non-zero value shows the crossed icon.
  Show(O("sound_rect/shake_btn/shake_disable_go"), PlayerDataStore::GetInt(PlayerDataKey::DisableShake) != 0);
}
// Hides the button whatever the state; Refresh and the Facebook event both call it.
void UIMainSettingPageWidget::HideFacebookButton() { Show(O("btns/fb_btn"), false); }
void UIMainSettingPageWidget::RefreshFrame() {
  if (IProfileCard* c = Card()) c->SetFrame();
}

void UIMainSettingPageWidget::OnSoundClick() {
  GameUtil::PlayButtonClick();
  // Any non-zero value counts as muted and becomes 0. The store is written first, then the sound
  // manager's state is read and passed on, and the icon is drawn last.
  PlayerDataStore::SetInt(PlayerDataKey::MuteSound, PlayerDataStore::GetInt(PlayerDataKey::MuteSound) == 0 ? 1 : 0);
  SoundMgr::Instance().SetMute(false, SoundMgr::Instance().IsSoundMuted());
  RefreshSoundIcon();
}

void UIMainSettingPageWidget::OnMusicClick() {
  GameUtil::PlayButtonClick();
  PlayerDataStore::SetInt(PlayerDataKey::MuteMusic, PlayerDataStore::GetInt(PlayerDataKey::MuteMusic) == 0 ? 1 : 0);
  // The first argument selects the channel: true for music, false for sound effects.
  SoundMgr::Instance().SetMute(true, SoundMgr::Instance().IsMusicMuted());
  RefreshMusicIcon();
}

// There is no manager to tell: the flag in the store and the icon are all that changes.
void UIMainSettingPageWidget::OnShakeClick() {
  GameUtil::PlayButtonClick();
  PlayerDataStore::SetInt(PlayerDataKey::DisableShake, PlayerDataStore::GetInt(PlayerDataKey::DisableShake) == 0 ? 1 : 0);
  RefreshShakeIcon();
}

// Goes straight to the store link, without the star dialog.
void UIMainSettingPageWidget::OnRateClick() {
  GameUtil::PlayButtonClick();
  MainLinks::OpenRate();
}

void UIMainSettingPageWidget::OnOrdersClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().OpenView<UIViews::CheckOrders>();
}

void UIMainSettingPageWidget::OnContactClick() {
  GameUtil::PlayButtonClick();
  MainLinks::SendMail();
}

void UIMainSettingPageWidget::OnLanguageClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().OpenView<UIViews::Language>();
}

void UIMainSettingPageWidget::OnPrivacyClick() {
  GameUtil::PlayButtonClick();
  // The privacy popup opens only the fixed https address of the settings.
  const std::string& url = MainScreenSettings::Get().privacyUrl;
  // An address that was missing or rejected when the settings were loaded arrives here empty, and
  // no popup opens.
  if (url.empty()) {
    Log::Error("UIMainSettingPageWidget: no privacy address in the settings");
    return;
  }
  UIMgr::Instance().OpenView<UIViews::PrivacyPolocy>({url});
}

// ---- language rows ----

void UILanguageNodeWidget::Init(int language) {
  Bind();
  // language_ and selected_ must be set before RefreshLabel, which builds the text from both.
  language_ = language;
  image_ = engine::Ref<engine::UIImage>(gameObject()->GetComponent<engine::UIImage>());
  selected_ = false;
  select_go();
  RefreshLabel();
}

// A language's name is not a key to translate, so it is set as raw text. The font tag around it
// gives the selected row another colour.
void UILanguageNodeWidget::RefreshLabel() {
  LanguageMgr::Instance().SetRawText(
      lan_tmpu(), UIUtil::FontTag(LanguageMgr::GetLanguageName(language_),
                                  selected_ ? "font_en SDF - yellow - outline" : "font_en SDF - green - outline"));
}

void UILanguageNodeWidget::SetSelected(bool selected) {
  selected_ = selected;
  if (engine::UIImage* img = image_.GetAlive()) {
    // Uses the sprite for the new state if there is one; otherwise the image is tinted, amber for
    // selected and green for the rest.
    const std::shared_ptr<engine::Sprite>& sp = selected ? SelectSp : NormalSp;
    if (sp) img->SetSprite(sp);
    else img->SetColor(selected ? engine::Color(1.f, 0.78f, 0.3f, 1.f) : engine::Color(0.42f, 0.72f, 0.45f, 1.f));
  }
  // Comes after selected_ is updated, because the label's font depends on it.
  RefreshLabel();
  Show(select_go(), selected);
}

// ---- language popup ----

void UILanguageView::OnInit() {
  tittle_tmpu();
  OnClickOf("main_rect/close_btn", &UILanguageView::OnCloseClick);
  // A tap on the background closes without the click sound that the close button plays.
  OnClickOf("bg_close_go", &UILanguageView::Close);
  OnClickOf("debug_go", &UILanguageView::OnDebugTap);
  std::shared_ptr<PrefabTemplate> tpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_LANGUAGE_NODE) : nullptr;
  engine::RectTransform* parent = lan_rect();
  // Without the template or the parent no row is made and the popup opens empty. Language 3 goes
  // to the right column, second row: x 200, y 400 - 190 = 210.
  for (int lang = 0; lang < LanguageMgr::kLanguageCount && tpl && parent; ++lang) {
    engine::GameObject* go = tpl->Instantiate(parent->gameObject());
    auto* row = go ? go->GetComponent<UILanguageNodeWidget>() : nullptr;
    if (!row) {
      // The unusable instance is removed so that it does not stay in the panel. The loop then
      // ends, since the same template would fail for the other languages too.
      if (go) engine::GameObject::Destroy(go);
      Log::Error("UILanguageView: the row template has no UILanguageNodeWidget");
      break;
    }
    row->Init(lang);
    // Two columns of five rows, in language order.
    if (auto* r = dynamic_cast<engine::RectTransform*>(&go->transform()))
      r->SetAnchoredPosition({(lang % 2 == 0 ? -200.f : 200.f), 400.f - 190.f * static_cast<float>(lang / 2)});
    engine::Ref<UILanguageView> self(this);
    ZEventListener::Get(go)->OnClick = [self, lang] {
      if (UILanguageView* v = self.GetAlive()) v->PickLanguage(lang);
    };
    // Rows are added in language order and the loop never skips one, so the index in rows_ equals
    // the language number. RefreshSelection relies on this.
    rows_.emplace_back(row);
  }
  GameUtil::AdjustPopupPanel(festval_rect());
}

void UILanguageView::OnRefresh() { LanguageMgr::Instance().SetText(tittle_tmpu(), "LanguageTittle"); }

void UILanguageView::OnOpen() { RefreshSelection(); }

// Sets every living row, not just the new one, so the row selected before is cleared in the same
// pass.
void UILanguageView::RefreshSelection() {
  const int current = PlayerDataStore::GetInt(PlayerDataKey::CurrentLanguage);
  for (size_t i = 0; i < rows_.size(); ++i)
    if (UILanguageNodeWidget* r = rows_[i].GetAlive()) r->SetSelected(static_cast<int>(i) == current);
}

void UILanguageView::PickLanguage(int language) {
  GameUtil::PlayButtonClick();
  // Stored before the refreshes, because RefreshSelection reads the language back from the store
  // to mark the row.
  PlayerDataStore::SetInt(PlayerDataKey::CurrentLanguage, language);
  UIMgr::Instance().RefreshAll();
  RefreshSelection();
}

void UILanguageView::OnDebugTap() {
  // The debug panel grants items and unlocks levels: only the makers' builds reach it.
  if (!DeveloperMode::IsOn()) return;
  ++taps_;
  // Each tap restarts the pause, so the gap limits the time between two taps and not the whole
  // series. With the defaults, 8 taps 0.9 seconds apart take 6.3 seconds and still open the panel.
  lastTap_ = engine::Time::time();
  if (taps_ >= MainScreenSettings::Get().debugTapCount) {
    // Cleared at once so that the next series starts from zero.
    taps_ = 0;
    UIMgr::Instance().OpenView<UIViews::Debug>();
    Close();
  }
}

// Forgets an unfinished series once the pause is longer than the gap; a pause of exactly the gap
// still counts.
void UILanguageView::OnTick() {
  if (taps_ >= 1 && engine::Time::time() - lastTap_ > MainScreenSettings::Get().debugTapGap) taps_ = 0;
}

void UILanguageView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  Close();
}

void UILanguageView::Close() { UIMgr::Instance().CloseView(ViewIds::Language); }

// Only the language popup gets a view id and a controller; the page and the row are registered as
// components alone.
void RegisterSettingsViews(ComponentRegistry& registry) {
  registry.Register<UIMainSettingPageWidget>("UIMainSettingPageWidget");
  registry.Register<UILanguageNodeWidget>("UILanguageNodeWidget");
  registry.Register<UILanguageView>("UILanguageView");
  ViewRegistry::Register<LanguageViewController>(ViewIds::Language);
}
