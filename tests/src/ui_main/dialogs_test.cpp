// The settings page and language popup, the rate, update and check-orders dialogs, and the two
// small widgets, on their real templates and through injected taps.
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/UITesting.h"
#include "platform/NativeBridge.h"
#include "platform/NativePlugin.h"
#include "platform/PlatformSettings.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/CheckOrders.h"
#include "src/core/ids/view/Debug.h"
#include "src/core/ids/view/Language.h"
#include "src/core/ids/view/PrivacyPolocy.h"
#include "src/core/ids/view/Rate.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/Update.h"
#include "src/core/res/names/PrefabName/UI_COMMON_AD_PREPROP.h"
#include "src/core/res/names/PrefabName/UI_COMMON_SHAKE_LOCK_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_MAIN_SETTING_RECT.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/monetisation/CommodityInfoMgr.h"
#include "src/monetisation/OrderRestore.h"
#include "src/monetisation/ShopCatalog.h"
#include "src/monetisation/UIPrivacyPolocyView.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/ItemChangeReason.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/main/dialogs/MainScreenSettings.h"
#include "src/ui/main/dialogs/UICheckOrdersView.h"
#include "src/ui/main/dialogs/UIRateView.h"
#include "src/ui/main/dialogs/UISettingsViews.h"
#include "src/ui/main/dialogs/UIShowLogoView.h"
#include "src/ui/widgets/UISmallWidgets.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

// Takes the place of the platform plugin and keeps the order and names of the native calls. A test
// can thus count what would have left the game, while nothing is really opened.
class CallsPlugin : public NativePlugin {
 public:
  // Every method gets the same default result, so the game code under test never receives a value
  // from the platform here. The first argument is kept for "openUrl" only.
  NativeResult CallStatic(std::string_view method, const std::vector<NativeArg>& args) override {
    calls.emplace_back(method);
    if (method == "openUrl") opened.push_back(NativeArgAt<std::string>(args, 0));
    return {};
  }
  std::vector<std::string> calls;
  std::vector<std::string> opened;  // the addresses handed to the browser
};

// Runs dialogs on their real templates with the native side replaced by CallsPlugin. Tests read
// the outcome from four places: the recorded calls, the toasts, the analytics journal and the
// player's store.
class DialogsTest : public ViewTest {
 protected:
  // The plugin goes in after the base set-up and before the first frame, so calls made from that
  // frame on are recorded.
  void SetUp() override {
    ViewTest::SetUp();
    plugin = std::make_shared<CallsPlugin>();
    NativeClasses::Install(NativeBridge::pluginClass, plugin);
    // Drops the config manager together with the sections an earlier test loaded; Instance() is
    // then used to load new ones.
    GameContext::Current().Destroy<GlobalConfigMgr>();
    // Tracked() counts records, so leftovers of another test would spoil its numbers.
    AnalyticsJournal::Clear();
    Step();
  }
  // Undone in the reverse order of SetUp: the plugin is removed while the base environment still
  // stands. The fixture's own shared pointer keeps the recorder alive beyond that.
  void TearDown() override {
    NativeClasses::Remove(NativeBridge::pluginClass);
    ViewTest::TearDown();
  }
  // Stands in for the main screen, which normally hosts this page. The page is bound first, then
  // sized, localised and opened, and the four null arguments mean that it has to work without its
  // host's objects. The missing bindings are checked last, when the whole sequence has run. The
  // scene owns the returned page.
  UIMainSettingPageWidget* Page() {
    auto tpl = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_MAIN_SETTING_RECT);
    EXPECT_NE(tpl, nullptr);
    engine::GameObject* go = tpl->Instantiate(root->RootTransform->gameObject());
    auto* page = go->GetComponent<UIMainSettingPageWidget>();
    page->Bind(nullptr, nullptr, nullptr, nullptr);
    page->SetPageSize(root->GetSize(), root->GetSize());
    page->Localize();
    page->OnOpen();
    EXPECT_TRUE(page->binder().missing().empty());
    return page;
  }
  // Compares whole method names, so "on_Rate" is not counted for a longer name containing it.
  int Called(const std::string& method) const {
    int n = 0;
    for (const auto& c : plugin->calls) n += c == method ? 1 : 0;
    return n;
  }
  // Toast slots are reused: one that is no longer in use can still hold its old text, and its text
  // object may be gone. Both are checked before the text is read.
  std::vector<std::string> ToastTexts() const {
    std::vector<std::string> out;
    for (const auto& t : root->Toasts)
      if (t.inUse && t.text.GetAlive()) out.push_back(t.text->text());
    return out;
  }
  // Looks for the complete text, so the wording in the language table is part of what a test
  // checks.
  bool HasToast(const std::string& text) const {
    for (const std::string& t : ToastTexts())
      if (t == text) return true;
    return false;
  }
  // Returns copies in the order of recording, which lets a test compare the first and second
  // record of one event.
  std::vector<AnalyticsRecord> Tracked(const std::string& name) const {
    std::vector<AnalyticsRecord> out;
    for (const auto& r : AnalyticsJournal::Records())
      if (r.name == name) out.push_back(r);
    return out;
  }
  // Shared with the native class table, so the fixture can read the recorded calls at any time.
  std::shared_ptr<CallsPlugin> plugin;
};

}  // namespace

