/*
 * Lets a member edit the settings of their own team. OnInit builds the badge and the two
 * selectors, and OnOpen works out the player's role and loads the stored team into them. Typed
 * text is filtered as it changes, and the arrows move the selectors within what the role permits.
 * Saving compares the form with the stored team: equal values just close the view, while a
 * difference starts SaveTask, which sends all the fields together and waits. Success is learnt
 * from an event, and a refusal leaves the form open.
 */
#include "src/teams/UITeamEditView.h"

#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnTeamEditSuccess.h"
#include "src/core/ids/view/TeamEdit.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_COMMON_HORIZON_SELECTOR_LIGHT.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/NameFilter.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/util/GameUtilData.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/TeamSelectors.h"

namespace {

// Absent text reads as empty, so an empty box compared with a team that has no description counts
// as unchanged.
std::string EditOr(const velmora::Text& t) { return t.value_or(std::string()); }

// A selector of the light template filling `slot`, with its component added and initialised.
template <class TSelector>
TSelector* MakeSelector(engine::RectTransform* slot, bool loop) {
  // Null comes back when the resource manager, the template, the slot or the instance is missing.
  // OnInit then leaves its reference empty, and the rest of the view skips that selector.
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_COMMON_HORIZON_SELECTOR_LIGHT) : nullptr;
  engine::GameObject* go = tpl && slot ? tpl->Instantiate(slot->gameObject()) : nullptr;
  if (!go) return nullptr;
  auto* s = go->AddComponent<TSelector>();
  s->Init(loop);
  if (auto* r = dynamic_cast<engine::RectTransform*>(&go->transform())) {
    r->SetAnchoredPosition({0.f, 0.f});
    // As wide as its slot, so that the longest value fits between the arrows.
    r->SetSizeDelta({slot->sizeDelta().x, r->sizeDelta().y});
  }
  // A long value shrinks to fit, but not below size 20.
  if (engine::RichText* value = s->value_tmpu()) {
    value->SetEnableAutoSizing(true);
    value->SetFontSizeMin(20.f);
  }
  return s;
}

}  // namespace

TeamStatusOptions* UITeamEditView::status() const { return dynamic_cast<TeamStatusOptions*>(status_.GetAlive()); }
TeamMinLevelOptions* UITeamEditView::minLevel() const { return dynamic_cast<TeamMinLevelOptions*>(minLevel_.GetAlive()); }
UICommonTeamBadge* UITeamEditView::badge() const { return dynamic_cast<UICommonTeamBadge*>(badge_.GetAlive()); }

void UITeamEditView::OnInit() {
  if (engine::RectTransform* slot = badget_pos_rect())
    if (UICommonTeamBadge* b = UICommonTeamBadge::Create(slot->gameObject())) badge_ = engine::Ref<engine::Component>(b);
  // The status selector is made with loop on and the level selector with it off, so the level's
  // Next can fail at the top, which OnMinLevelRight reports to the player.
  if (auto* s = MakeSelector<TeamStatusOptions>(team_status_pos_rect(), true)) status_ = engine::Ref<engine::Component>(s);
  if (auto* s = MakeSelector<TeamMinLevelOptions>(team_min_lv_pos_rect(), false)) minLevel_ = engine::Ref<engine::Component>(s);
  if (engine::InputField* input = desc_tinput()) {
    input->characterLimit = kDescriptionLimit;
    // The input field gets its text label and its hint from the view's own bindings; one that is
    // not bound leaves the field's setting as it was.
    if (engine::RichText* label = desc_text_tmpu()) input->textComponent = engine::Ref<engine::TextGraphic>(label);
    if (engine::RichText* hint = team_desc_input_desc_tmpu()) input->placeholder = engine::Ref<engine::TextGraphic>(hint);
  }
  engine::Ref<UITeamEditView> self(this);
  // Handlers hold a Ref, so a click that outlives the view is ignored; a missing button is
  // skipped.
  auto on = [self](engine::GameObject* go, void (UITeamEditView::*method)()) {
    if (!go) return;
    ZEventListener::Get(go)->OnClick = [self, method] {
      if (UITeamEditView* v = self.GetAlive()) (v->*method)();
    };
  };
  // The arrows belong to the selectors, so this has to come after MakeSelector has filled status_
  // and minLevel_.
  if (TeamStatusOptions* s = status()) {
    on(s->GetLeftButton(), &UITeamEditView::OnStatusLeft);
    on(s->GetRightButton(), &UITeamEditView::OnStatusRight);
  }
  if (TeamMinLevelOptions* s = minLevel()) {
    on(s->GetLeftButton(), &UITeamEditView::OnMinLevelLeft);
    on(s->GetRightButton(), &UITeamEditView::OnMinLevelRight);
  }
  on(bg_close_go(), &UITeamEditView::Close);
  on(close_btn(), &UITeamEditView::OnCloseClick);
  on(save_btn(), &UITeamEditView::OnSaveClick);
  for (engine::RichText* t : {tittle_tmpu(), team_logo_desc_tmpu(), team_name_desc_tmpu(), team_name_tmpu(),
                              team_desc_desc_tmpu(), team_status_desc_tmpu(), team_min_lv_desc_tmpu(), save_tmpu()})
    (void)t;
}

