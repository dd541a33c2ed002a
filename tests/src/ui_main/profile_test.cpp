// The change-name popup, the short profile and the profile view with its leave confirmation, on
// their real templates and through injected taps, typing and keys.
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/ids/event/NewFrameCountChange.h"
#include "src/core/ids/event/OnFrameChange.h"
#include "src/core/ids/event/OnGoldPortraitChange.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/core/ids/event/OnNameChange.h"
#include "src/core/ids/event/OnPortraitChange.h"
#include "src/core/ids/view/ChangeName.h"
#include "src/core/ids/view/Profile.h"
#include "src/core/ids/view/ProfileQuit.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/res/names/PrefabName/UI_MAIN_SETTING_RECT.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/CommonPop.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/timed/PrivilegeRegistry.h"
#include "src/ui/main/dialogs/UISettingsViews.h"
#include "src/ui/main/profile/UIChangeNameView.h"
#include "src/ui/main/profile/UICommonProfileShort.h"
#include "src/ui/main/profile/UIProfileView.h"
#include "src/ui/main/widgets/UIBubbleViews.h"
#include "src/ui/widgets/BubbleParams.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {
namespace {

// The service layer with its saves recorded instead of sent.
class SavingServices : public VelmoraHelper {
 public:
  // The fields are kept in call order, so saves.size() counts the save requests and saves[1] is
  // the second one.
  void SaveData(const VelmoraDataFields& fields) override { saves.push_back(fields); }
  std::vector<VelmoraDataFields> saves;
};

// Each test starts from the name "Player1", portrait 2 and frame 1, and the expected values below
// rely on these three. The log `events` mixes notices and change events so that their relative
// order can be checked; tests clear it just before the action they measure.
class ProfileTest : public MainScreenTest {
 protected:
  // The base SetUp runs first because everything after it works on the current GameContext and the
  // stored player data.
  void SetUp() override {
    MainScreenTest::SetUp();
    auto s = std::make_unique<SavingServices>();
    s->Init();
    // The raw pointer is taken before the move, which leaves `s` null. The context owns the object
    // from then on, so `services` may be used only while VelmoraInstance stays registered there.
    services = s.get();
    GameContext::Current().Add<VelmoraInstance>(std::move(s));
    PDS::SetString(K::Name, "Player1");
    PDS::SetInt(K::PortraitId, 2);
    PDS::SetInt(K::FrameId, 1);
    // The events the views send, in order: notices by their key, changes by their id.
    ZEventSystem::Register(GameEventIds::OnMainPop, &events, ZeventHandler(&events, [this](const engine::Args& a) {
                             // The "pop:" prefix keeps notices apart from the change events in the
                             // same log; Pops() relies on it and strips it again.
                             events.push_back("pop:" + engine::ArgAt<PopParam>(a, 0, PopParam{}).text);
                           }));
    // `id` is captured by value because the handlers run long after this loop has ended.
    for (GameEventId id : {GameEventIds::OnNameChange, GameEventIds::OnPortraitChange, GameEventIds::OnFrameChange,
                           GameEventIds::NewFrameCountChange})
      ZEventSystem::Register(id, &events, ZeventHandler(&events, [this, id](const engine::Args&) { events.push_back(GameEventIdName(id)); }));
    Step();
  }
  // The handlers write into a member of this fixture, so they are removed, with &events as their
  // owner, before the base takes the rest down. An id registered in SetUp must also be listed
  // here.
  void TearDown() override {
    for (GameEventId id : {GameEventIds::OnMainPop, GameEventIds::OnNameChange, GameEventIds::OnPortraitChange,
                           GameEventIds::OnFrameChange, GameEventIds::NewFrameCountChange})
      ZEventSystem::Unregister(id, &events);
    MainScreenTest::TearDown();
  }
  // The tap gives the field the focus that injected text needs, and the step lets the frame
  // consume it. The field is not cleared first, so a second call continues the text already there.
  void Type(UIChangeNameView* v, const std::string& text) {
    Tap(v->name_tinput()->gameObject());
    engine::Input::Current().InjectText(text);
    Step();
  }
  // An entry "pop:NameTooShort" comes out as "NameTooShort"; change events are skipped. rfind with
  // position 0 matches only at the start of the entry.
  std::vector<std::string> Pops() const {
    std::vector<std::string> out;
    for (const std::string& e : events)
      if (e.rfind("pop:", 0) == 0) out.push_back(e.substr(4));
    return out;
  }
  // A toast entry can exist without being shown, so inUse is tested first, and the label is
  // checked to be alive before its text is read.
  bool HasToast(const std::string& text) const {
    for (const auto& t : root->Toasts)
      if (t.inUse && t.text.GetAlive() && t.text->text() == text) return true;
    return false;
  }
  std::vector<std::string> events;
  SavingServices* services = nullptr;
};

// ---- change name ----

// Confirmed texts (set as a paste would, past the typing filter) and what follows from each.
TEST_F(ProfileTest, ConfirmChecksTheTrimmedName) {
  struct Case {
    const char* text;
    std::vector<std::string> notices;
    const char* stored;  // the name afterwards
    bool open;           // the popup still open
    bool fieldEmptied;
  };
  // The checks add up instead of stopping at the first failure: "a_" is both too short and has a
  // disallowed character, so two notices come, in that order. Blank input closes the popup
  // silently, while the current name leaves it open with its text kept.
  const std::vector<Case> cases = {
      {"  Bob 7  ", {}, "Bob 7", false, false},
      {"ab", {"NameTooShort"}, "Player1", true, true},
      {"a_", {"NameTooShort", "NameCharacterNotSupport"}, "Player1", true, true},
      {"Jo-Jo", {"NameCharacterNotSupport"}, "Player1", true, true},
      {"xfuckx", {"NameHasBadWord"}, "Player1", true, true},
      // A blacklisted word found across a disallowed character: both notices, nothing stored.
      {"fa_g", {"NameCharacterNotSupport", "NameHasBadWord"}, "Player1", true, true},
      {"sh", {"NameTooShort"}, "Player1", true, true},
      {"   ", {}, "Player1", false, false},
      // The current name: nothing visible happens.
      {"Player1", {}, "Player1", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // An earlier case may have stored its name ("Bob 7" does), and the last case only works if
    // "Player1" is the current name again.
    PDS::SetString(K::Name, "Player1");
    events.clear();
    auto* v = Open<UIChangeNameView, UIViews::ChangeName>({.inputMode = true});
    ASSERT_NE(v, nullptr);
    // Typed normally, "a_" would lose its underscore and raise its notice before the confirm
    // button is reached, so the confirm check would go untested.
    v->name_tinput()->SetTextWithoutNotify(c.text);
    Tap(v->confirm_btn());
    SettleView(ViewIds::ChangeName);
    EXPECT_EQ(Pops(), c.notices);
    EXPECT_EQ(PDS::GetString(K::Name), c.stored);
    EXPECT_EQ(mgr().IsViewOpen(ViewIds::ChangeName), c.open);
    // Each case that expects an emptied field also expects the popup to stay open, so `v` is still
    // the open view when it is read.
    if (c.fieldEmptied) {
      EXPECT_EQ(v->name_tinput()->text(), "");
    }
    // Only the "Bob 7" case stores something other than "Player1", so it alone must send exactly
    // one OnNameChange; a refused or unchanged name must send none.
    const bool changed = std::string(c.stored) != "Player1";
    EXPECT_EQ(std::count(events.begin(), events.end(), "OnNameChange"), changed ? 1 : 0);
    // Rejected names leave the popup open; it is closed here so that the next case gets a fresh
    // opening.
    if (mgr().IsViewOpen(ViewIds::ChangeName)) {
      mgr().CloseView(ViewIds::ChangeName);
      SettleView(ViewIds::ChangeName);
    }
  }
  // Input mode never counts a change.
  EXPECT_EQ(PDS::GetInt(K::ChangeNameCount), 0);
}

// "Al_ex!" loses two characters but raises one notice, leaving the 4 characters "Alex". Adding the
// 11 of "andra Smith" would make 15, so the field stops after 11, at "Alexandra S". Cutting at the
// limit raises no notice, which is why the count stays at 1.
TEST_F(ProfileTest, TypingStripsDisallowedCharactersWithOneNoticeAndStopsAtElevenCharacters) {
  auto* v = Open<UIChangeNameView>(ViewIds::ChangeName);
  ASSERT_NE(v, nullptr);
  Type(v, "Al_ex!");
  EXPECT_EQ(v->name_tinput()->text(), "Alex");
  EXPECT_EQ(Pops(), std::vector<std::string>{"NameCharacterNotSupport"});
  Type(v, "andra Smith");
  EXPECT_EQ(v->name_tinput()->text(), "Alexandra S");
  EXPECT_EQ(Pops().size(), 1u);
  // The field is emptied at every open.
  mgr().CloseView(ViewIds::ChangeName);
  SettleView(ViewIds::ChangeName);
  v = Open<UIChangeNameView>(ViewIds::ChangeName);
  EXPECT_EQ(v->name_tinput()->text(), "");
}

TEST_F(ProfileTest, OnlyChangeModeCountsAndBothModesHaveTheirTexts) {
  // Passing the parameter selects input mode; opening by the id alone, as further down, gives
  // change mode.
  auto* v = Open<UIChangeNameView, UIViews::ChangeName>({.inputMode = true});
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->inputMode());
  // The title is copied as a string because the later opening in change mode puts another text in
  // the popup.
  const std::string inputTitle = v->tittle_tmpu()->text();
  Type(v, "First");
  Tap(v->confirm_btn());
  SettleView(ViewIds::ChangeName);
  EXPECT_EQ(PDS::GetString(K::Name), "First");
  EXPECT_EQ(PDS::GetInt(K::ChangeNameCount), 0);

  v = Open<UIChangeNameView>(ViewIds::ChangeName);
  EXPECT_FALSE(v->inputMode());
  EXPECT_NE(v->tittle_tmpu()->text(), inputTitle);
  Type(v, "Second");
  Tap(v->confirm_btn());
  SettleView(ViewIds::ChangeName);
  EXPECT_EQ(PDS::GetString(K::Name), "Second");
  EXPECT_EQ(PDS::GetInt(K::ChangeNameCount), 1);
  // Each accepted name went to the backend as the one field "Name".
  ASSERT_EQ(services->saves.size(), 2u);
  // saves[0] belongs to "First" and saves[1] to "Second", so input mode saves to the backend too,
  // although it leaves the change count at 0.
  ASSERT_EQ(services->saves[1].size(), 1u);
  // get_if returns null when the variant holds another field type, so the ASSERT below also proves
  // that the name is sent as a string field.
  const auto* field = std::get_if<VelmoraDefine::StringDataField>(&services->saves[1][0]);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->name, "Name");
  EXPECT_EQ(field->value, "Second");
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ChangeName));
  // The player property follows the name.
  bool reported = false;
  // The formatted properties are searched as text, so the check depends neither on the property's
  // key nor on which record carries it.
  for (const AnalyticsRecord& r : AnalyticsJournal::Records())
    if (SDKInterface::FormatProperties(r.properties).find("Second") != std::string::npos) reported = true;
  EXPECT_TRUE(reported);
}

