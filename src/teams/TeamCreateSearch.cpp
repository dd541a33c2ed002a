/*
 * Drives the panel shown to a player without a team: the create tab with its form and the join tab
 * with recommended or searched teams. BindNoTeamPanel must run first, since it creates the badge,
 * the selectors and the row list that the other methods use. TeamListTask asks the backend for
 * teams and BuildTeamRows hands the answer to a virtual list, which fills UIMainTeamNodeWidget
 * rows from shownTeams_. The flag searchShown_ keeps recommended teams from replacing a search,
 * and createTab_ holds the open tab. Callbacks and the list request hold the page through a Ref,
 * because the page can be destroyed before they run.
 */
#include "src/teams/TeamCreateSearch.h"

#include "engine/core/Format.h"
#include "engine/text/RichText.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/Log.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/SelectBadge.h"
#include "src/core/ids/view/TeamInfo.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_COMMON_HORIZON_SELECTOR.h"
#include "src/core/res/names/PrefabName/UI_MAIN_TEAM_NODE.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/NameFilter.h"
#include "src/core/util/GameUtilData.h"
#include "src/core/view/UIMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/TeamSelectors.h"
#include "src/teams/UIMainTeamPageWidget.h"

namespace {

// Asks for the instance only when one exists, so callers must handle null as having no backend.
VelmoraBase* Services() { return VelmoraHelper::HasInstance() ? &VelmoraHelper::GetInstance() : nullptr; }

void Show(engine::GameObject* go, bool on) {
  // SetActive is called only on a real change, and a missing object is passed over, so callers
  // need not check their lookups.
  if (go && go->activeSelf() != on) go->SetActive(on);
}

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. Three characters of three
  // bytes each count as 3, not 9, so the minimum name length is the same in every script.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

bool HasBadWord(const std::string& text) {
  std::string masked;
  // Only the verdict is used; the masked text is dropped, because callers clear the input instead
  // of showing a masked version.
  return NameFilter::Instance().Check(text, masked, 1, true, false, "*");
}

constexpr const char* kPanel = "has_internet_go/no_team_go/";
std::string P(const char* rest) { return std::string(kPanel) + rest; }

const char* const kJoinTab = "has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_join_tab_btn";
const char* const kCreateTab = "has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_create_tab_btn";
const char* const kBadgeRect = "has_internet_go/no_team_go/team_create_go/bg/team_badge_rect";
const char* const kStatusPos = "has_internet_go/no_team_go/team_create_go/bg/team_create_status_pos_rect";
const char* const kMinLvPos = "has_internet_go/no_team_go/team_create_go/bg/team_create_min_lv_pos_rect";
const char* const kSearchRect = "has_internet_go/no_team_go/team_join_go/team_search_rect";
const char* const kCancelRect = "has_internet_go/no_team_go/team_join_go/team_cancel_search_rect";
const char* const kSync =
    "has_internet_go/no_team_go/team_join_go/team_recommend_rect/recommend_team_sr/recommend_team_show_sync_go";
const char* const kRecommendDesc = "has_internet_go/no_team_go/team_join_go/team_recommend_rect/team_recommend_desc_tmpu";
const char* const kRecommendLine = "has_internet_go/no_team_go/team_join_go/team_recommend_rect/recommend_team_line_go";

}  // namespace

// ---------------------------------------------------------------- team row