// The three switches write through to the store and a page made afterwards shows them.
TEST_F(DialogsTest, SwitchesPersist) {
  UIMainSettingPageWidget* page = Page();
  // The stored flags are negative: 0 means the sound is on and the mute mark hidden, 1 means muted
  // and the mark shown.
  EXPECT_FALSE(page->O("sound_rect/sound_btn/sound_mute_go")->activeSelf());
  Tap(page->O("sound_rect/sound_btn"));
  Tap(page->O("sound_rect/music_btn"));
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::MuteSound), 1);
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::MuteMusic), 1);
  EXPECT_TRUE(page->O("sound_rect/sound_btn/sound_mute_go")->activeSelf());
  // Calls the handler directly, whereas the two switches above go through an injected tap.
  page->OnShakeClick();
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::DisableShake), 1);
  // The first page is destroyed before the second is made, so the second can know the switches
  // only from the store.
  engine::GameObject::Destroy(page->gameObject());
  Step();
  UIMainSettingPageWidget* again = Page();
  EXPECT_TRUE(again->O("sound_rect/sound_btn/sound_mute_go")->activeSelf());
  EXPECT_TRUE(again->O("sound_rect/music_btn/music_mute_go")->activeSelf());
  EXPECT_TRUE(again->O("sound_rect/shake_btn/shake_disable_go")->activeSelf());
  // The handler flips the stored value, so the 1 written by the first page becomes 0 again.
  again->OnSoundClick();  // twice: back to the first value
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::MuteSound), 0);
  EXPECT_FALSE(again->O("btns/fb_btn")->activeSelf());
  EXPECT_FALSE(again->T("btns/restore_tmpu")->gameObject()->activeSelf());
}

// The flag must be the JSON value true. A missing key, the text "true" and the number 1 all leave
// the button hidden, so a mistyped online setting cannot switch it on.
TEST_F(DialogsTest, OrdersButtonOnlyForABooleanTrue) {
  UIMainSettingPageWidget* page = Page();
  for (auto [text, shown] : {std::pair{"{}", false}, std::pair{R"({"enable": "true"})", false}, std::pair{R"({"enable": 1})", false},
                             std::pair{R"({"enable": false})", false}, std::pair{R"({"enable": true})", true}}) {
    // The new section is loaded before Refresh, which is what brings the button in line with it.
    // The same page is used throughout, so the last case also shows the button returning after
    // having been hidden.
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::orders, text, true);
    page->Refresh();
    EXPECT_EQ(page->O("btns/btn_layout/orders_btn")->activeSelf(), shown) << text;
  }
}