// ---- short profile ----

class ProfileShortTest : public ProfileTest {
 protected:
  // The settings page's card: a clickable portrait.
  UICommonProfileShort* SettingsCard() {
    // The page is built straight from its template under the root, without the main view. Binding,
    // sizing and localizing come before OnOpen, and the step lets a frame run before the card is
    // used.
    auto tpl = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_MAIN_SETTING_RECT);
    engine::GameObject* go = tpl->Instantiate(root->RootTransform->gameObject());
    page = go->GetComponent<UIMainSettingPageWidget>();
    page->Bind(nullptr, nullptr, nullptr, nullptr);
    page->SetPageSize(root->GetSize(), root->GetSize());
    page->Localize();
    page->OnOpen();
    Step();
    UICommonProfileShort* card = go->GetComponentInChildren<UICommonProfileShort>();
    // EXPECT is used because ASSERT can only return from a void function. A missing card is
    // returned as null, and the tests stop on it with their own ASSERT_NE.
    EXPECT_NE(card, nullptr);
    if (card) {
      // The streamed message is evaluated only if the expectation fails, so front() is never
      // called on an empty list.
      EXPECT_TRUE(card->binder().missing().empty()) << card->binder().missing().front();
    }
    return card;
  }
  UIMainSettingPageWidget* page = nullptr;
};