void UIMainTeamNodeWidget::Bind(const IMainPage::GetZel& getZel) {
  // The row can live inside the page or alone: getZel supplies the page's listeners, and without
  // it the view button gets a listener of its own and no drags are forwarded.
  BindRoot();
  for (const char* p : {kBg, kName, kCapacity, kCapacityDesc, kView, kViewText}) binder_.Object(p);
  if (engine::RectTransform* slot = badge_pos_rect())
    if (UICommonTeamBadge* b = UICommonTeamBadge::Create(slot->gameObject())) {
      b->SetMaskable(true);
      badge_ = engine::Ref<engine::Component>(b);
    }
  // Drags on the row move its list (or the pages) like drags on the list itself.
  if (getZel) getZel(gameObject());
  engine::GameObject* btn = view_btn();
  // A getZel that returns null leaves the button without a click handler.
  ZEventListener* l = btn ? (getZel ? getZel(btn) : ZEventListener::Get(btn, true)) : nullptr;
  if (l) {
    // The handler holds a Ref and checks it on each click, since the listener may outlast the row
    // widget.
    engine::Ref<UIMainTeamNodeWidget> self(this);
    l->OnClick = [self] {
      if (auto* w = self.GetAlive()) w->OnViewClick();
    };
  }
}

UICommonTeamBadge* UIMainTeamNodeWidget::badge() const { return dynamic_cast<UICommonTeamBadge*>(badge_.GetAlive()); }

void UIMainTeamNodeWidget::Localize() {
  // The language is remembered so that a row taken from the pool is translated again only when it
  // differs from the current one.
  language_ = LanguageMgr::Instance().currentLanguage();
  LanguageMgr::Instance().SetText(capacity_desc_tmpu(), "TeamCapacityDesc");
  LanguageMgr::Instance().SetText(view_tmpu(), "TeamViewBtn");
}

void UIMainTeamNodeWidget::SetData(const velmora::TeamBaseInfo* team) {
  if (!team) {
    // Without a team the texts stay as they were, but OnViewClick no longer opens anything.
    team_.reset();
    return;
  }
  // The row keeps its own copy, so replacing the page's shownTeams_ cannot leave it pointing at a
  // team that is gone.
  team_ = *team;
  if (UICommonTeamBadge* b = badge()) b->SetBadge(team->logo.value_or(""));
  // The name is typed by a player, so it is escaped: a tag such as <b> in it shows as text instead
  // of changing the label's format.
  if (engine::RichText* t = name_tmpu()) LanguageMgr::Instance().SetRawText(t, engine::EscapeRichText(team->name.value_or("")));
  if (engine::RichText* t = capacity_tmpu())
    t->SetText(std::to_string(team->curMemberCount) + "/" + std::to_string(team->maxMemberCount));
}

void UIMainTeamNodeWidget::OnViewClick() {
  GameUtil::PlayButtonClick();
  // A row that has no data still plays its click sound but opens no view.
  if (!team_) return;
  UIMgr::Instance().OpenView<UIViews::TeamInfo>({team_->id.value_or("")});
}

// ---------------------------------------------------------------- texts