// Picking a language stores it and re-reads the texts of every open view at once.
TEST_F(DialogsTest, LanguageChangeRefreshesEveryOpenView) {
  // The rate dialog is opened underneath only as a witness: its title has to change although the
  // tap lands in the other view.
  auto* rate = Open<UIRateView>(ViewIds::Rate);
  auto* lang = Open<UILanguageView>(ViewIds::Language);
  // A row's index is also the stored language number, so row 1 writes 1 and row 9 is the last
  // valid choice.
  ASSERT_EQ(lang->rows().size(), 10u);
  EXPECT_TRUE(lang->rows()[0]->selected());
  EXPECT_EQ(rate->tittle_tmpu()->text(), "Enjoying the game?");
  Tap(lang->rows()[1]->gameObject());
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::CurrentLanguage), 1);
  EXPECT_EQ(rate->tittle_tmpu()->text(), "Le jeu vous plaît ?");
  EXPECT_EQ(lang->tittle_tmpu()->text(), "Langue");
  EXPECT_TRUE(lang->rows()[1]->selected());
  EXPECT_FALSE(lang->rows()[0]->selected());
  // Picks the last row without a tap. The popup stays open after a choice, so the player can go on
  // trying languages.
  lang->PickLanguage(9);
  EXPECT_TRUE(lang->rows()[9]->selected());
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Language));
  PlayerDataStore::SetInt(PlayerDataKey::CurrentLanguage, 0);
}

// Quick taps on the hidden area open the debug panel in developer mode; spaced taps never do, and
// a player's build never reaches it.
TEST_F(DialogsTest, HiddenDebugEntrance) {
  auto* lang = Open<UILanguageView>(ViewIds::Language);
  const MainScreenSettings& s = MainScreenSettings::Get();
  // Outside developer mode the taps are not even counted: the full number leaves tapCount at 0, so
  // none are carried over when the mode is switched on below.
  DeveloperMode::Set(false);
  for (int i = 0; i < s.debugTapCount; ++i) lang->OnDebugTap();
  Step(3);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Debug));
  EXPECT_EQ(lang->tapCount(), 0);
  DeveloperMode::Set(true);
  // One tap fewer than needed, each followed by a single frame 0.1 longer than the allowed gap.
  // The pause resets the count, so the full series below starts from 0 and is not completed early
  // by these taps.
  for (int i = 0; i < s.debugTapCount - 1; ++i) {
    lang->OnDebugTap();
    Step(1, s.debugTapGap + 0.1f);
  }
  EXPECT_EQ(lang->tapCount(), 0);
  // No frame passes between these taps, so the gap cannot run out. The debug panel opens and the
  // language popup gives way to it.
  for (int i = 0; i < s.debugTapCount; ++i) lang->OnDebugTap();
  Step(3);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Debug));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Language));
  // The mode is set through a static call and not on the view, so it is switched off again before
  // leaving.
  DeveloperMode::Set(false);
}