// One change is the limit. With the count at 0 the edit button opens the popup in change mode; the
// accepted name raises the count to 1, the button disappears, and a later click gives a toast
// instead of the popup.
TEST_F(ProfileShortTest, NameClickOpensTheChangeOnlyBeforeTheFirstChange) {
  UICommonProfileShort* card = SettingsCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->player_name_txt()->text(), "Player1");
  EXPECT_TRUE(card->player_name_edit_btn()->activeSelf());
  Tap(card->player_name_edit_btn());
  SettleView(ViewIds::ChangeName);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::ChangeName));
  auto* v = mgr().GetView<UIChangeNameView>(ViewIds::ChangeName);
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->inputMode());
  Type(v, "Renamed");
  Tap(v->confirm_btn());
  SettleView(ViewIds::ChangeName);
  ASSERT_EQ(PDS::GetString(K::Name), "Renamed");
  // The settings page refreshes its card on the change.
  EXPECT_EQ(card->player_name_txt()->text(), "Renamed");
  EXPECT_FALSE(card->player_name_edit_btn()->activeSelf());

  // The edit button is hidden by now, so the click goes to the name area, which still reacts.
  Tap(card->name_info_go());
  SettleView(ViewIds::ChangeName);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ChangeName));
  EXPECT_TRUE(HasToast(LanguageMgr::Instance().GetText("ChangeNameAtMax")));
}