void TeamPageParts::LocalizeNoTeam(UIMainTeamPageWidget& page) {
  LanguageMgr& lm = LanguageMgr::Instance();
  // Paths are looked up through the page on each call, so this can run again after a language
  // change.
  auto set = [&](const std::string& path, const char* key) { lm.SetText(page.T(path), key); };
  set(std::string(kJoinTab) + "/no_team_join_tab_tmpu", "TeamJoinDesc");
  set(std::string(kCreateTab) + "/no_team_create_tab_tmpu", "TeamCreateDesc");
  set(std::string(UIMainTeamPageWidget::kNameInput) + "/team_create_name_desc_tmpu", "CreateTeamNameDesc");
  set(std::string(UIMainTeamPageWidget::kNameInput) + "/Text Area/team_create_name_input_desc_tmpu", "CreateTeamNameInputDesc");
  set(std::string(kBadgeRect) + "/team_badge_desc_tmpu", "CreateTeamBadgeDesc");
  set(std::string(kBadgeRect) + "/team_badget_browse_btn/team_badge_browse_tmpu", "CreateTeamBadgeBtnDesc");
  set(std::string(UIMainTeamPageWidget::kDescInput) + "/team_create_desc_desc_tmpu", "CreateTeamDescDesc");
  set(std::string(UIMainTeamPageWidget::kDescInput) + "/Text Area/team_create_desc_input_desc_tmpu", "CreateTeamDescInputDesc");
  set(std::string(kStatusPos) + "/team_create_status_desc_tmpu", "CreateTeamStatusDesc");
  set(std::string(kMinLvPos) + "/team_create_min_lv_desc_tmpu", "CreateTeamMinLvDesc");
  set(std::string(kSearchRect) + "/team_search_btn/team_search_tmpu", "TeamSearchBtn");
  set(std::string(UIMainTeamPageWidget::kSearchInput) + "/Text Area/team_search_input_desc_tmpu", "TeamSearchInputDesc");
  set(kRecommendDesc, "TeamRecommendDesc");
  set(std::string(UIMainTeamPageWidget::kRecommendEmpty) + "/team_recommend_empty_tmpu", "TeamRecommendEmpty");
  set(std::string(UIMainTeamPageWidget::kRecommendEmpty) + "/team_recommend_empty_btn/team_recommend_empty_btn_tmpu",
      "TeamRecommendEmptyBtn");
  set(std::string(kCancelRect) + "/team_cancel_search_desc_tmpu", "TeamCancelSearchDesc");
  set(std::string(kCancelRect) + "/show_recommend_team_btn/show_recommend_team_tmpu", "TeamRecommendDesc");
  // The caption carries the coin as a sprite tag, so it is written as raw text.
  GameUtil::RegisterInlineCoin();
  // The price shown is kCreatePrice, the same constant CreateTeamTask checks and
  // OnTeamCreateSuccess charges, so the caption follows a change of the price.
  lm.SetRawText(
      page.T(std::string(UIMainTeamPageWidget::kCreateBtn) + "/team_create_tmpu"),
      lm.GetText("CreateTeamBtnDesc") + " <sprite=\"Coin\" index=0> " + std::to_string(UIMainTeamPageWidget::kCreatePrice));
  if (TeamStatusOptions* s = page.statusOptions()) s->Localize();
  if (TeamMinLevelOptions* s = page.minLevelOptions()) s->Localize();
  // Reaches the rows the list currently holds as widgets; a row that is filled later compares its
  // language in the bind callback and catches up there.
  page.teamList_.ForEachWidget([](engine::Component* w, const TeamVirtualList::Record&) {
    if (auto* row = dynamic_cast<UIMainTeamNodeWidget*>(w)) row->Localize();
  });
}

// ---------------------------------------------------------------- binding