// A tap on the settings' privacy row opens the privacy popup with the settings' https address, not
// the address itself; the popup's read button hands that address to the browser and leaves the
// popup open; the close button, a tap beside the panel and the back key each close it.
TEST_F(DialogsTest, PrivacyRowOpensThePopupWhoseButtonOpensTheFixedAddress) {
  UIMainSettingPageWidget* page = Page();
  Step();
  const std::string url = MainScreenSettings::Get().privacyUrl;
  // rfind with start position 0 can match only at the very beginning, which makes it a prefix
  // test.
  ASSERT_EQ(url.rfind("https://", 0), 0u);
  enum class Way { CloseButton, Beside, BackKey };
  // The whole path is repeated for each way of closing, which also proves that the popup opens
  // properly again after each of them.
  for (Way way : {Way::CloseButton, Way::Beside, Way::BackKey}) {
    SCOPED_TRACE(static_cast<int>(way));
    // Emptied in each round, so the single address expected at the end belongs to this opening.
    plugin->opened.clear();
    Tap(page->O("btns/btn_layout/privacy_btn"));
    SettleView(ViewIds::PrivacyPolocy);
    Step();
    ASSERT_TRUE(mgr().IsViewOpen(ViewIds::PrivacyPolocy));
    // The row alone must not reach the browser; only the button inside the popup may.
    EXPECT_TRUE(plugin->opened.empty());
    auto* v = mgr().GetView<UIPrivacyPolocyView>(ViewIds::PrivacyPolocy);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->missingBindings().empty());
    EXPECT_EQ(v->Bind<engine::RichText>(UIPrivacyPolocyView::kTitle)->text(),
              LanguageMgr::Instance().GetText("PrivacyPolocyTittle"));
    Tap(v->BindObject(UIPrivacyPolocyView::kOpen));
    EXPECT_EQ(plugin->opened, std::vector<std::string>{url});
    EXPECT_TRUE(mgr().IsViewOpen(ViewIds::PrivacyPolocy));
    if (way == Way::CloseButton) Tap(v->BindObject(UIPrivacyPolocyView::kClose));
    if (way == Way::Beside) {
      // Below the panel, on the dimmed backdrop.
      auto c = engine::uitest::CenterOf(v->BindObject(UIPrivacyPolocyView::kBgClose));
      ASSERT_TRUE(c.has_value());
      // Keeps the backdrop's centre x and takes 0.3 of its centre y. The centre itself would hit
      // the panel lying over it.
      engine::uitest::Tap({c->x, c->y * 0.3f}, [&] { Step(); });
      Step();
    }
    if (way == Way::BackKey) PressBackKey();
    SettleView(ViewIds::PrivacyPolocy);
    Step();
    EXPECT_FALSE(mgr().IsViewOpen(ViewIds::PrivacyPolocy));
    // Still the one address from the read button: closing adds no second call.
    EXPECT_EQ(plugin->opened.size(), 1u);
  }
  // Opened without an address, the popup offers no button that would do nothing.
  ASSERT_TRUE(mgr().OpenView(ViewIds::PrivacyPolocy, {}));
  SettleView(ViewIds::PrivacyPolocy);
  auto* bare = mgr().GetView<UIPrivacyPolocyView>(ViewIds::PrivacyPolocy);
  ASSERT_NE(bare, nullptr);
  // activeInHierarchy also accepts a button that is hidden through its parent.
  EXPECT_FALSE(bare->BindObject(UIPrivacyPolocyView::kOpen)->activeInHierarchy());
  for (auto [address, ok] :
       {std::pair{"https://a.example/p", true}, std::pair{"http://a.example", false}, std::pair{"javascript:alert(1)", false},
        std::pair{"https://a b", false}, std::pair{"file:///etc/passwd", false}, std::pair{"https://", false},
        std::pair{"https://x\"onload", false}})
    EXPECT_EQ(MainScreenSettings::IsSafeHttpsUrl(address), ok) << address;
}

// The last star tapped decides: 2 and 3 go to the mailer, 4 and 5 to the store page. In the case
// {5, 2} the choice goes down, so stars 3 to 5 have to go dark again and 2 is stored.
TEST_F(DialogsTest, RateRoutesToMailOrStore) {
  struct Case {
    std::vector<int> taps;
    const char* method;
  };
  for (const Case& c : {Case{{5, 2}, "onSendMail"}, Case{{3}, "onSendMail"}, Case{{4}, "on_Rate"}, Case{{5}, "on_Rate"}}) {
    // Cleared for each case, so that one call means one call from this dialog.
    plugin->calls.clear();
    auto* rate = Open<UIRateView>(ViewIds::Rate);
    // The button is hidden until a star is chosen, so a rating of zero cannot be sent.
    EXPECT_FALSE(rate->rate_btn()->activeSelf());
    EXPECT_TRUE(rate->desc_tmpu()->gameObject()->activeSelf());
    for (int k : c.taps) Tap(rate->star_rect(k));
    const int stars = c.taps.back();
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(rate->star_go(k)->activeSelf(), k <= stars);
    Tap(rate->rate_btn());
    SettleView(ViewIds::Rate);
    EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Rate));
    EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::RateStar), stars);
    EXPECT_EQ(Called(c.method), 1) << stars;
    // The rating also goes out as a user property, found here by its text in the last set of
    // properties.
    EXPECT_EQ(SDKInterface::LastProperties().ToText().find("\"u_rate_state\":" + std::to_string(stars)) != std::string::npos, true);
  }
  // Closing stores nothing; a reopened dialog shows no star.
  auto* rate = Open<UIRateView>(ViewIds::Rate);
  Tap(rate->star_rect(1));
  Tap(rate->close_btn());
  // The last round of the loop stored 5. The single star tapped before closing must not replace
  // it.
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::RateStar), 5);
  rate = Open<UIRateView>(ViewIds::Rate);
  EXPECT_FALSE(rate->star_go(1)->activeSelf());
}