TEST_F(ProfileShortTest, GoldNameFramesAndThePortraitClick) {
  UICommonProfileShort* card = SettingsCard();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->player_name_txt()->gameObject()->activeSelf());
  EXPECT_FALSE(card->player_gold_name_txt()->gameObject()->activeSelf());
  // The end time is taken from the harness clock, not from system time, so the privilege is active
  // in game time. Setting it is followed by the event, on which the card swaps its two name
  // labels.
  PrivilegeRegistry::GoldPortraitPrivilege().SetEndTime(harness->clock().UtcNow() + std::chrono::hours(24));
  ZEventSystem::DispatchEvent(GameEventIds::OnGoldPortraitChange);
  EXPECT_TRUE(card->player_gold_name_txt()->gameObject()->activeSelf());
  EXPECT_FALSE(card->player_name_txt()->gameObject()->activeSelf());

  // Frame 6 is the gold one. The call without an argument further down brings back the normal
  // border, while the stored frame is 1 throughout.
  card->SetFrame(std::optional<int>(6));
  ASSERT_NE(card->portrait()->border(), nullptr);
  EXPECT_EQ(card->portrait()->border()->GetKind(), BorderKind::Gold);
  card->SetFrame();
  EXPECT_EQ(card->portrait()->border()->GetKind(), BorderKind::Normal);

  Tap(card->portrait()->gameObject());
  SettleView(ViewIds::Profile);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Profile));
  // Inside the profile the card's portrait takes no clicks.
  auto* profile = mgr().GetView<UIProfileView>(ViewIds::Profile);
  ASSERT_NE(profile, nullptr);
  ASSERT_NE(profile->profileShort(), nullptr);
  EXPECT_TRUE(profile->profileShort()->binder().missing().empty());
  UIPortraitNode* preview = profile->profileShort()->portrait();
  // Clicks pass through an image whose raycastTarget is off. The flag is cleared on the preview
  // only; the settings card must keep its own, or the profile could not be opened from it.
  EXPECT_FALSE(preview->gameObject()->GetComponent<engine::UIImage>()->raycastTarget);
  EXPECT_TRUE(card->portrait()->gameObject()->GetComponent<engine::UIImage>()->raycastTarget);
  Tap(preview->gameObject());
  SettleView(ViewIds::Profile);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Profile));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ProfileQuit));
}