void UITeamEditView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "TeamEditTittle");
  lang.SetText(team_logo_desc_tmpu(), "CreateTeamBadgeDesc");
  lang.SetText(team_name_desc_tmpu(), "CreateTeamNameDesc");
  lang.SetText(team_desc_desc_tmpu(), "CreateTeamDescDesc");
  lang.SetText(team_desc_input_desc_tmpu(), "CreateTeamDescInputDesc");
  lang.SetText(team_status_desc_tmpu(), "CreateTeamStatusDesc");
  lang.SetText(team_min_lv_desc_tmpu(), "CreateTeamMinLvDesc");
  lang.SetText(save_tmpu(), "TeamEditSaveBtn");
  if (TeamStatusOptions* s = status()) s->Localize();
  if (TeamMinLevelOptions* s = minLevel()) s->Localize();
}

engine::Routine UITeamEditView::OpenAnimation() {
  return main_rect() ? GameUtil::PlayOpenAnimation(main_rect()) : UIViewBase::OpenAnimation();
}

engine::Routine UITeamEditView::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

// Runs on each opening, so it also resets what the last one left: the save lock, the remembered
// description and the input handler.
void UITeamEditView::OnOpen() {
  saving_ = false;
  UpdateRole();
  engine::InputField* input = desc_tinput();
  storedDescription_.clear();
  // There are two ways to have no team: no helper gives a null pointer, and a helper without a
  // team gives an empty optional. Both end in an empty description box.
  const std::optional<velmora::Team>* own =
      VelmoraHelper::HasInstance() ? &VelmoraHelper::GetInstance().GetMyTeamData() : nullptr;
  if (own && *own) {
    const velmora::Team& t = **own;
    storedDescription_ = EditOr(t.description);
    if (UICommonTeamBadge* b = badge()) b->SetBadge(EditOr(t.logo));
    if (engine::RichText* n = team_name_tmpu()) n->SetText(VelmoraBase::DisplayText(EditOr(t.name)));
    // The stored text goes in as it is: only what the player types is filtered.
    if (input) input->SetTextWithoutNotify(storedDescription_);
    if (TeamStatusOptions* s = status()) s->SetValue(t.status);
    if (TeamMinLevelOptions* s = minLevel()) s->SetValue(t.minJoinLevel);
  } else if (input) {
    input->SetTextWithoutNotify("");
  }
  if (input) {
    // Clearing before adding keeps a single handler however often the view is opened. It is
    // attached after the stored text went in, so loading does not go through the filter.
    input->onValueChanged.Clear();
    engine::Ref<UITeamEditView> self(this);
    input->onValueChanged.Add([self](const std::string& text) {
      if (UITeamEditView* v = self.GetAlive()) v->OnDescriptionChanged(text);
    });
  }
}

void UITeamEditView::OnClose() {
  if (engine::InputField* input = desc_tinput()) input->onValueChanged.Clear();
}

// The player leads when the team's leaderId equals their own UserIdMD5. Without a helper or a team
// the role falls back to non-leader, which makes the description read-only.
void UITeamEditView::UpdateRole() {
  isLeader_ = false;
  if (VelmoraHelper::HasInstance()) {
    VelmoraBase& layer = VelmoraHelper::GetInstance();
    if (const auto& own = layer.GetMyTeamData()) isLeader_ = EditOr(own->leaderId) == layer.UserIdMD5();
  }
  if (engine::InputField* input = desc_tinput()) input->readOnly = !isLeader_;
}

// The arrows stay clickable for everyone, so the role is checked here and in OnStatusRight. The
// level handlers below have no such check: a non-leader may change the minimum level.
void UITeamEditView::OnStatusLeft() {
  if (!isLeader_) return;
  if (TeamStatusOptions* s = status()) s->Prev();
}

void UITeamEditView::OnStatusRight() {
  if (!isLeader_) return;
  if (TeamStatusOptions* s = status()) s->Next();
}

void UITeamEditView::OnMinLevelLeft() {
  if (TeamMinLevelOptions* s = minLevel()) s->Prev();
}