// The platform may open nothing (no browser, no mailer) while it reports success: the rate and
// contact buttons of the settings page and the rate dialog show the address as well.
TEST_F(DialogsTest, RateAndContactShowTheAddressTheyOpen) {
  std::vector<PopParam> pops;
  // The address of the list serves as the listener's key, and the handler writes into the list by
  // reference. It is unregistered at the end, before the list goes out of scope.
  GameEvents::On<GameEvents::OnMainPop>(&pops, [&](const GameEvents::OnMainPop& e) { pops.push_back(e.pop); });
  const PlatformSettings& links = PlatformSettings::Get();
  // Expects exactly one native call and one message, then clears both for the next button. An
  // ASSERT in here leaves only the lambda, so after a failure the clearing is skipped and later
  // checks can fail as well.
  auto expectPop = [&](const char* method, const char* key, const std::string& address) {
    SCOPED_TRACE(method);
    EXPECT_EQ(Called(method), 1);
    ASSERT_EQ(pops.size(), 1u);
    // The message carries a language key plus arguments and no finished text. The address is
    // therefore visible only if the translated text has a place {0} for it, which is checked
    // below.
    EXPECT_TRUE(pops[0].isKey);
    EXPECT_EQ(pops[0].text, key);
    ASSERT_EQ(pops[0].args.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(pops[0].args[0]), address);
    EXPECT_NE(LanguageMgr::Instance().GetText(key).find("{0}"), std::string::npos) << "the text shows the address";
    pops.clear();
    plugin->calls.clear();
  };
  ASSERT_FALSE(links.storePageUrl.empty());
  UIMainSettingPageWidget* page = Page();
  Tap(page->O("btns/btn_layout/rate_btn"));
  expectPop("on_Rate", "RateLinkToast", links.storePageUrl);
  Tap(page->O("btns/btn_layout/contact_btn"));
  expectPop("onSendMail", "ContactMailToast", links.contactMail);
  auto* rate = Open<UIRateView>(ViewIds::Rate);
  Tap(rate->star_rect(2));
  Tap(rate->rate_btn());
  expectPop("onSendMail", "ContactMailToast", links.contactMail);
  ZEventSystem::Unregister(GameEventIds::OnMainPop, &pops);
}

// First the version rule on its own, then the dialog in its forced and its optional form.
TEST_F(DialogsTest, UpdateOptionalOrForcedByVersion) {
  // The cases are built around the running version, so they hold whatever its number is.
  const int code = SDKInterface::GetAppVersionCode();
  struct Case {
    int version, force;
    bool update, forced;
  };
  // The two answers are independent. With version = code and force_version = code + 5 there is no
  // newer version to offer, so the function returns false, yet force is set.
  for (const Case& c : {Case{code + 1, code - 1, true, false}, Case{code + 1, code + 1, true, true}, Case{code, code + 5, false, true}}) {
    GlobalConfigMgr::Instance().LoadSection(
        OnlineParamSection::version, "{\"version\": " + std::to_string(c.version) + ", \"force_version\": " + std::to_string(c.force) + "}", true);
    bool force = false;
    EXPECT_EQ(GameUtil::CheckVersionUpdate(force), c.update);
    EXPECT_EQ(force, c.forced);
  }
  // A forced dialog has no close button and shows its own text in place of the usual description.
  auto* upd = Open<UIUpdateView, UIViews::Update>({.force = true});
  EXPECT_FALSE(upd->close_btn()->activeSelf());
  EXPECT_TRUE(upd->force_tmpu()->gameObject()->activeSelf());
  EXPECT_FALSE(upd->desc_tmpu()->gameObject()->activeSelf());
  // Tapped twice because a forced dialog must stay open after the store was called: the player may
  // come back without having updated.
  Tap(upd->update_btn());
  Tap(upd->update_btn());
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Update));
  EXPECT_EQ(Called("on_Rate"), 2);
  auto results = Tracked("show_update_dlg_result");
  ASSERT_EQ(results.size(), 2u);
  // Both results are equal, since show_count counts how often the dialog was shown and not the
  // taps.
  EXPECT_EQ(results[0].properties.ToText(), results[1].properties.ToText());
  EXPECT_NE(results[0].properties.ToText().find("\"show_count\":1"), std::string::npos);
  // The back key must not be a way around a forced update.
  PressBackKey();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Update));
  // With no close button and the back key ignored, the test has to close the dialog through the
  // manager.
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Update));
  upd = Open<UIUpdateView>(ViewIds::Update);  // no argument: optional
  EXPECT_TRUE(upd->close_btn()->activeSelf());
  Tap(upd->close_btn());
  SettleView(ViewIds::Update);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Update));
  // The forced and the optional showing both count, 1 + 1 = 2.
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::UpdateShowTimes), 2);
  EXPECT_EQ(Tracked("show_update_dlg").size(), 2u);
}