// ---- profile ----

class ProfileViewTest : public ProfileTest {
 protected:
  // The main view is opened first and must accept input before the profile goes on top. Null is
  // returned if the profile did not open, so callers assert on the result before using it.
  UIProfileView* OpenProfile() {
    main = OpenMain();
    WaitForInput();
    auto* v = Open<UIProfileView>(ViewIds::Profile);
    if (!v) return nullptr;
    for (auto& n : v->frameNodes()) EXPECT_TRUE(n.GetAlive()->binder().missing().empty());
    return v;
  }
  // The index is also the portrait id: the node at 2 is the selected one when PortraitId is 2.
  // at() throws for an index outside the list.
  UIProfilePortraitNode* PortraitNode(UIProfileView* v, int index) { return v->portraitNodes().at(static_cast<size_t>(index)).GetAlive(); }
  // Frames are found by id, not by position, and null is returned when no node has that id.
  UIProfileFrameNode* FrameNode(UIProfileView* v, int id) {
    for (auto& n : v->frameNodes())
      if (n.GetAlive()->GetFrameId() == id) return n.GetAlive();
    return nullptr;
  }
  // Saving is shown by two buttons that take turns. Testing both means that a state with both
  // visible, or neither, does not pass as savable.
  bool SaveShown(UIProfileView* v) { return v->O("main_rect/save_btn")->activeSelf() && !v->O("main_rect/save_disable_btn")->activeSelf(); }
  UIMainView* main = nullptr;
};

TEST_F(ProfileViewTest, PickingAndSavingAPortraitAndAFrameSendsTheirEventsInOrder) {
  UIProfileView* v = OpenProfile();
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->portraitNodes().size(), 18u);
  ASSERT_EQ(v->frameNodes().size(), 6u);
  EXPECT_TRUE(PortraitNode(v, 2)->selected());
  EXPECT_FALSE(SaveShown(v));
  events.clear();

  // Another portrait, then the stored one again: nothing to save.
  Tap(PortraitNode(v, 5)->gameObject());
  // The save button compares with the stored portrait 2, not with the last pick: 5 enables it, and
  // going back to 2 disables it again.
  EXPECT_EQ(v->selectedPortrait(), 5);
  EXPECT_TRUE(PortraitNode(v, 5)->selected());
  EXPECT_FALSE(PortraitNode(v, 2)->selected());
  EXPECT_TRUE(SaveShown(v));
  Tap(PortraitNode(v, 2)->gameObject());
  EXPECT_FALSE(SaveShown(v));

  // The portrait picked here must survive the change of tab, since a single press on save stores
  // both choices.
  Tap(PortraitNode(v, 7)->gameObject());
  Tap(v->O("main_rect/inner_rect/tabs_rect/tab_frame_btn"));
  EXPECT_EQ(v->tab(), UIProfileView::Tab::Frame);
  Tap(FrameNode(v, 3)->gameObject());
  EXPECT_EQ(v->selectedFrame(), 3);
  // The card previews the choice before it is saved.
  EXPECT_EQ(PDS::GetInt(K::PortraitId), 2);
  Tap(v->O("main_rect/save_btn"));
  SettleView(ViewIds::Profile);
  EXPECT_EQ(PDS::GetInt(K::PortraitId), 7);
  EXPECT_EQ(PDS::GetInt(K::FrameId), 3);
  // The whole log is compared, so a notice, a repeated event or the frame event coming first would
  // fail as well.
  EXPECT_EQ(events, (std::vector<std::string>{"OnPortraitChange", "OnFrameChange"}));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Profile));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ProfileQuit));
}

