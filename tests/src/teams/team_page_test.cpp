// The team page in the main view, over the service layer's held state (no backend): the panel
// switch, the message-query throttle, the create form's checks through typed text and taps, the
// message list's rows, heights and escaping, the life request, and captures of every panel.
#include <algorithm>

#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/storage/KeyValueStore.h"
#include "src/backend/services/VelmoraConfig.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameEvents.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/core/ids/event/OnTeamCreateSuccess.h"
#include "src/core/ids/event/OnTeamStateChange.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/NameFilter.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/TeamCreateSearch.h"
#include "src/teams/TeamMessageList.h"
#include "src/teams/TeamSelectors.h"
#include "src/teams/UIMainTeamPageWidget.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"
#include "tests/support/TestDevice.h"

namespace mainscreen {
namespace {

using Msg = VelmoraDefine::TeamMsg;
using MsgType = VelmoraDefine::TeamMsgType;
using Panel = UIMainTeamPageWidget::Panel;

// Builds a fresh Device each time, so fields other than networkReachable fall back to their
// defaults. An open page notices the change only at its next network read, which is why callers
// step past a second afterwards.
void Online(bool on) {
  PlatformSettings::Device d;
  d.networkReachable = on;
  TestDevice::Use(d);
}

// A help message gets two helpers out of five, so it is a request still open for more; the other
// types leave the help fields at their defaults.
Msg Message(const std::string& id, MsgType type, bool me, const std::string& sender, const std::string& content,
            engine::DateTime sent) {
  Msg m;
  m.Id = id;
  m.MsgType = type;
  m.IsMe = me;
  m.SenderNickName = sender;
  m.Content = content;
  m.SendTime = sent;
  if (type == MsgType::Help) {
    m.HelpMax = 5;
    m.HelpCur = std::vector<std::string>{"a", "b"};
  }
  return m;
}

// Shared ground for the page's tests. They write state straight into the player store and the
// service layer's lists, act through taps and typed text, and read the result from the page, the
// store and the recorded pops.
class TeamPageTest : public MainScreenTest {
 protected:
  explicit TeamPageTest(engine::testing::HarnessOptions o = {.graphics = true, .width = 540, .height = 960})
      : MainScreenTest(o) {}