// An order grants once and then answers "CheckOrderClaimed"; ids are never logged.
TEST_F(DialogsTest, CheckOrdersGrantsOnce) {
  // The first order mixes two known items with an unknown one and a level, the second has a level
  // only, and the third has an empty id with a coin attached.
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::orders, R"({"enable": true, "orders": [
      {"OrderId": "GPA.1234-5678", "ProductId": "", "Awards": [{"ID": "Coin", "Count": 300}, {"ID": "Prop2", "Count": 2},
                                                               {"ID": "Nonsense", "Count": 9}], "Level": 120},
      {"OrderId": "GPA.LEVEL", "Level": 130},
      {"OrderId": "", "Awards": [{"ID": "Coin", "Count": 1}]}]})", true);
  // Starts below both restored levels, so each order visibly raises it: 80, then 120, then 130.
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 80);
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  auto* v = Open<UICheckOrdersView>(ViewIds::CheckOrders);
  auto check = [&](const std::string& id) {
    v->order_id_tinput()->SetText(id);
    Tap(v->check_btn());
  };
  check("GPA.1234-5678 ");  // a trailing blank does not match
  EXPECT_TRUE(HasToast("Order not found."));
  // An empty input must not match the entry whose OrderId is empty, or it would pay out that
  // entry's coin.
  check("");
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins);
  check("GPA.1234-5678");
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 300);
  // The unknown item listed in the same order does not stop the known ones from being granted.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop2), 2);
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::CurLevel), 120);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Awards));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::CheckOrders));
  // The awards popup opened over the dialog and is closed before the next check.
  mgr().CloseViewImmediate(ViewIds::Awards);
  auto checkDirect = [&](const std::string& id) {
    v->order_id_tinput()->SetText(id);
    v->OnCheckClick();  // the toasts may lie over the button now
  };
  checkDirect("GPA.1234-5678");
  EXPECT_TRUE(HasToast("This order has already been restored."));
  // The repeated id is answered with a message only; the coins stay at the 300 granted the first
  // time.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 300);
  checkDirect("GPA.LEVEL");  // level only: the plain toast
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::CurLevel), 130);
  // The level shown to the player has to follow the stored one, or the screen would go on showing
  // the old number.
  EXPECT_EQ(UserDataMgr::shownLevel(), 130);
  EXPECT_TRUE(HasToast("Your level has been recovered!"));
  EXPECT_FALSE(Logged("GPA.1234"));
  EXPECT_FALSE(Logged("GPA.LEVEL"));
}

// ---- small widgets ----

TEST_F(DialogsTest, AdPrepropBadgeTurnsEveryTwoSeconds) {
  // The badge switches between two items. 201 frames of 0.01 s make 2.01 s, just past the first
  // turn, and 210 more reach 4.11 s, past the second.
  auto* badge = ResMgr::InstanceIfAlive()
                    ->GetPrefab(PrefabNames::UI_COMMON_AD_PREPROP)
                    ->Instantiate(root->RootTransform->gameObject())
                    ->GetComponent<UICommonAdPreprop>();
  ASSERT_NE(badge, nullptr);
  Step();
  EXPECT_EQ(badge->GetCurrentItem(), ItemId::PreProp3);
  EXPECT_NE(badge->ad_award_img()->sprite(), nullptr);
  Step(201, 0.01f);
  EXPECT_EQ(badge->GetCurrentItem(), ItemId::PreProp2);
  Step(210, 0.01f);
  EXPECT_EQ(badge->GetCurrentItem(), ItemId::PreProp3);
  // The badge is now shortly after a turn, so the pop of the new picture is still running when
  // Stop is called. The picture's resting scale is 0.58 and not 1.
  Step(1, 0.05f);
  badge->Stop();  // a running pop completes at full size
  EXPECT_NEAR(badge->ad_award_img()->rectTransform()->localScale().x, 0.58f, 1e-4f);
}