void UITeamEditView::OnMinLevelRight() {
  TeamMinLevelOptions* s = minLevel();
  // Next returns false when it cannot go further; the message then gets GetNextStepLevel as its
  // argument.
  if (s && !s->Next()) Pop("TeamMinLevelReachMax", nullptr, {TeamMinLevelOptions::GetNextStepLevel()});
}

// Text with nothing to strip returns at once. This also ends the chain if SetText below notifies
// this handler again with the stripped text.
void UITeamEditView::OnDescriptionChanged(const std::string& text) {
  bool allAllowed = true;
  const std::string stripped = GameUtil::StripDisallowedChars(text, allAllowed, true);
  if (allAllowed) return;
  engine::InputField* input = desc_tinput();
  if (input) input->SetText(stripped);
  Pop("NameCharacterNotSupport", input ? &input->transform() : nullptr);
}

void UITeamEditView::OnSaveClick() {
  GameUtil::PlayButtonClick();
  if (saving_) return;
  engine::InputField* input = desc_tinput();
  std::string description = input ? input->text() : std::string();
  std::string masked;
  // A true result means a forbidden word was found: the box is emptied, a message appears at the
  // save button, and nothing is sent.
  if (NameFilter::Instance().Check(description, masked, 1, true, false, "*")) {
    if (input) input->SetText("");
    Pop("TeamDescHasBadWord", save_btn() ? &save_btn()->transform() : nullptr);
    return;
  }
  if (!VelmoraHelper::HasInstance()) return;
  const std::optional<velmora::Team>& own = VelmoraHelper::GetInstance().GetMyTeamData();
  if (!own) return;
  // Only the leader changes the description and the status; the others send them as stored.
  if (!isLeader_) description = EditOr(own->description);
  // For a non-leader with stored status 1 and level 10 who picks level 20, st stays 1 and lv
  // becomes 20, so a save is sent with the stored description. A selector that could not be made
  // also falls back to the stored value.
  const int st = isLeader_ && status() ? status()->GetValue() : own->status;
  const int lv = minLevel() ? minLevel()->GetValue() : own->minJoinLevel;
  if (description != EditOr(own->description) || st != own->status || lv != own->minJoinLevel) {
    FrameTask::Start(SaveTask(EditOr(own->logo), description, st, lv));
  } else {
    Close();
  }
}

// The strings are taken by value because the coroutine goes on after OnSaveClick has returned and
// its locals are gone.
engine::Routine UITeamEditView::SaveTask(std::string logo, std::string description, int status, int minLevel) {
  engine::Ref<UITeamEditView> self(this);
  saving_ = true;
  // The flag is shared so that the handler's copy stays valid apart from this coroutine's frame.
  // It stays false unless the success event arrives.
  auto taken = std::make_shared<bool>(false);
  // Registered before the request goes out, so that an event sent while EditTeam runs is not
  // missed.
  ZEventSystem::Register(GameEventIds::OnTeamEditSuccess, this,
                         ZeventHandler(this, [taken](const engine::Args&) { *taken = true; }));
  co_yield VelmoraHelper::GetInstance().EditTeam(logo, description, status, minLevel, true);
  // The view may have been destroyed during the wait, so from here on it is reached through v and
  // not through this.
  UITeamEditView* v = self.GetAlive();
  if (!v) co_return;
  // Removed before any later try, so that a second save does not add another handler beside this
  // one.
  ZEventSystem::Unregister(GameEventIds::OnTeamEditSuccess, v);
  v->saving_ = false;
  // Taken, or the team is gone: nothing left to edit here.
  if (*taken || !VelmoraHelper::GetInstance().GetMyTeamData()) {
    v->Close();
    co_return;
  }
  // Refused: the stored values stay, and so does the view, for another try or a close.
  v->Pop("TeamEditFailed", v->save_btn() ? &v->save_btn()->transform() : nullptr);
}

// Sends a floating message by localisation key. With a null `at` the target stays unset, as for
// the level limit, which belongs to no button.
void UITeamEditView::Pop(const std::string& key, engine::Transform* at, const engine::Args& args) {
  PopParam p;
  if (at) p.target = engine::Ref<engine::Transform>(at);
  p.text = key;
  p.isKey = true;
  p.args = args;
  GameEvents::Send(GameEvents::OnMainPop{p});
}

void UITeamEditView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  Close();
}

void UITeamEditView::Close() { UIMgr::Instance().CloseView(ViewIds::TeamEdit); }

// The view class goes into the registry passed in, and its controller into ViewRegistry under the
// id that Close uses.
void RegisterTeamEditView(ComponentRegistry& registry) {
  registry.Register<UITeamEditView>("UITeamEditView");
  ViewRegistry::Register<TeamEditViewController>(ViewIds::TeamEdit);
}