  // The service layer goes into the game context before a test calls Open, because the page reads
  // its team, messages and mails from there.
  void SetUp() override {
    MainScreenTest::SetUp();
    auto services = std::make_unique<VelmoraHelper>();
    services->Init();
    GameContext::Current().Add<VelmoraInstance>(std::move(services));
    Online(true);
    PDS::SetInt(K::CurLevel, 120);
    PDS::SetBool(K::UnlockTeam, true);
    PDS::SetBool(K::HasInputName, true);
    // Replaces the word list with one known word, so that the refusals expected below do not hang
    // on the contents of a shipped list.
    NameFilter::textSource() = [](std::string_view) { return std::optional<std::string>("badword"); };
    // Keeps the text of the floating messages in the order they appear. The fixture is the
    // listener's owner, and TearDown unregisters by that same pointer.
    GameEvents::On<GameEvents::OnMainPop>(this, [this](const GameEvents::OnMainPop& e) { pops.push_back(e.pop.text); });
  }
  void TearDown() override {
    // The listener captures the fixture, so it has to go before the fixture does; otherwise a
    // later pop would write into a destroyed vector.
    ZEventSystem::Unregister(GameEventIds::OnMainPop, this);
    MainScreenTest::TearDown();
  }
  // An empty id means no team. Only the stored values change and no event is sent, so a page that
  // is already open has to be told through OnTeamStateChange or a direct call.
  static void SetTeam(const std::string& id, const std::string& name = "Crew", const std::string& logo = "") {
    PlayerDataStore::Store().SetString(VelmoraConfig::TeamIdKey, id);
    PlayerDataStore::Store().SetString(VelmoraConfig::TeamNameKey, name);
    PlayerDataStore::Store().SetString(VelmoraConfig::TeamLogoKey, logo);
  }
  // Tests seed team, coins and messages before calling this, since the page takes up its state and
  // sends its first query while opening.
  void Open() {
    main = OpenMain();
    ASSERT_NE(main, nullptr);
    WaitForInput();
    page = dynamic_cast<UIMainTeamPageWidget*>(main->GetPage(IMainView::kTeamPage));
    ASSERT_NE(page, nullptr);
    // An empty missing list means the binder found the objects it looks for. front() is evaluated
    // only when the assertion fails, when the list has at least one entry.
    ASSERT_TRUE(page->binder().missing().empty()) << page->binder().missing().front();
    main->SwitchPage(IMainView::kTeamPage, true);
    Step(3);
  }
  // Asks for activeInHierarchy, so an object that is itself active under a hidden parent counts as
  // not shown. A path that finds no object gives false as well.
  bool Shown(const char* path) {
    engine::GameObject* go = page->O(path);
    return go && go->activeInHierarchy();
  }
  // Types as a player would: tap for focus, inject the characters, let a frame consume them, then
  // end the edit. Going through input rather than SetText matters, because the per-character
  // filter and the end-of-edit handling are part of what is tested.
  void Type(const char* input, const std::string& text) {
    engine::InputField* f = page->I(input);
    ASSERT_NE(f, nullptr);
    // Emptied first, or the new text would be added to what the previous case left in the field.
    f->SetText("");
    Tap(f->gameObject());
    EXPECT_TRUE(f->isFocused()) << input;
    engine::Input::Current().InjectText(text);
    Step();
    // Ending the edit is what sets off the field's final checks, and for the chat input the
    // attempt to send. The step after it lets their results show.
    f->DeactivateInputField();
    Step();
  }
  // Hands out the service layer's own list by reference, so tests seed and change it in place. Its
  // order is newest first.
  static std::vector<Msg>& Messages() { return VelmoraHelper::GetInstance().GetTeamMsgList(); }