TEST_F(DialogsTest, ShakeLockEndsAtRest) {
  auto* lock = ResMgr::InstanceIfAlive()
                   ->GetPrefab(PrefabNames::UI_COMMON_SHAKE_LOCK_WIDGET)
                   ->Instantiate(root->RootTransform->gameObject())
                   ->GetComponent<UICommonShakeLockWidget>();
  ASSERT_NE(lock, nullptr);
  // The widget was made outside a view, so the test binds it itself before the first shake.
  lock->Bind();
  lock->Shake();
  Step(3, 0.02f);
  EXPECT_GT(std::abs(glm::eulerAngles(lock->lock_rect()->localRotation()).z), 0.01f);
  // Were the second shake to start from the tilted angle, repeated taps would leave the lock
  // crooked. The check for an angle of 0 below covers this.
  lock->Shake();  // the running shake completes, a new one starts from 0
  EXPECT_TRUE(lock->IsShaking());
  Step(30, 0.01f);
  EXPECT_FALSE(lock->IsShaking());
  EXPECT_NEAR(glm::eulerAngles(lock->lock_rect()->localRotation()).z, 0.f, 1e-4f);
  lock->Shake();
  Step(2, 0.02f);
  // The widget goes away in the middle of a shake, and the frame after it must run without
  // touching the destroyed lock.
  engine::GameObject::Destroy(lock->gameObject());  // destroyed while shaking: completes first
  Step();
}

// ---- level-complete banner ----

TEST_F(DialogsTest, BannerClosesByTimeOrByTap) {
  // By time the banner runs through "appear", "idle" and "end" on track 0. The steps add up to 2.9
  // s, still idling, then 3.1 s, in "end", then 3.7 s, closed with its canvas switched off.
  auto* logo = Open<UIShowLogoView>(ViewIds::ShowLogo);
  ASSERT_NE(logo, nullptr);
  EXPECT_TRUE(logo->IsShowing());
  EXPECT_TRUE(logo->bannerCanvas()->enabled());
  ASSERT_NE(logo->logo_sg()->GetCurrent(0), nullptr);
  EXPECT_EQ(logo->logo_sg()->GetCurrent(0)->animation, "appear");
  Step(290, 0.01f);  // not yet 3 s: idling
  EXPECT_EQ(logo->logo_sg()->GetCurrent(0)->animation, "idle");
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::ShowLogo));
  Step(20, 0.01f);
  EXPECT_EQ(logo->logo_sg()->GetCurrent(0)->animation, "end");
  Step(60, 0.01f);  // past 3.6 s
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ShowLogo));
  EXPECT_FALSE(logo->bannerCanvas()->enabled());
  logo->Skip();  // after the end: nothing
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ShowLogo));

  // Again from "appear"; a tap ends it at once.
  logo = Open<UIShowLogoView>(ViewIds::ShowLogo);
  EXPECT_EQ(logo->logo_sg()->GetCurrent(0)->animation, "appear");
  Tap(logo->click_go());
  // Checked before further frames run: the tap ends the showing at once, while the view is looked
  // up as closed three frames later.
  EXPECT_FALSE(logo->IsShowing());
  Step(3);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ShowLogo));
}