TEST_F(ProfileViewTest, LeavingWithChangesAsksAndSavesOrDrops) {
  UIProfileView* v = OpenProfile();
  ASSERT_NE(v, nullptr);
  Tap(PortraitNode(v, 9)->gameObject());
  // With portrait 9 picked and 2 stored, closing leads to the confirmation. Both views are settled
  // before their states are read.
  Tap(v->O("main_rect/close_btn"));
  SettleView(ViewIds::Profile);
  SettleView(ViewIds::ProfileQuit);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Profile));
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::ProfileQuit));
  auto* quit = mgr().GetView<UIProfileQuitView>(ViewIds::ProfileQuit);
  ASSERT_NE(quit, nullptr);
  EXPECT_TRUE(quit->missingBindings().empty());
  events.clear();
  // On this popup stay_btn is the one that saves: portrait 9 is stored and the popup closes.
  // quit_btn, used in the captures, drops the choice.
  Tap(quit->BindObject("main_rect/stay_btn"));
  SettleView(ViewIds::ProfileQuit);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ProfileQuit));
  EXPECT_EQ(PDS::GetInt(K::PortraitId), 9);
  // Both events are sent although only the portrait changed, so listeners cannot take
  // OnFrameChange as proof of a different frame.
  EXPECT_EQ(events, (std::vector<std::string>{"OnPortraitChange", "OnFrameChange"}));

  // A frame picked, then the back key twice: both popups close and nothing is stored.
  v = Open<UIProfileView>(ViewIds::Profile);
  Tap(v->O("main_rect/inner_rect/tabs_rect/tab_frame_btn"));
  Tap(FrameNode(v, 4)->gameObject());
  // The first back key acts like the close button and brings up the confirmation; the second,
  // pressed there, drops the picked frame 4, so the stored frame stays 1.
  PressBackKey();
  SettleView(ViewIds::Profile);
  SettleView(ViewIds::ProfileQuit);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::ProfileQuit));
  PressBackKey();
  SettleView(ViewIds::ProfileQuit);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ProfileQuit));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Profile));
  EXPECT_EQ(PDS::GetInt(K::FrameId), 1);
  // The next opening starts from the stored choice; without changes the back key just closes.
  v = Open<UIProfileView>(ViewIds::Profile);
  // The dropped frame 4 must not linger in the view. If it did, the next back key would ask again
  // instead of just closing.
  EXPECT_EQ(v->selectedFrame(), 1);
  PressBackKey();
  SettleView(ViewIds::Profile);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Profile));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ProfileQuit));
}

TEST_F(ProfileViewTest, TheLockedGoldFrameShowsItsHintUntilThePrivilegeComes) {
  UIProfileView* v = OpenProfile();
  ASSERT_NE(v, nullptr);
  Tap(v->O("main_rect/inner_rect/tabs_rect/tab_frame_btn"));
  UIProfileFrameNode* gold = FrameNode(v, 6);
  ASSERT_NE(gold, nullptr);
  EXPECT_TRUE(gold->IsLocked());
  EXPECT_TRUE(gold->Child(UIProfileFrameNode::kLock)->activeSelf());
  Tap(gold->gameObject());
  SettleView(ViewIds::ShowBubble);
  // A tap on a locked frame only explains the lock; the selection stays on the stored frame 1.
  EXPECT_EQ(v->selectedFrame(), 1);
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::ShowBubble));
  auto* bubble = mgr().GetView<UIShowBubbleView>(ViewIds::ShowBubble);
  ASSERT_NE(bubble, nullptr);
  const ShowBubbleParam& p = bubble->param();
  EXPECT_EQ(p.key, "GoldPortraitLockHint");
  EXPECT_FALSE(p.isProp);
  EXPECT_EQ(p.dir, ShowBubbleParam::BubbleDir::Up);
  EXPECT_FLOAT_EQ(p.width, 500.f);
  // The bubble points at the tapped node itself, so its target must be that node's rect.
  EXPECT_EQ(p.target.GetAlive(), gold->rect());
  EXPECT_NEAR(p.offset.y, 105.f, 0.01f);
  // The bubble has to be gone before the second tap, or the last check could not tell an old
  // bubble from a new one.
  mgr().CloseView(ViewIds::ShowBubble);
  SettleView(ViewIds::ShowBubble);

  PrivilegeRegistry::GoldPortraitPrivilege().SetEndTime(harness->clock().UtcNow() + std::chrono::hours(24));
  ZEventSystem::DispatchEvent(GameEventIds::OnGoldPortraitChange);
  // The open profile unlocks the node on the event; it does not have to be opened again.
  EXPECT_FALSE(gold->IsLocked());
  Tap(gold->gameObject());
  EXPECT_EQ(v->selectedFrame(), 6);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ShowBubble));
}