void UIMainTeamPageWidget::BindNoTeamPanel() {
  // May be null, in which case the selectors and the row template are left out and the rest of the
  // panel is still bound.
  ResMgr* res = ResMgr::InstanceIfAlive();
  if (engine::GameObject* go = O(kRecommendSr)) {
    engine::ScrollRect* s = go->GetComponent<engine::ScrollRect>();
    // A scroll rect already on the object is reused, and one is added only when there is none.
    if (!s) s = go->AddComponent<engine::ScrollRect>();
    s->horizontal = false;
    s->vertical = true;
    if (engine::RectTransform* c = recommendContent()) s->content = engine::Ref<engine::RectTransform>(c);
    if (engine::RectTransform* v = R(std::string(kRecommendSr) + "/viewport"))
      s->viewport = engine::Ref<engine::RectTransform>(v);
    recommendScroll_ = engine::Ref<engine::ScrollRect>(s);
  }
  if (engine::RectTransform* slot = R(std::string(kBadgeRect) + "/team_badge_pos_rect"))
    if (UICommonTeamBadge* b = UICommonTeamBadge::Create(slot->gameObject())) createBadge_ = engine::Ref<engine::Component>(b);
  // Fills a slot with the selector prefab and puts the matching options component on it. It
  // returns null when the manager, the template or the slot is missing, so the caller stores a Ref
  // only for a selector that exists.
  auto selector = [&](const char* slotPath, bool status) -> engine::Component* {
    engine::RectTransform* slot = R(slotPath);
    std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_COMMON_HORIZON_SELECTOR) : nullptr;
    engine::GameObject* go = tpl && slot ? tpl->Instantiate(slot->gameObject()) : nullptr;
    if (!go) return nullptr;
    if (status) {
      auto* s = go->AddComponent<TeamStatusOptions>();
      s->Init(true);
      return s;
    }
    auto* s = go->AddComponent<TeamMinLevelOptions>();
    s->Init(false);
    return s;
  };
  if (engine::Component* c = selector(kStatusPos, true)) status_ = engine::Ref<engine::Component>(c);
  if (engine::Component* c = selector(kMinLvPos, false)) minLevel_ = engine::Ref<engine::Component>(c);
  // The selector arrows play no click sound.
  engine::Ref<UIMainTeamPageWidget> self(this);
  // The handler runs long after this method has returned, so it keeps its own copies of self and
  // fn.
  auto arrow = [&](engine::GameObject* go, std::function<void(UIMainTeamPageWidget*)> fn) {
    if (ZEventListener* l = ListenerOf(go))
      l->OnClick = [self, fn] {
        if (auto* p = self.GetAlive()) fn(p);
      };
  };
  if (TeamStatusOptions* s = statusOptions()) {
    arrow(s->GetRightButton(), [](UIMainTeamPageWidget* p) { p->statusOptions()->Next(); });
    arrow(s->GetLeftButton(), [](UIMainTeamPageWidget* p) { p->statusOptions()->Prev(); });
  }
  if (TeamMinLevelOptions* s = minLevelOptions()) {
    // The step up goes through the page and not straight to the selector, because reaching the
    // highest level shows a toast.
    arrow(s->GetRightButton(), [](UIMainTeamPageWidget* p) { p->OnMinLevelNextClick(); });
    arrow(s->GetLeftButton(), [](UIMainTeamPageWidget* p) { p->minLevelOptions()->Prev(); });
  }

  teamRowTemplate_ = res ? res->GetPrefab(PrefabNames::UI_MAIN_TEAM_NODE) : nullptr;
  if (teamRowTemplate_) {
    // One row is created only to read its height and is then destroyed. The list needs the height
    // before any row exists, because BuildTeamRows lays out all rows with it.
    if (engine::GameObject* probe = teamRowTemplate_->Instantiate(nullptr)) {
      if (auto* r = dynamic_cast<engine::RectTransform*>(&probe->transform())) teamRowHeight_ = r->sizeDelta().y;
      engine::GameObject::Destroy(probe);
    }
  } else {
    Log::Error("UIMainTeamPageWidget: no team row template");
  }
  // The list gets two callbacks: the first creates a row widget under the content, the second
  // fills a widget with the team at the record's index. Both find the page through the Ref.
  teamList_.Init(
      recommendContent(),
      [self](int, engine::RectTransform* content) -> engine::Component* {
        UIMainTeamPageWidget* p = self.GetAlive();
        engine::GameObject* go = p && p->teamRowTemplate_ ? p->teamRowTemplate_->Instantiate(content->gameObject()) : nullptr;
        // The row prefab must already carry UIMainTeamNodeWidget; without it no row is returned.
        auto* row = go ? go->GetComponent<UIMainTeamNodeWidget>() : nullptr;
        if (!row) return nullptr;
        // Gives each row the page's own listeners and forwards their drags, so a drag that begins
        // on a row or its button still scrolls.
        row->Bind([self](engine::GameObject* g) -> ZEventListener* {
          auto* page = self.GetAlive();
          if (!page) return nullptr;
          ZEventListener* l = page->ListenerOf(g);
          page->ForwardDrags(l, false);
          return l;
        });
        return row;
      },
      [self](engine::Component* w, const TeamVirtualList::Record& r) {
        UIMainTeamPageWidget* p = self.GetAlive();
        auto* row = dynamic_cast<UIMainTeamNodeWidget*>(w);
        // The index is checked against the current teams, since a record is only a position and
        // shownTeams_ can be replaced by a shorter list.
        if (!p || !row || r.index >= p->shownTeams_.size()) return;
        row->SetData(&p->shownTeams_[r.index]);
        // A row taken from the pool keeps its fixed texts unless the language changed meanwhile.
        if (row->language() != LanguageMgr::Instance().currentLanguage()) row->Localize();
      });

  Click(kJoinTab, [](UIMainTeamPageWidget* p) { p->OnJoinTabClick(); });
  Click(kCreateTab, [](UIMainTeamPageWidget* p) { p->OnCreateTabClick(); });
  // The button of the empty recommendation list leads to the create tab, just like the tab itself.
  Click(std::string(kRecommendEmpty) + "/team_recommend_empty_btn", [](UIMainTeamPageWidget* p) { p->OnCreateTabClick(); });
  Click(std::string(kBadgeRect) + "/team_badget_browse_btn", [](UIMainTeamPageWidget* p) { p->OnBrowseBadgeClick(); });
  Click(kCreateBtn, [](UIMainTeamPageWidget* p) { p->OnCreateClick(); });
  Click(std::string(kSearchRect) + "/team_search_btn", [](UIMainTeamPageWidget* p) { p->OnSearchClick(); });
  // Leaving a search takes two steps: this clears it and shows the cancel panel, whose button
  // below then loads the recommended teams. EndSearch has reset searchShown_ by then, without
  // which that load would do nothing.
  Click(std::string(kSearchRect) + "/team_search_cancel_go", [](UIMainTeamPageWidget* p) { p->EndSearch(true); });
  Click(std::string(kCancelRect) + "/show_recommend_team_btn", [](UIMainTeamPageWidget* p) {
    GameUtil::PlayButtonClick();
    p->LoadRecommendedTeams();
  });
  // The inputs take their clicks themselves; the listeners only keep the taps from going through.
  for (const char* path : {kNameInput, kDescInput, kSearchInput})
    if (ZEventListener* l = ListenerOf(O(path))) l->OnClick = [] {};
  if (engine::InputField* f = I(kNameInput)) f->characterLimit = kNameLimit;
  if (engine::InputField* f = I(kDescInput)) f->characterLimit = kDescLimit;
  // Searches are for team names, so the input shares the name's limit.
  if (engine::InputField* f = I(kSearchInput)) f->characterLimit = kNameLimit;
}