// A product order books its price and grants the product's row (the shop's grants installed); an
// entry with both a product and awards grants only the product.
TEST_F(DialogsTest, CheckOrdersRestoresAProduct) {
  // The port is filled with the shop's real grants, because a product order is paid out through
  // them. It is emptied again at the end of the test.
  Port<OrderGrants>::Install(&GameContext::Current().Get<ShopOrderGrants>());
  // The store's id is looked up and not written out, so the order matches whatever id the product
  // has in this build.
  const std::string store = CommodityInfoMgr::Instance().GetStoreProductId(IapProductId::BuyCoin1);
  ASSERT_FALSE(store.empty());
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::orders,
                                          R"({"orders": [{"OrderId": "GPA.COINS", "ProductId": ")" + store +
                                              R"(", "Awards": [{"ID": "Prop1", "Count": 5}]}]})",
                                          true);
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  const float paid = PlayerDataStore::GetFloat(PlayerDataKey::TotalPay);
  auto* v = Open<UICheckOrdersView>(ViewIds::CheckOrders);
  v->order_id_tinput()->SetText("GPA.COINS");
  v->OnCheckClick();
  // The expected coins are summed from the catalogue row, so the test survives a change of the
  // product's contents. The check above zero keeps an empty row from passing unnoticed.
  int rowCoins = 0;
  for (const PropConfig& p : ShopCatalog::AwardList(ShopCatalog::GetProductConfig(IapProductId::BuyCoin1)))
    if (p.Type == ItemId::Coin) rowCoins += p.Count;
  EXPECT_GT(rowCoins, 0);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + rowCoins);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), 0);
  // A restored purchase counts as paid: the total grows by the product's price.
  EXPECT_FLOAT_EQ(PlayerDataStore::GetFloat(PlayerDataKey::TotalPay), paid + CommodityInfoMgr::Instance().GetPrice(IapProductId::BuyCoin1));
  EXPECT_TRUE(UserDataMgr::HasOrderId("GPA.COINS"));
  Port<OrderGrants>::Install(nullptr);
}

// The popup restores a product through the same grant as a paid order no seller took: the life
// pack the lives view sells, and an endless-treasure offer from its manager, once.
TEST_F(DialogsTest, CheckOrdersRestoresLifePacksAndEndlessOffersThroughTheProductGrant) {
  // A small replacement for the treasure manager that counts how often an offer is restored.
  struct OnceEndless : EndlessTreasureMgrPort {
    // Grants the items itself and also returns them as a list. The final count of 2 and not 4
    // shows that the caller does not grant the returned list a second time.
    std::vector<PropConfig> RestorePaidOffer(IapProductId product) override {
      ++calls;
      UserDataMgr::AddItem(ItemId::Prop3, 2, ItemChangeReason::EndlessTresure);
      return {{ItemId::Prop3, 2}};
    }
    int calls = 0;
  } endless;
  Port<OrderGrants>::Install(&GameContext::Current().Get<ShopOrderGrants>());
  // The port gets the address of a local object, so it has to be emptied before this function
  // ends.
  Port<EndlessTreasureMgrPort>::Install(&endless);
  const std::string life = CommodityInfoMgr::Instance().GetStoreProductId(IapProductId::PayLife3);
  const std::string offer = CommodityInfoMgr::Instance().GetStoreProductId(IapProductId::EndlessTreasure2);
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::orders,
                                          R"({"orders": [{"OrderId": "O.LIFE", "ProductId": ")" + life +
                                              R"("}, {"OrderId": "O.ENDLESS", "ProductId": ")" + offer + R"("}]})",
                                          true);
  auto* v = Open<UICheckOrdersView>(ViewIds::CheckOrders);
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  v->order_id_tinput()->SetText("O.LIFE");
  v->OnCheckClick();
  // The life pack's coins, 1000, arrive through the same popup although its entry lists no awards
  // of its own.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 1000);
  v->order_id_tinput()->SetText("O.ENDLESS");
  v->OnCheckClick();
  v->OnCheckClick();  // claimed already: nothing more
  // Two clicks with the same id in the input reach the manager once: the claimed id is recognised
  // before the product is asked for again.
  EXPECT_EQ(endless.calls, 1);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop3), 2);
  EXPECT_TRUE(UserDataMgr::HasOrderId("O.LIFE"));
  EXPECT_TRUE(UserDataMgr::HasOrderId("O.ENDLESS"));
  Port<EndlessTreasureMgrPort>::Install(nullptr);
  Port<OrderGrants>::Install(nullptr);
}