  UIMainView* main = nullptr;
  UIMainTeamPageWidget* page = nullptr;
  std::vector<std::string> pops;
};

TEST_F(TeamPageTest, PanelFollowsTeamUnlockAndNetwork) {
  struct Case {
    const char* team;
    bool unlocked, online;
    Panel panel;
  };
  // The rows fix the precedence: no network beats everything, then having a team beats the unlock
  // flag, and the flag decides only for a player without a team.
  const std::vector<Case> cases = {
      {"t1", false, true, Panel::Team},  // in a team but locked: still the team
      {"", true, true, Panel::NoTeam},
      {"", false, true, Panel::NotOpen},
      {"t1", true, false, Panel::Offline},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "team '" << c.team << "' unlocked " << c.unlocked << " online " << c.online);
    SetTeam(c.team);
    PDS::SetBool(K::UnlockTeam, c.unlocked);
    Online(c.online);
    ZEventSystem::DispatchEvent(GameEventIds::OnTeamStateChange, {});
    // At 60 frames a second 70 frames are about 1.17 s, enough to be sure that one of the
    // once-a-second network reads falls inside.
    Step(70);  // the network is read again once a second
    EXPECT_EQ(page->CurrentPanel(), c.panel);
    EXPECT_EQ(Shown("no_internet_go"), c.panel == Panel::Offline);
    // While offline only the offline object is checked; what the panels beneath it are set to is
    // left open.
    if (c.panel == Panel::Offline) continue;
    EXPECT_EQ(Shown(UIMainTeamPageWidget::kTeamGo), c.panel == Panel::Team);
    EXPECT_EQ(Shown(UIMainTeamPageWidget::kNoTeam), c.panel == Panel::NoTeam);
    EXPECT_EQ(Shown("has_internet_go/team_not_open_go"), c.panel == Panel::NotOpen);
  }
  // Regaining the network shows the panel from before.
  Online(true);
  // No event is sent this time. The last case left team t1 and the unlock flag in place, so the
  // periodic network read alone must bring the team panel back.
  Step(70);
  EXPECT_EQ(page->CurrentPanel(), Panel::Team);
  EXPECT_TRUE(Shown(UIMainTeamPageWidget::kTeamGo));
}

TEST_F(TeamPageTest, MessagesAreQueriedOnOpenAndAtMostEveryTenSecondsOnReturn) {
  SetTeam("t1");
  Open();
  // Opening may query more than once, so later counts are compared with this number and not with a
  // fixed one.
  const int opened = page->messageQueries();
  EXPECT_GE(opened, 1) << "opening the main view in a team queries at once";
  // The service layer answers; the next unforced query waits 10 s from then.
  GameEvents::Send(GameEvents::OnRefreshTeamMsg{true});
  main->SwitchPage(IMainView::kHomePage, true);
  Step(30);  // half a second
  main->SwitchPage(IMainView::kTeamPage, true);
  // Called directly on top of the page switch, so the throttle has to hold against repeated
  // showing too.
  page->OnShown();
  Step();
  EXPECT_EQ(page->messageQueries(), opened) << "back within 10 s: no query";
  // Eleven steps of one second, which with the half second before them put the clock safely past
  // the 10 s limit.
  harness->Step(11, 1.f);
  page->OnShown();
  Step();
  EXPECT_EQ(page->messageQueries(), opened + 1) << "after 10 s: one query";

  // Not in a team: nothing is queried.
  SetTeam("");
  // The wait runs out the throttle again, so the empty team id is the only thing left that can
  // hold the query back.
  harness->Step(11, 1.f);
  page->OnShown();
  page->OnOpen();
  EXPECT_EQ(page->messageQueries(), opened + 1);
}

TEST_F(TeamPageTest, CreateFormChecksTypedTextBeforeAnythingIsSent) {
  SetTeam("");
  // Creating a team costs 200 coins, as the sums at the end show, so 500 leaves the text checks as
  // the only possible reason for a refusal.
  PDS::SetInt(K::Coin, 500);
  Open();
  Tap(page->O("has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_create_tab_btn"));
  ASSERT_TRUE(page->createTab());
  ASSERT_TRUE(Shown("has_internet_go/no_team_go/team_create_go"));
  ASSERT_NE(page->createBadge(), nullptr);
  // rfind with position 0 looks only at the start of the string, which makes it a prefix test.
  EXPECT_FALSE(page->createBadge()->BadgeName().rfind("ui_icon_flag_badge", 0) == 0) << "a random badge is never a flag";

  struct Case {
    std::string name, desc;
    int coins;
    std::string pop;        // the floating message, "" for none
    std::string nameAfter;  // what the name field holds afterwards
    std::string descAfter;
    bool shop;  // the shop page was opened
  };
  // The first four rows have coins enough and fail on text; the last has valid text and is one
  // coin short of 200. A bad word empties only the field it stands in, so "Nice" survives a
  // refused description. The angle brackets in the last description stay in the field as typed.
  const std::vector<Case> cases = {
      {"ab", "", 500, "TeamNameTooShort", "ab", "", false},
      {"a$b", "", 500, "NameCharacterNotSupport", "ab", "", false},  // stripped as typed, then too short
      {"xbadwordx", "", 500, "TeamNameHasBadWord", "", "", false},
      {"Nice", "so badword", 500, "TeamDescHasBadWord", "Nice", "", false},
      {"Nice", "Fine <team>!", 199, "", "Nice", "Fine <team>!", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " / " + c.desc);
    // A case may end on the shop page, so each one starts by going back to the team page and does
    // not depend on the case before.
    main->SwitchPage(IMainView::kTeamPage, true);
    Step(2);
    PDS::SetInt(K::Coin, c.coins);
    // Cleared before typing and not before the tap, because a rejected character such as the
    // dollar sign pops its message while it is typed.
    pops.clear();
    Type(UIMainTeamPageWidget::kNameInput, c.name);
    Type(UIMainTeamPageWidget::kDescInput, c.desc);
    Tap(page->O(UIMainTeamPageWidget::kCreateBtn));
    Step(3);
    // One case can raise several messages: "a$b" pops for the character and can pop again for the
    // short name. The expected text is therefore searched for, and only the row that expects none
    // demands an empty list.
    if (c.pop.empty()) EXPECT_TRUE(pops.empty());
    else EXPECT_NE(std::find(pops.begin(), pops.end(), c.pop), pops.end()) << (pops.empty() ? "" : pops.back());
    EXPECT_EQ(page->I(UIMainTeamPageWidget::kNameInput)->text(), c.nameAfter);
    EXPECT_EQ(page->I(UIMainTeamPageWidget::kDescInput)->text(), c.descAfter);
    EXPECT_EQ(main->CurrentPage() == IMainView::kShopPage, c.shop);
    EXPECT_EQ(PDS::GetInt(K::Coin), c.coins) << "nothing is charged before the backend created the team";
  }
  // The coins are taken on success only, and never more than are left.
  PDS::SetInt(K::Coin, 250);
  // The event is sent by hand in place of a backend's answer. The price of 200 comes off here: 250
  // leaves 50, and 120 ends at 0 instead of -80.
  ZEventSystem::DispatchEvent(GameEventIds::OnTeamCreateSuccess, {});
  EXPECT_EQ(PDS::GetInt(K::Coin), 50);
  PDS::SetInt(K::Coin, 120);
  ZEventSystem::DispatchEvent(GameEventIds::OnTeamCreateSuccess, {});
  EXPECT_EQ(PDS::GetInt(K::Coin), 0);
}

TEST_F(TeamPageTest, MinLevelRightArrowAtTheTopShowsTheNextStep) {
  SetTeam("");
  PDS::SetInt(K::CurLevel, 120);
  Open();
  Tap(page->O("has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_create_tab_btn"));
  TeamMinLevelOptions* s = page->minLevelOptions();
  ASSERT_NE(s, nullptr);
  Tap(s->GetRightButton());
  Tap(s->GetRightButton());
  // Two taps bring the value to 100, the highest step; the next tap can only pop a message.
  EXPECT_EQ(s->GetValue(), 100);
  pops.clear();
  Tap(s->GetRightButton());
  // Comparing the whole list demands exactly one message for the refused tap.
  ASSERT_EQ(pops, std::vector<std::string>{"TeamMinLevelReachMax"});
}

TEST_F(TeamPageTest, MessageRowsNewestAtTheBottomWithoutWelfareEscapedAndMeasuredOnce) {
  SetTeam("t1", "A <b>crew</b>");
  // Ages are counted back from the harness clock, so the elapsed texts do not depend on when the
  // test runs.
  const engine::DateTime now = harness->clock().UtcNow();
  using std::chrono::seconds;
  // Newest first, as the service layer keeps them.
  Messages() = {
      Message("m6", MsgType::Chat, false, "Eve <i>", "<color=red>hi</color> & more", now - seconds(30)),
      Message("m5", MsgType::Welfare, false, "Bot", "", now - seconds(60)),
      Message("m4", MsgType::Help, true, "Me", "", now - seconds(100)),
      Message("m3", MsgType::Help, false, "Bob", "", now - seconds(200)),
      Message("m2", MsgType::Chat, true, "Me",
              "A long line that wraps over several lines of the chat row, so that its row is taller than one line.",
              now - seconds(300)),
      Message("m1", MsgType::Join, false, "Zoe <b>", "", now - seconds(400)),
  };
  Open();
  ASSERT_EQ(page->CurrentPanel(), Panel::Team);
  page->RefreshMessages(true);
  const auto& shown = page->shownMessages();
  // Six messages are held and one is welfare. The ids checked next run in the opposite order to
  // the held list, oldest first, so that the newest row ends up at the bottom.
  ASSERT_EQ(shown.size(), 5u) << "the welfare message takes no place";
  std::vector<std::string> ids;
  for (const Msg& m : shown) ids.push_back(m.Id);
  EXPECT_EQ(ids, (std::vector<std::string>{"m1", "m2", "m3", "m4", "m6"}));
  // There is one record per shown message, in the same order. Its kind and height exist without a
  // widget; the widget handle gives null when the row holds none.
  const auto& recs = page->messageRows().records();
  std::vector<int> kinds;
  float sum = 0.f;
  for (auto* r : recs) {
    kinds.push_back(r->kind);
    sum += r->height;
  }
  // Read beside the ids: 2 is the join notice, 4 the player's own chat, 0 another member's help
  // request, 1 the player's own, and 3 another member's chat.
  EXPECT_EQ(kinds, (std::vector<int>{2, 4, 0, 1, 3}));
  EXPECT_GT(recs[1]->height, recs[4]->height) << "the long chat line makes a taller row";
  const float bar = page->R(UIMainTeamPageWidget::kFuncRect)->size().y;
  // A 15 margin at each end, the row heights, a gap of 10 for each of the five rows, and the
  // function bar's height, which is read from the layout.
  EXPECT_FLOAT_EQ(page->chatContent()->size().y, 15.f + sum + 10.f * 5 + 15.f + bar);
  // Scrolled to the end: the newest row is in sight and holds its widget.
  ASSERT_NE(recs.back()->widget.GetAlive(), nullptr);
  auto* newest = dynamic_cast<UIMainTeamChatNode*>(recs.back()->widget.GetAlive());
  ASSERT_NE(newest, nullptr);
  // Text from other players must come out as they typed it, so the label has to hold the escaped
  // form and not the raw tags.
  EXPECT_EQ(newest->content_tmpu()->text(), engine::EscapeRichText("<color=red>hi</color> & more"));
  EXPECT_EQ(newest->name_tmpu()->text(), engine::EscapeRichText("Eve <i>"));
  EXPECT_EQ(page->T("has_internet_go/team_go/team_info_go/my_team_name_tmpu")->text(), engine::EscapeRichText("A <b>crew</b>"));
  // The one-argument texts (a notice's name, a chat's age) read as the formatted texts, the name
  // escaped; the rows hold them again after scrolling away and back.
  LanguageMgr& lm = LanguageMgr::Instance();
  // Builds the expected text from the same language entry the rows use. The argument goes in as it
  // is, so a name has to be escaped by the caller.
  auto filled = [&](const char* key, const std::string& arg) {
    return engine::FormatComposite(lm.GetText(key), {std::any(arg)});
  };
  // Looks only at rows that hold a widget now. The count at the end keeps the check from passing
  // without having compared anything.
  auto checkTexts = [&] {
    int seen = 0;
    for (auto* r : recs) {
      if (auto* n = dynamic_cast<UIMainTeamNoticeNode*>(r->widget.GetAlive())) {
        EXPECT_EQ(n->notice_tmpu()->text(), filled("TeamMsgJoin", engine::EscapeRichText("Zoe <b>")));
        ++seen;
      } else if (auto* c = dynamic_cast<UIMainTeamChatNode*>(r->widget.GetAlive()); c && r->index == 1) {
        // Row 1 is m2, sent 300 s ago, which reads as "5m 0s ".
        EXPECT_EQ(c->time_tmpu()->text(), filled("TeamMsgTime", UIMainTeamChatNode::FormatElapsed(300)));
        ++seen;
      }
    }
    EXPECT_GT(seen, 0) << "a notice or the older chat row is in sight";
  };
  checkTexts();
  page->chatContent()->SetAnchoredPosition({0.f, 0.f});
  // The position was set directly, so the rows in sight are updated by hand before their texts are
  // compared again.
  page->UpdateVisibleMessageRows();
  checkTexts();
  page->ScrollChatToBottom();
  // A refresh measures only messages it has not measured before.
  const size_t measured = page->measuredRows();
  // The list has not changed, so the remembered heights must serve and the count stays put. The
  // new message below adds exactly one.
  page->RefreshMessages(false);
  EXPECT_EQ(page->measuredRows(), measured);
  Messages().insert(Messages().begin(), Message("m7", MsgType::Chat, false, "Ann", "new", now));
  page->RefreshMessages(true);
  EXPECT_EQ(page->measuredRows(), measured + 1);
  // An empty list: the two margins and the bar.
  Messages().clear();
  page->RefreshMessages(true);
  EXPECT_FLOAT_EQ(page->chatContent()->size().y, 30.f + bar);
}

TEST_F(TeamPageTest, ElapsedTimeTexts) {
  struct Case {
    double seconds;
    const char* text;
  };
  // The two largest units are shown, with a space after each: 11100 s is "3h 5m ". Fractions are
  // cut off, not rounded, so 59.9 gives 59 seconds, and the minutes stay even at zero.
  for (const Case& c :
       std::vector<Case>{{61, "1m 1s "}, {3 * 3600 + 5 * 60, "3h 5m "}, {2 * 86400 + 4 * 3600, "2d 4h "}, {59.9, "0m 59s "}})
    EXPECT_EQ(UIMainTeamChatNode::FormatElapsed(c.seconds), c.text) << c.seconds;
}

TEST_F(TeamPageTest, LifeRequestWaitsFourHoursAndAFullLifeBoxRefuses) {
  SetTeam("t1");
  Open();
  // Refreshes the button first, since a moved clock or a changed mail list shows only after that.
  // It is true only if the active button is visible and the disabled one is not.
  auto requestShown = [&] {
    page->RefreshLifeRequestButton();
    return Shown(UIMainTeamPageWidget::kRequestBtn) && !Shown(UIMainTeamPageWidget::kRequestDisableBtn);
  };
  EXPECT_FALSE(requestShown()) << "a fresh install waits four hours";
  // Four hours are 14400 s; the extra second steps clearly over the limit.
  harness->clock().SetUtcNow(harness->clock().UtcNow() + std::chrono::seconds(14401));
  EXPECT_TRUE(requestShown());
  // Ten give-life mails: the box is full; no request and no cooldown.
  auto& mails = VelmoraHelper::GetInstance().GetEmailListByType(VelmoraDefine::EmailType::TeamGiveLife);
  // The list is the service layer's own, so resizing it fills the life box at once with blank
  // mails; only their number counts here.
  mails.resize(10);
  pops.clear();
  Tap(page->O(UIMainTeamPageWidget::kRequestBtn));
  EXPECT_EQ(pops, std::vector<std::string>{"LifeBoxFull"});
  // A refused request must not start the wait, so the button is still offered.
  EXPECT_TRUE(requestShown());
  // Nine is the largest number of mails that still leaves room, so this tap goes through and
  // starts the four hours anew.
  mails.resize(9);
  Tap(page->O(UIMainTeamPageWidget::kRequestBtn));
  EXPECT_FALSE(requestShown()) << "right after a request: the cooldown";
  harness->clock().SetUtcNow(harness->clock().UtcNow() + std::chrono::seconds(14401));
  EXPECT_TRUE(requestShown());
}

TEST_F(TeamPageTest, ChatWithMarksOrBadWordsSendsNothing) {
  SetTeam("t1");
  Open();
  pops.clear();
  Type(UIMainTeamPageWidget::kChatInput, "hello badword");
  EXPECT_FALSE(page->I(UIMainTeamPageWidget::kChatInput)->isFocused());
  EXPECT_EQ(page->I(UIMainTeamPageWidget::kChatInput)->text(), "") << "the input is emptied at the end of editing";
  EXPECT_NE(std::find(pops.begin(), pops.end(), "TeamDescHasBadWord"), pops.end())
      << pops.size() << " " << (pops.empty() ? "" : pops.back()) << " panel " << static_cast<int>(page->CurrentPanel());
  // The held list was empty from the start, so it also shows that no local copy of the refused
  // line was added.
  EXPECT_TRUE(Messages().empty()) << "nothing was inserted, so nothing was sent";
  Type(UIMainTeamPageWidget::kChatInput, "   ");
  EXPECT_TRUE(Messages().empty());
}

// Same set-up at twice the width and height, for pictures at full size.
class TeamPageCaptureTest : public TeamPageTest {
 protected:
  TeamPageCaptureTest() : TeamPageTest({.graphics = true, .width = 1080, .height = 1920}) {}
};

// Walks one open page through its states. It checks that each picture can be written, not what is
// in it, so the pictures have to be looked at.
TEST_F(TeamPageCaptureTest, EveryPanelAndTheCreateTab) {
  ASSERT_TRUE(harness->hasGraphics());
  PDS::SetInt(K::Coin, 1250);
  PDS::SetBool(K::UnlockTeam, false);
  SetTeam("");
  Open();
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/team_page_not_open.png"));
  PDS::SetBool(K::UnlockTeam, true);
  // Changing the stored flag alone does not move the open page; the event makes it choose its
  // panel again.
  ZEventSystem::DispatchEvent(GameEventIds::OnTeamStateChange, {});
  Step(5);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/team_page_join.png"));
  Tap(page->O("has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_create_tab_btn"));
  Type(UIMainTeamPageWidget::kNameInput, "Night Owls");
  Type(UIMainTeamPageWidget::kDescInput, "Friendly & active!");
  Step(5);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/team_page_create.png"));
  for (auto [lang, name] : {std::pair{2, "ru"}, std::pair{4, "de"}}) {
    PDS::SetInt(K::CurrentLanguage, lang);
    // The views already open take the new language on this refresh. The form keeps its typed text
    // meanwhile, so the pictures differ in the labels.
    mgr().RefreshAll();
    Step(3);
    ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/team_page_create_" + name + ".png"));
  }
  PDS::SetInt(K::CurrentLanguage, 0);
  mgr().RefreshAll();

  const engine::DateTime now = harness->clock().UtcNow();
  using std::chrono::seconds;
  // The mix covers own and foreign chat, own and foreign help, and two kinds of notice, with ages
  // from minutes to over a day: 4000 s reads as "1h 6m ".
  Messages() = {
      Message("m6", MsgType::Chat, false, "Eve", "<b>not bold</b> shown as typed", now - seconds(90)),
      Message("m5", MsgType::Help, false, "Bob", "", now - seconds(200)),
      Message("m4", MsgType::Chat, true, "Me", "Hello team! Who wants to win the battle this weekend with me?",
              now - seconds(4000)),
      Message("m3", MsgType::Help, true, "Me", "", now - seconds(5000)),
      Message("m2", MsgType::AddAdmin, false, "Leader", "", now - seconds(6000)),
      Message("m1", MsgType::Join, false, "Zoe", "", now - seconds(90000)),
  };
  // Index 4 is m2, the AddAdmin notice, which names a second player besides the sender.
  Messages()[4].AdminName = "Bob";
  Messages()[0].Id = "";  // not confirmed yet
  SetTeam("t1", "Night <i>Owls</i>", "");
  ZEventSystem::DispatchEvent(GameEventIds::OnTeamStateChange, {});
  page->RefreshMessages(true);
  Step(5);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/team_page_team.png"));
  Online(false);
  Step(70);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/team_page_offline.png"));
}

}  // namespace
}  // namespace mainscreen