// ---------------------------------------------------------------- tabs and badge

void UIMainTeamPageWidget::OnCreateTabClick() {
  GameUtil::PlayButtonClick();
  // A tap on the open tab ends here; otherwise it would replace the badge the player has chosen
  // with a new random one.
  if (createTab_) return;
  createTab_ = true;
  RandomBadge();
  RefreshTabs();
}

void UIMainTeamPageWidget::OnJoinTabClick() {
  GameUtil::PlayButtonClick();
  if (!createTab_) return;
  createTab_ = false;
  RefreshTabs();
  // Does nothing while a search is shown, so search results survive a visit to the create tab.
  LoadRecommendedTeams();
}

void UIMainTeamPageWidget::RefreshTabs() {
  Show(O(std::string(kCreateTab) + "/no_team_create_tab_select_go"), createTab_);
  Show(O(P("team_create_go")), createTab_);
  Show(O(std::string(kJoinTab) + "/no_team_join_tab_select_go"), !createTab_);
  Show(O(P("team_join_go")), !createTab_);
  // The layout is needed only for the visible join tab, and it runs after the panel has been
  // switched on.
  if (!createTab_) LayoutRecommendList();
}

void UIMainTeamPageWidget::RandomBadge() {
  ResMgr* res = ResMgr::InstanceIfAlive();
  const BadgeInfo* b = res ? res->GetRandomBadge() : nullptr;
  // An empty catalogue leaves the badge as it is.
  if (!b) return;
  if (UICommonTeamBadge* w = createBadge()) w->SetBadgeSprite(b->Name, b->Asset);
}