TEST_F(ProfileViewTest, NewFrameFlagsShowOnTheFirstOpeningOnlyAndTheBadgeTabChangesNothing) {
  // The frame is marked as new before the profile opens, because opening is what uses the mark up.
  UserDataMgr::AddNewFrame(4);
  UIProfileView* v = OpenProfile();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(FrameNode(v, 4)->Child(UIProfileFrameNode::kNewFlag)->activeSelf());
  EXPECT_FALSE(FrameNode(v, 3)->Child(UIProfileFrameNode::kNewFlag)->activeSelf());
  // The stored count is already 0 while the flag is still visible: the nodes keep showing it for
  // this opening, and only the next one starts without it.
  EXPECT_EQ(UserDataMgr::GetNewFrameCount(), 0);
  EXPECT_NE(std::find(events.begin(), events.end(), "NewFrameCountChange"), events.end());
  Tap(PortraitNode(v, 3)->gameObject());
  Tap(v->O("main_rect/inner_rect/tabs_rect/tab_badge_btn"));
  EXPECT_TRUE(v->O("main_rect/inner_rect/pages_rect/badge_page_rect")->activeSelf());
  EXPECT_FALSE(v->O("main_rect/inner_rect/pages_rect/avatar_page_rect")->activeSelf());
  EXPECT_FALSE(v->O("main_rect/inner_rect/pages_rect/frame_page_rect")->activeSelf());
  EXPECT_TRUE(v->O("main_rect/inner_rect/tabs_rect/tab_badge_btn/tab_badge_select_go")->activeSelf());
  EXPECT_FALSE(v->O("main_rect/inner_rect/tabs_rect/tab_avatar_btn/tab_avatar_select_go")->activeSelf());
  // Portrait 3 was picked before the switch. The badge page has nothing to choose, so both the
  // pending pick and the enabled save button must outlast it.
  EXPECT_EQ(v->selectedPortrait(), 3);
  EXPECT_TRUE(SaveShown(v));
  mgr().CloseView(ViewIds::Profile);
  SettleView(ViewIds::Profile);
  v = Open<UIProfileView>(ViewIds::Profile);
  EXPECT_FALSE(FrameNode(v, 4)->Child(UIProfileFrameNode::kNewFlag)->activeSelf());
}

// A gap of 23 lies between columns. Four cells need 4 * 190 + 3 * 23 = 829, which fits in 880,
// while five would need 1042.
TEST(ProfileGrid, ColumnsRowsAndHeight) {
  // 18 portraits of 190 in a width that fits 4 columns: 5 rows.
  EXPECT_EQ(UIProfileView::Columns(880.f, 190.f), 4);
  // Two margins of 25, five rows of 190 and four gaps of 17 give 1068. The 18 portraits fill four
  // rows of 4 and start a fifth with 2.
  EXPECT_FLOAT_EQ(UIProfileView::GridHeight(18, 4, 190.f), 25.f + 25.f + 5 * 190.f + 4 * 17.f);
  // Exactly four cells and three gaps fit.
  EXPECT_EQ(UIProfileView::Columns(4 * 190.f + 3 * 23.f, 190.f), 4);
  // One unit less than the 829 needed drops a whole column, as a cell is never cut.
  EXPECT_EQ(UIProfileView::Columns(4 * 190.f + 3 * 23.f - 1.f, 190.f), 3);
  // A content narrower than one cell still lays out one column.
  EXPECT_EQ(UIProfileView::Columns(50.f, 190.f), 1);
  // Six cells in 4 columns take two rows with one gap: 50 + 420 + 17 = 487.
  EXPECT_FLOAT_EQ(UIProfileView::GridHeight(6, 4, 210.f), 50.f + 2 * 210.f + 17.f);
}