void UIMainTeamPageWidget::OnBrowseBadgeClick() {
  GameUtil::PlayButtonClick();
  SelectBadgeParam param;
  // The current badge's name goes along so the picker can start from it.
  if (UICommonTeamBadge* w = createBadge()) param.BadgeName = w->BadgeName();
  engine::Ref<UIMainTeamPageWidget> self(this);
  // The picker calls back later, when the page may be gone, so the page is looked up through the
  // Ref. The name and the sprite are set together, because CreateTeamTask reads the name back from
  // the widget as the team's logo.
  param.OnSelected = [self](const BadgeInfo* info) {
    UIMainTeamPageWidget* p = self.GetAlive();
    if (!p || !info) return;
    if (UICommonTeamBadge* w = p->createBadge()) w->SetBadgeSprite(info->Name, info->Asset);
  };
  UIMgr::Instance().OpenView<UIViews::SelectBadge>({param});
}

void UIMainTeamPageWidget::OnMinLevelNextClick() {
  TeamMinLevelOptions* s = minLevelOptions();
  // Next returns false when there is no higher step, and only then does the toast appear.
  if (s && !s->Next()) ShowToast("TeamMinLevelReachMax", nullptr, {std::any(TeamMinLevelOptions::GetNextStepLevel())});
}

// ---------------------------------------------------------------- inputs

void UIMainTeamPageWidget::FilterInput(engine::InputField* input, const std::string& text, bool setB) {
  if (!input) return;
  bool allowed = true;
  std::string stripped = GameUtil::StripDisallowedChars(text, allowed, setB);
  // Text without disallowed characters is left alone, so it is not rewritten and no toast appears.
  if (allowed) return;
  input->SetText(stripped);
  ShowToast("NameCharacterNotSupport", &input->transform());
}

// ---------------------------------------------------------------- create

void UIMainTeamPageWidget::OnCreateClick() {
  GameUtil::PlayButtonClick();
  // Taps during a running request are ignored, so one form cannot send two creations at once.
  if (createTask_.IsRunning()) return;
  createTask_ = FrameTask::Start(CreateTeamTask());
}

// The local checks run first, in the order name length, name words, description words, coins, and
// each failure ends the task before a request is sent. The coins are only compared here;
// OnTeamCreateSuccess takes them.
engine::Routine UIMainTeamPageWidget::CreateTeamTask() {
  engine::InputField* nameInput = I(kNameInput);
  engine::InputField* descInput = I(kDescInput);
  engine::GameObject* btn = O(kCreateBtn);
  engine::Transform* anchor = btn ? &btn->transform() : nullptr;
  const std::string name = nameInput ? nameInput->text() : std::string();
  const std::string desc = descInput ? descInput->text() : std::string();
  // Counted in characters and not bytes: "ab" is refused, while three two-byte letters pass. The
  // description has no minimum.
  if (CodePoints(name) < 3) {
    ShowToast("TeamNameTooShort", anchor);
    co_return;
  }
  if (HasBadWord(name)) {
    if (nameInput) nameInput->SetText("");
    ShowToast("TeamNameHasBadWord", anchor);
    co_return;
  }
  if (HasBadWord(desc)) {
    if (descInput) descInput->SetText("");
    ShowToast("TeamDescHasBadWord", anchor);
    co_return;
  }
  if (UserDataMgr::GetItemCount(ItemId::Coin) < kCreatePrice) {
    // Too few coins lead to the shop page instead of a toast, and the typed form stays as it is.
    if (auto* main = UIMgr::Instance().GetView<IMainView>(ViewIds::Main)) main->SwitchPage(IMainView::kShopPage, false);
    co_return;
  }
  VelmoraBase* s = Services();
  if (!s) co_return;
  UICommonTeamBadge* badge = createBadge();
  const std::string logo = badge ? badge->BadgeName() : std::string();
  TeamStatusOptions* status = statusOptions();
  TeamMinLevelOptions* minLevel = minLevelOptions();
  // All values are read before the task waits and the page is not touched afterwards, so the page
  // may close during the request. Without selectors the team is created with status 1 and minimum
  // level 0.
  co_yield s->CreateTeam(logo, name, desc, status ? status->GetValue() : 1, minLevel ? minLevel->GetValue() : 0, "", true);
}

void UIMainTeamPageWidget::OnTeamCreateSuccess() {
  // The team exists now; the coins could have dropped while the request was under way, so the
  // price is taken as far as it can be and a shortfall is logged rather than the team being free.
  const int have = UserDataMgr::GetItemCount(ItemId::Coin);
  // Keeps the balance from going below zero: at a price of 100 with 60 coins left, 60 are taken
  // and the shortfall is logged.
  const int take = std::min(have, kCreatePrice);
  if (take < kCreatePrice)
    Log::Error(engine::FormatComposite("UIMainTeamPageWidget: {0} coins left at team creation, {1} taken",
                                       {std::any(have), std::any(take)}));
  // With no coins left there is nothing to book, so no item change of zero is made.
  if (take > 0) UserDataMgr::AddItem(ItemId::Coin, -take, ItemChangeReason::CreateTeam);
}

// ---------------------------------------------------------------- search and list

void UIMainTeamPageWidget::OnSearchClick() {
  GameUtil::PlayButtonClick();
  engine::InputField* input = I(kSearchInput);
  const std::string text = input ? input->text() : std::string();
  // The same minimum as for a team's name. It also keeps an empty text from StartSearch, which
  // matters because TeamListTask takes an empty text as a request for recommended teams.
  if (CodePoints(text) < 3) {
    ShowToast("TeamNameTooShort", nullptr);
    return;
  }
  if (HasBadWord(text)) {
    if (input) input->SetText("");
    ShowToast("TeamNameHasBadWord", input ? &input->transform() : nullptr);
    return;
  }
  StartSearch(text);
}

void UIMainTeamPageWidget::StartSearch(const std::string& text) {
  // Set before the request starts, so that LoadRecommendedTeams leaves the list alone from now on.
  searchShown_ = true;
  // The earlier list task is stopped first; otherwise its late answer could fill the list over the
  // new one.
  teamListTask_.Stop();
  teamListTask_ = FrameTask::Start(TeamListTask(text));
}

void UIMainTeamPageWidget::EndSearch(bool clearInput) {
  if (clearInput)
    if (engine::InputField* input = I(kSearchInput)) input->SetText("");
  // From here on recommended teams may load again. The list gives way to the cancel panel until
  // the next TeamListTask swaps the two back.
  searchShown_ = false;
  Show(O(kRecommendRect), false);
  Show(O(kCancelRect), true);
}

void UIMainTeamPageWidget::OnSearchTeamEmpty() {
  ShowToast("SearchTeamEmpty", nullptr);
  // The text stays in the input, so the player can correct it and search again.
  EndSearch(false);
}

void UIMainTeamPageWidget::LoadRecommendedTeams() {
  VelmoraBase* s = Services();
  // Recommendations are only for a player without a team, and they must not replace a search that
  // is on screen.
  if (!s || !std::string(s->TeamId).empty() || searchShown_) return;
  teamListTask_.Stop();
  teamListTask_ = FrameTask::Start(TeamListTask(""));
}