TEST_F(ProfileViewTest, TheSelectedPortraitIsScrolledIntoTheMiddle) {
  // Portrait 17 is the last of the 18, counted from 0. It is stored before the opening because the
  // view scrolls to the selection when it opens.
  PDS::SetInt(K::PortraitId, 17);
  UIProfileView* v = OpenProfile();
  ASSERT_NE(v, nullptr);
  const float C = v->portrait_rect()->size().y, view = v->portrait_sr()->size().y;
  // If the content were not taller than the visible part, there would be nothing to scroll and the
  // position check would prove nothing.
  ASSERT_GT(C, view);
  // The last row: scrolled to the end.
  EXPECT_FLOAT_EQ(v->portrait_rect()->anchoredPosition().y, C - view);
  // A stored id outside the catalogue marks nothing; saving stores it back unchanged.
  mgr().CloseView(ViewIds::Profile);
  SettleView(ViewIds::Profile);
  // Valid portraits run from 0 to 17, so 40 matches no node.
  PDS::SetInt(K::PortraitId, 40);
  v = Open<UIProfileView>(ViewIds::Profile);
  for (auto& n : v->portraitNodes()) EXPECT_FALSE(n.GetAlive()->selected());
  Tap(v->O("main_rect/save_disable_btn"));
  // Save is called directly because the enabled button is not offered without a change. Id 40 must
  // come through as it is, not be clamped or reset.
  v->Save();
  EXPECT_EQ(PDS::GetInt(K::PortraitId), 40);
}

// Captures for a look by eye: the profile on each page, the confirmation, the name popup, the
// settings card, in English and in the language with the longest texts.
TEST_F(ProfileViewTest, Captures) {
  ASSERT_TRUE(harness->hasGraphics());
  UserDataMgr::AddNewFrame(3);
  for (auto [lang, tag] : {std::pair{0, "en"}, std::pair{2, "ru"}}) {
    PDS::SetInt(K::CurrentLanguage, lang);
    // Only the first pass opens the main view; the second finds it still there and opens just the
    // profile.
    UIProfileView* v = lang == 0 ? OpenProfile() : Open<UIProfileView>(ViewIds::Profile);
    ASSERT_NE(v, nullptr);
    // The tab chosen last stays while the view lives.
    EXPECT_EQ(v->tab(), lang == 0 ? UIProfileView::Tab::Avatar : UIProfileView::Tab::Frame);
    Tap(v->O("main_rect/inner_rect/tabs_rect/tab_avatar_btn"));
    // Picking 5 while 2 is stored makes a pending change; without it, closing below would skip the
    // confirmation that is to be captured.
    Tap(PortraitNode(v, 5)->gameObject());
    Step(5);
    EXPECT_TRUE(SaveShown(v)) << tag << " " << v->selectedPortrait();
    ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/profile_avatar_" + tag + ".png"));
    Tap(v->O("main_rect/inner_rect/tabs_rect/tab_frame_btn"));
    Step(5);
    ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/profile_frame_" + tag + ".png"));
    Tap(v->O("main_rect/close_btn"));
    SettleView(ViewIds::Profile);
    SettleView(ViewIds::ProfileQuit);
    Step(5);
    ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/profile_quit_" + tag + ".png"));
    // Dropping the pick leaves portrait 2 stored, so the second language starts from the same
    // state as the first.
    Tap(mgr().GetView<UIProfileQuitView>(ViewIds::ProfileQuit)->BindObject("main_rect/quit_btn"));
    SettleView(ViewIds::ProfileQuit);
    EXPECT_EQ(PDS::GetInt(K::PortraitId), 2);
    // Input mode in the first pass and change mode in the second put both variants of the popup
    // among the captures.
    auto* n = Open<UIChangeNameView, UIViews::ChangeName>({.inputMode = lang == 0});
    ASSERT_NE(n, nullptr);
    Step(5);
    ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/change_name_" + tag + ".png"));
    // The underscore is there to raise the typing notice, and the steps after it give the notice
    // time to appear before the capture.
    Type(n, "Alex_");
    Step(10);
    ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/change_name_notice_" + tag + ".png"));
    mgr().CloseView(ViewIds::ChangeName);
    SettleView(ViewIds::ChangeName);
  }
}

}  // namespace
}  // namespace mainscreen