// The text is taken by value because the task goes on after its caller has returned; a reference
// could point at a string that no longer exists.
engine::Routine UIMainTeamPageWidget::TeamListTask(std::string text) {
  const bool search = !text.empty();
  Show(O(kSync), true);
  // Null stands for a list still loading: the old rows go, and the message for an empty result
  // stays hidden.
  BuildTeamRows(search, nullptr);
  Show(O(kRecommendRect), true);
  Show(O(kCancelRect), false);
  VelmoraBase* s = Services();
  if (!s) co_return;
  // Made before the wait, because this may be destroyed during it; from then on the page is
  // reached only through p.
  engine::Ref<UIMainTeamPageWidget> self(this);
  if (search) co_yield s->SearchTeam(text, false);
  else co_yield s->QueryTeam(false);
  UIMainTeamPageWidget* p = self.GetAlive();
  if (!p) co_return;
  Show(p->O(kSync), false);
  // The services are looked up again, since they may have gone during the wait. Search and
  // recommendation both read their answer from the same team list.
  if (VelmoraBase* now = Services()) p->BuildTeamRows(search, &now->GetTeamList());
}

void UIMainTeamPageWidget::LayoutRecommendList() {
  engine::RectTransform* area = R(kRecommendRect);
  engine::RectTransform* sr = R(kRecommendSr);
  if (!area || !sr) return;
  float header = 0.f;
  engine::GameObject* desc = O(kRecommendDesc);
  engine::GameObject* line = O(kRecommendLine);
  // Only the active header parts take up room, so a search, which hides both, gets the whole area
  // for its list.
  if (desc && desc->activeSelf())
    if (auto* r = dynamic_cast<engine::RectTransform*>(&desc->transform())) header += r->size().y;
  if (line && line->activeSelf())
    if (auto* r = dynamic_cast<engine::RectTransform*>(&line->transform())) header += r->size().y;
  // The list stands under the header, anchored at the area's top.
  sr->SetAnchoredPosition({sr->anchoredPosition().x, -header});
  // Axis 1 is the vertical one. With an area 600 high and header parts of 40 and 4, the list
  // starts at y -44 and is 556 high.
  sr->SetSizeWithCurrentAnchors(1, area->size().y - header);
  // Read after the resize, because its height decides which rows the list has to show.
  recommendView_ = sr->size();
  UpdateVisibleTeamRows();
}

void UIMainTeamPageWidget::BuildTeamRows(bool search, const std::vector<velmora::TeamBaseInfo>* teams) {
  // The header parts are switched before the layout, which measures only the active ones; in the
  // other order the list would keep the previous mode's height.
  Show(O(kRecommendDesc), !search);
  Show(O(kRecommendLine), !search);
  LayoutRecommendList();
  // A copy, so the rows do not depend on the backend's list staying unchanged. It must be in place
  // before the refresh below, whose bind callback reads it by index.
  shownTeams_ = teams ? *teams : std::vector<velmora::TeamBaseInfo>();
  // An answered query without a team (an empty search has its own message) says so and points at
  // the create tab; while the list loads it says nothing.
  Show(O(kRecommendEmpty), !search && teams && teams->empty());
  std::vector<TeamVirtualList::Row> rows(shownTeams_.size(), TeamVirtualList::Row{0, teamRowHeight_});
  // Scrolls back to the top, so that a short list does not open at the offset of a longer one
  // before it.
  if (engine::RectTransform* c = recommendContent()) c->SetAnchoredPosition({c->anchoredPosition().x, 0.f});
  teamList_.SetRows(rows);
  UpdateVisibleTeamRows();
}

// Uses the height stored by the last LayoutRecommendList, so a change in size must go through that
// method first.
void UIMainTeamPageWidget::UpdateVisibleTeamRows() { teamList_.Refresh(recommendView_.y); }

void RegisterTeamRowWidgets(ComponentRegistry& registry) {
  // The check lets this be called more than once without registering the name twice.
  if (!registry.Has("UIMainTeamNodeWidget")) registry.Register<UIMainTeamNodeWidget>("UIMainTeamNodeWidget");
}
