/*
 * Fills and drives the team panel's chat: row widgets, their measuring, the scrolling list, life
 * requests and the coin shown for a given life. RefreshMessages takes the backend's list,
 * RebuildMessageRows copies the showable messages and measures each, and the virtual list then
 * binds its pooled rows to those copies by index. Rows therefore have to accept new data at any
 * time, and the copies must be complete before the list is refreshed. Clicks start routines on the
 * online services, whose results come back through calls such as OnGiveTeamHelpOver.
 */
#include "src/teams/TeamMessageList.h"
#include "engine/ui/RectOf.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string_view>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/text/EscapeText.h"
#include "engine/text/RichText.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UITweenTargets.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameContext.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/PopParam.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/view/TeamInfo.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_MAIN_TEAM_CHAT_NODE.h"
#include "src/core/res/names/PrefabName/UI_MAIN_TEAM_CHAT_SELF_NODE.h"
#include "src/core/res/names/PrefabName/UI_MAIN_TEAM_HELP_NODE.h"
#include "src/core/res/names/PrefabName/UI_MAIN_TEAM_HELP_SELF_NODE.h"
#include "src/core/res/names/PrefabName/UI_MAIN_TEAM_NOTICE_NODE.h"
#include "src/core/res/names/PrefabName/UI_MAIN_TEAM_SHOW_COIN_AWARD.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/NameFilter.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/util/GameUtilData.h"
#include "src/core/view/UIMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/TeamCreateSearch.h"
#include "src/teams/UIMainTeamPageWidget.h"

namespace {

using Msg = VelmoraDefine::TeamMsg;
using MsgType = VelmoraDefine::TeamMsgType;

// Null while the helper does not exist, instead of creating it; callers check before use.
VelmoraBase* MessageServices() { return VelmoraHelper::HasInstance() ? &VelmoraHelper::GetInstance() : nullptr; }

// Touches the object only when its state really changes, so binding a row again does not toggle
// its nodes needlessly. A null node is ignored.
void ShowNode(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

using engine::RectOf;

void Pop(const std::string& key, engine::Transform* anchor, engine::Args args = {}) {
  PopParam pop;
  pop.text = key;
  pop.isKey = true;
  pop.args = std::move(args);
  if (anchor) pop.target = engine::Ref<engine::Transform>(anchor);
  GameEvents::Send(GameEvents::OnMainPop{pop});
}

// The patterns SetFilledText has read, per key, for the language and language table they came from;
// kept with the game's other per-run state.
struct FilledPatterns {
  // The null owner never equals the live language manager, so a new entry is loaded on its first
  // use.
  struct Pattern {
    const LanguageMgr* owner = nullptr;
    int language = -1;
    std::string text;
  };
  std::map<std::string, Pattern, std::less<>> byKey;
};

// A one-argument text ("{0}" and no other field): its pattern is read once per language and filled
// in a kept buffer, so rows that write it on every bind allocate nothing; any other pattern is
// formatted as LanguageMgr formats it.
void SetFilledText(engine::RichText* label, std::string_view key, std::string_view arg) {
  if (!label) return;
  LanguageMgr& lm = LanguageMgr::Instance();
  auto& patterns = GameContext::Current().Get<FilledPatterns>().byKey;
  auto it = patterns.find(key);
  if (it == patterns.end()) it = patterns.emplace(std::string(key), FilledPatterns::Pattern{}).first;
  FilledPatterns::Pattern& p = it->second;
  if (p.language != lm.currentLanguage() || p.owner != &lm) {
    p.owner = &lm;
    p.text = lm.GetText(std::string(key));
    p.language = lm.currentLanguage();
  }
  // The quick path needs "{0}" to hold the pattern's only braces. "{0} joined" passes with at = 0;
  // "{{0}}" is found at 1 while its first brace is at 0, so it goes to the full formatter, as does
  // a pattern with "{1}" or with no field.
  const size_t at = p.text.find("{0}");
  if (at == std::string::npos || p.text.find_first_of("{}") != at || p.text.find_first_of("{}", at + 3) != std::string::npos) {
    lm.SetFormattedText(label, std::string(key), 0, {std::any(std::string(arg))});
    return;
  }
  // Keeps its capacity between calls. `arg` must not point into this buffer, because the assign
  // overwrites it before the argument is appended. "Sent {0}ago" with "1h 2m " becomes "Sent " +
  // "1h 2m " + "ago", the tail starting three characters after `at`.
  static std::string filled;
  filled.assign(p.text, 0, at);
  filled.append(arg);
  filled.append(p.text, at + 3);
  lm.SetRawText(label, filled);
}

// Another player's text for a rich-text label: shown as typed.
void SetPeerText(engine::RichText* label, const std::string& text) {
  if (label) LanguageMgr::Instance().SetRawText(label, engine::EscapeRichTextScratch(text));
}

// The listener is dropped on purpose: the call is made for what the getter does to the object,
// which for message rows includes the page's drag forwarding.
void Forward(const IMainPage::GetZel& getZel, engine::GameObject* go) {
  if (getZel && go) getZel(go);
}

// Text made only of blanks gives an empty string, which OnChatInputEnd takes as nothing to send.
// For "  hi " first is 2 and last is 3, so two characters are kept.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

constexpr const char* kMsgTimeKey = "TeamMsgTime";

// What a row's labels are sized for when the row is made (in glyphs), so that a pooled row given a
// longer text than it showed before builds its mesh in the room it has: names (kept short by the
// name rules, with room for longer ones from elsewhere), the elapsed time with its words, a notice
// with its name.
constexpr size_t kNameRoom = 32, kTimeRoom = 32, kNoticeRoom = 96;
// Every character an elapsed time is written with (FormatElapsed).
const std::string kElapsedChars = "0123456789dhms ";

void ReserveRoom(engine::TextGraphic* label, size_t glyphs) {
  if (label) label->ReserveGlyphs(glyphs);
}
constexpr const char* kInfoBtn = "has_internet_go/team_go/team_info_go/my_team_info_btn";
constexpr const char* kTimeLeft =
    "has_internet_go/team_go/team_func_rect/team_help_request_disable_btn/team_help_request_disable_btn_time_left_tmpu";

}  // namespace

// ---------------------------------------------------------------- rows

float TeamMsgNodeBase::GetHeight() {
  // A row without a rect counts as 0 high.
  engine::RectTransform* r = GetRect();
  return r ? r->sizeDelta().y : 0.f;
}

// Lays out inactive children too (the true argument): MeasureMessage calls this on a measuring row
// that is switched off.
void TeamMsgNodeBase::Prepare() {
  for (engine::TextGraphic* t : gameObject()->GetComponentsInChildren<engine::TextGraphic>(true)) t->layout();
}

void TeamMsgNodeBase::SetY(float y) {
  if (engine::RectTransform* r = GetRect()) r->SetAnchoredPosition({0.f, y});
}

void UIMainTeamChatNode::Bind(const IMainPage::GetZel& getZel) {
  binder_.SetRoot(gameObject());
  for (const char* p : {kBg, kName, kContent, kTime, kSync}) binder_.Object(p);
  ReserveRoom(name_tmpu(), kNameRoom);
  ReserveRoom(content_tmpu(), UIMainTeamPageWidget::kChatLimit);
  ReserveRoom(time_tmpu(), kTimeRoom);
  engine::RichText* content = content_tmpu();
  // The part of the row that is not message text, taken from the untouched template. A root of 180
  // with a content label of 40 gives 140, and a text 100 high later makes the row 240. It has to
  // be read before the first SetData, which resizes both rects.
  fixedHeight_ = GetHeight() - (content ? content->rectTransform()->sizeDelta().y : 0.f);
  Forward(getZel, gameObject());
}

void UIMainTeamChatNode::SetData(const Msg& msg) {
  msg_ = msg;
  SetPeerText(name_tmpu(), msg.SenderNickName);
  RefreshTime();
  float contentHeight = 0.f;
  if (engine::RichText* t = content_tmpu()) {
    engine::RectTransform* r = t->rectTransform();
    // Axis 1 is the height. It is opened to the same 1000 before each measuring, so a pooled row
    // does not start from the height its previous text left, and is then set to what the new text
    // needs.
    r->SetSizeWithCurrentAnchors(1, 1000.f);
    SetPeerText(t, msg.Content);
    contentHeight = t->preferredHeight();
    r->SetSizeWithCurrentAnchors(1, contentHeight);
  }
  if (engine::RectTransform* root = GetRect()) root->SetSizeWithCurrentAnchors(1, fixedHeight_ + contentHeight);
  // A message without an id has not been confirmed by the backend yet; the sync mark shows until a
  // later list carries it with one.
  ShowNode(sync_go(), msg.Id.empty());
}

// Writes the two largest units, drops the rest and ends with a space. 75 s gives "1m 15s ", 3725 s
// gives "1h 2m ", 86399 s gives "23h 59m " and 90061 s gives "1d 1h ". A new unit letter also has
// to go into kElapsedChars, or its glyph is not prepared.
std::string UIMainTeamChatNode::FormatElapsed(double seconds) {
  const int64_t s = static_cast<int64_t>(std::floor(seconds));
  // At most 15 characters for any age below 27,000 years: the text stays in the string's own storage.
  char buf[48];
  int n;
  if (s > 86399) {
    const int64_t days = s / 86400;
    n = std::snprintf(buf, sizeof buf, "%lldd %lldh ", (long long)days, (long long)(s / 3600 - days * 24));
  } else if (const int64_t hours = s / 3600; hours > 0) {
    n = std::snprintf(buf, sizeof buf, "%lldh %lldm ", (long long)hours, (long long)(s / 60 - hours * 60));
  } else {
    n = std::snprintf(buf, sizeof buf, "%lldm %llds ", (long long)(s / 60), (long long)(s % 60));
  }
  // snprintf returns a negative number on failure and the untruncated length on overflow; the
  // clamp keeps the string inside the buffer in both cases.
  return std::string(buf, static_cast<size_t>(std::clamp(n, 0, int(sizeof buf) - 1)));
}

void UIMainTeamChatNode::Prepare() {
  TeamMsgNodeBase::Prepare();
  // The elapsed time keeps changing while the row is shown.
  if (engine::RichText* t = time_tmpu()) t->PrepareGlyphs(kElapsedChars);
}

void UIMainTeamChatNode::RefreshTime() {
  engine::RichText* t = time_tmpu();
  if (!t) return;
  const double e = std::chrono::duration<double>(engine::Time::UtcNow() - msg_.SendTime).count();
  // A message of 60 s or less shows no time, and neither does one whose send time lies ahead of
  // this device's clock, so FormatElapsed gets no negative age from here. The first text to appear
  // is "1m 0s ".
  if (e > 60.0) SetFilledText(t, kMsgTimeKey, FormatElapsed(e));
  else t->SetText("");
}

void UIMainTeamHelpNode::Bind(const IMainPage::GetZel& getZel) {
  binder_.SetRoot(gameObject());
  for (const char* p : {kName, kRequest, kPro, kProText, kProDesc, kHelpBtn, kHelpText, kHelpedBtn, kHelpedText, kSync})
    binder_.Object(p);
  ReserveRoom(name_tmpu(), kNameRoom);
  Forward(getZel, gameObject());
  // The click handlers hold a Ref instead of `this`, so a click that arrives after the row was
  // destroyed does nothing.
  engine::Ref<UIMainTeamHelpNode> self(this);
  auto hook = [&](engine::GameObject* go, void (UIMainTeamHelpNode::*fn)()) {
    // Uses the page's listener where a getter is given, otherwise one on the button itself. A
    // getter may return null, and then the button gets no handler.
    ZEventListener* l = go ? (getZel ? getZel(go) : ZEventListener::Get(go, true)) : nullptr;
    if (l)
      l->OnClick = [self, fn] {
        if (auto* n = self.GetAlive()) (n->*fn)();
      };
  };
  hook(help_btn(), &UIMainTeamHelpNode::OnGiveClick);
  hook(help_disable_btn(), &UIMainTeamHelpNode::OnGivenClick);
}

// Shows the helpers so far against the number asked for: 2 of 5 fills the bar to 0.4 and writes
// "2/5". A missing helper list counts as 0, and a maximum of 0 or less shows a full bar instead of
// dividing by it. The player's own request shows neither button; a teammate's shows exactly one,
// depending on whether the player has helped.
void UIMainTeamHelpNode::SetData(const Msg& msg) {
  msg_ = msg;
  own_ = msg.IsMe;
  RefreshTexts();
  const int k = msg.HelpCur ? static_cast<int>(msg.HelpCur->size()) : 0;
  if (engine::UIImage* pro = help_pro())
    pro->SetFillAmount(msg.HelpMax <= 0 ? 1.f : static_cast<float>(k) / static_cast<float>(msg.HelpMax));
  if (engine::RichText* t = help_pro_tmpu()) t->SetText(std::to_string(k) + "/" + std::to_string(msg.HelpMax));
  ShowNode(help_btn(), !own_ && !msg.HasHelped);
  ShowNode(help_disable_btn(), !own_ && msg.HasHelped);
}

// Puts the name and the request sentence on one line. Both widths are opened to 1000 before the
// texts are written and measured, so widths left by the previous message play no part. It runs
// again on Refresh because the sentence's width depends on the language.
void UIMainTeamHelpNode::RefreshTexts() {
  engine::RichText* name = name_tmpu();
  engine::RichText* request = request_desc_tmpu();
  if (name) name->rectTransform()->SetSizeWithCurrentAnchors(0, 1000.f);
  if (request) request->rectTransform()->SetSizeWithCurrentAnchors(0, 1000.f);
  SetPeerText(name, msg_.SenderNickName);
  static const std::string kRequestKey = "TeamRequestLifeDesc";
  if (request) LanguageMgr::Instance().SetText(request, kRequestKey);
  ShowNode(sync_go(), msg_.Id.empty());
  if (!name || !request) return;
  const float nameWidth = name->preferredWidth();
  name->rectTransform()->SetSizeWithCurrentAnchors(0, nameWidth);
  engine::RectTransform* rr = request->rectTransform();
  const float w = request->preferredWidth();
  rr->SetSizeWithCurrentAnchors(0, w);
  rr->SetSizeWithCurrentAnchors(1, request->preferredHeight());
  // The sentence shrinks to what the name leaves of 800 and never grows: a name of 250 and a
  // sentence of 600 give 550 / 600, about 0.92. An empty sentence keeps scale 1, which avoids
  // dividing by zero.
  const float scale = w > 0.f ? std::min((800.f - nameWidth) / w, 1.f) : 1.f;
  // A name wider than 800 makes the scale negative; stopping at 0 keeps the sentence from being
  // drawn mirrored.
  rr->SetLocalScale(glm::vec3(std::max(scale, 0.f)));
  const glm::vec2 namePos = name->rectTransform()->anchoredPosition();
  rr->SetAnchoredPosition({namePos.x + nameWidth + 5.f, rr->anchoredPosition().y});
}

// Needs the message from SetData, since the name and request are measured again here. The list
// calls it after each SetData, and LocalizeTeam calls it on rows already made.
void UIMainTeamHelpNode::Refresh() {
  RefreshTexts();
  LanguageMgr& lm = LanguageMgr::Instance();
  static const std::string kReceiveKey = "TeamReceiveLifeDesc";
  lm.SetText(binder_.Get<engine::RichText>(kProDesc), kReceiveKey);
  lm.SetText(binder_.Get<engine::RichText>(kHelpText), "TeamGiveLifeBtn");
  lm.SetText(binder_.Get<engine::RichText>(kHelpedText), "TeamGiveLifeBtn");
}

void UIMainTeamHelpNode::OnGiveClick() {
  GameUtil::PlayButtonClick();
  const int k = msg_.HelpCur ? static_cast<int>(msg_.HelpCur->size()) : 0;
  // Judged by the row's own copy of the message: once enough teammates have helped, no request is
  // sent, even if the button is still showing.
  if (k >= msg_.HelpMax) {
    Log::Error("已经达到上限");
    return;
  }
  if (VelmoraBase* s = MessageServices()) FrameTask::Start(s->GiveTeamHelp(msg_.Id, false));
}

void UIMainTeamHelpNode::OnGivenClick() {
  GameUtil::PlayButtonClick();
  Pop("TeamChatHelped", &transform());
}

void UIMainTeamNoticeNode::Bind(const IMainPage::GetZel& getZel) {
  binder_.SetRoot(gameObject());
  binder_.Object(kNotice);
  ReserveRoom(notice_tmpu(), kNoticeRoom);
  Forward(getZel, gameObject());
}

void UIMainTeamNoticeNode::SetPosition(glm::vec2 position) {
  if (engine::RectTransform* r = GetRect()) r->SetAnchoredPosition(position);
}

void UIMainTeamNoticeNode::SetData(const Msg& msg) {
  msg_ = msg;
  RefreshText();
}

// Each kind of notice names a different person: the sender for join and leave, the removed member
// for a kick, the admin for both admin changes. Other types leave the label as it was; MessageKind
// gives notice rows only to these five.
void UIMainTeamNoticeNode::RefreshText() {
  const char* key = nullptr;
  const std::string* name = nullptr;
  switch (msg_.MsgType) {
    case MsgType::Join:
      key = "TeamMsgJoin", name = &msg_.SenderNickName;
      break;
    case MsgType::Leave:
      key = "TeamMsgLeave", name = &msg_.SenderNickName;
      break;
    case MsgType::Kick:
      key = "TeamMsgKick", name = &msg_.KickMemberNickName;
      break;
    case MsgType::AddAdmin:
      key = "TeamMsgAddAdmin", name = &msg_.AdminName;
      break;
    case MsgType::RemoveAdmin:
      key = "TeamMsgRemoveAdmin", name = &msg_.AdminName;
      break;
    default:
      return;
  }
  // The name is escaped before it goes into the format: the key's own markup stays markup.
  SetFilledText(notice_tmpu(), key, engine::EscapeRichTextScratch(*name));
}

void UIMainTeamShowCoinAward::SetCount(int count) {
  if (engine::RichText* t = cnt_tmpu()) t->SetText("+" + std::to_string(count));
}

// ---------------------------------------------------------------- page: team panel

int UIMainTeamPageWidget::MessageKind(const Msg& m) {
  // The number chosen here picks the template, the measuring row and the cached heights, so it
  // must depend on nothing that changes while a message is shown. -1 means the message gets no row
  // at all.
  switch (m.MsgType) {
    case MsgType::Help:
      return static_cast<int>(m.IsMe ? TeamMsgNodeKind::HelpSelf : TeamMsgNodeKind::Help);
    case MsgType::Chat:
      return static_cast<int>(m.IsMe ? TeamMsgNodeKind::ChatSelf : TeamMsgNodeKind::Chat);
    case MsgType::Join:
    case MsgType::Leave:
    case MsgType::Kick:
    case MsgType::AddAdmin:
    case MsgType::RemoveAdmin:
      return static_cast<int>(TeamMsgNodeKind::Notice);
    default:
      return -1;
  }
}

void TeamPageParts::LocalizeTeam(UIMainTeamPageWidget& page) {
  LanguageMgr& lm = LanguageMgr::Instance();
  lm.SetText(page.T(std::string(kInfoBtn) + "/my_team_info_tmpu"), "TeamInfoBtn");
  lm.SetText(page.T(std::string(UIMainTeamPageWidget::kChatInput) + "/team_chat_msg_tmpu"), "TeamMessageBtn");
  lm.SetText(page.T(std::string(UIMainTeamPageWidget::kRequestBtn) + "/team_help_request_btn_tmpu"), "TeamRequestLifeBtn");
  lm.SetText(page.T(std::string(UIMainTeamPageWidget::kRequestDisableBtn) + "/team_help_request_disable_btn_tmpu"),
             "TeamRequestLifeDisableBtn");
  // Rows already made rewrite their texts in place; their heights are taken anew at the next
  // rebuild, when MeasureMessage notices the language.
  page.msgList_.ForEachWidget([](engine::Component* w, const TeamVirtualList::Record&) {
    if (auto* n = dynamic_cast<ITeamMsgNode*>(w)) n->Refresh();
  });
}

// Makes a row under `content` for both the virtual list and MeasureMessage. Returns null when the
// kind has no template, there is no content, or the prefab carries no message node; in the last
// case the fresh object is destroyed so that it does not stay among the rows.
engine::Component* UIMainTeamPageWidget::MakeMessageNode(int kind, engine::RectTransform* content) {
  auto it = msgTemplates_.find(kind);
  engine::GameObject* go =
      it != msgTemplates_.end() && it->second && content ? it->second->Instantiate(content->gameObject()) : nullptr;
  ITeamMsgNode* node = go ? go->GetComponent<ITeamMsgNode>() : nullptr;
  auto* c = dynamic_cast<engine::Component*>(node);
  if (!c) {
    if (go) engine::GameObject::Destroy(go);
    return nullptr;
  }
  // The row may outlive the page, so the getter checks that the page is alive at each call.
  // Listeners come from the page so that drags starting on a row are forwarded instead of ending
  // there.
  engine::Ref<UIMainTeamPageWidget> self(this);
  node->Bind([self](engine::GameObject* g) -> ZEventListener* {
    auto* page = self.GetAlive();
    if (!page) return nullptr;
    ZEventListener* l = page->ListenerOf(g);
    page->ForwardDrags(l, true);
    return l;
  });
  return c;
}

// Prepares the panel once, before any message is shown: scroll area, badge, row templates, list
// callbacks and buttons. The templates are stored ahead of msgList_.Init because the maker given
// to the list looks them up whenever it needs a row.
void UIMainTeamPageWidget::BindTeamPanel() {
  if (engine::GameObject* go = O(kChatSr)) {
    engine::ScrollRect* s = go->GetComponent<engine::ScrollRect>();
    if (!s) s = go->AddComponent<engine::ScrollRect>();
    s->horizontal = false;
    s->vertical = true;
    if (engine::RectTransform* c = chatContent()) s->content = engine::Ref<engine::RectTransform>(c);
    if (engine::RectTransform* v = R(std::string(kChatSr) + "/viewport")) s->viewport = engine::Ref<engine::RectTransform>(v);
    chatScroll_ = engine::Ref<engine::ScrollRect>(s);
  }
  if (engine::RectTransform* slot = R("has_internet_go/team_go/team_info_go/my_team_badge_pos_rect"))
    if (UICommonTeamBadge* b = UICommonTeamBadge::Create(slot->gameObject())) ownBadge_ = engine::Ref<engine::Component>(b);
  if (ResMgr* res = ResMgr::InstanceIfAlive()) {
    msgTemplates_[static_cast<int>(TeamMsgNodeKind::Help)] = res->GetPrefab(PrefabNames::UI_MAIN_TEAM_HELP_NODE);
    msgTemplates_[static_cast<int>(TeamMsgNodeKind::HelpSelf)] = res->GetPrefab(PrefabNames::UI_MAIN_TEAM_HELP_SELF_NODE);
    msgTemplates_[static_cast<int>(TeamMsgNodeKind::Notice)] = res->GetPrefab(PrefabNames::UI_MAIN_TEAM_NOTICE_NODE);
    msgTemplates_[static_cast<int>(TeamMsgNodeKind::Chat)] = res->GetPrefab(PrefabNames::UI_MAIN_TEAM_CHAT_NODE);
    msgTemplates_[static_cast<int>(TeamMsgNodeKind::ChatSelf)] = res->GetPrefab(PrefabNames::UI_MAIN_TEAM_CHAT_SELF_NODE);
  }
  // A missing template costs only the rows of its kind: MakeMessageNode returns null for it and
  // MeasureMessage then reports a height of 0.
  for (auto& [kind, tpl] : msgTemplates_)
    if (!tpl)
      Log::Error(engine::FormatComposite("UIMainTeamPageWidget: no template for message rows of kind {0}", {std::any(kind)}));
  engine::Ref<UIMainTeamPageWidget> self(this);
  msgList_.Init(
      chatContent(),
      [self](int kind, engine::RectTransform* content) -> engine::Component* {
        auto* p = self.GetAlive();
        return p ? p->MakeMessageNode(kind, content) : nullptr;
      },
      [self](engine::Component* w, const TeamVirtualList::Record& r) {
        auto* p = self.GetAlive();
        auto* node = dynamic_cast<ITeamMsgNode*>(w);
        // A record's index counts shown messages, not entries of the backend's list, and may be
        // older than the present copies; one past their end is ignored.
        if (!p || !node || r.index >= p->shownMsgs_.size()) return;
        // SetData comes first because Refresh works on the stored message. Refresh is still
        // needed, as a pooled row may last have been written in another language.
        node->SetData(p->shownMsgs_[r.index]);
        node->Refresh();
      });

  Click(kInfoBtn, [](UIMainTeamPageWidget*) {
    GameUtil::PlayButtonClick();
    if (VelmoraBase* s = MessageServices()) UIMgr::Instance().OpenView<UIViews::TeamInfo>({std::string(s->TeamId)});
  });
  Click(kRequestBtn, [](UIMainTeamPageWidget* p) { p->OnRequestLifeClick(); });
  Click(kRequestDisableBtn, [](UIMainTeamPageWidget* p) {
    GameUtil::PlayButtonClick();
    p->ShowToast("LifeRequestCd", nullptr);
  });
  if (ZEventListener* l = ListenerOf(O(kChatInput))) l->OnClick = [] { GameUtil::PlayButtonClick(); };
  // The same limit that Bind reserves glyphs for in a chat row, so a message typed here fits the
  // room made for it.
  if (engine::InputField* f = I(kChatInput)) f->characterLimit = kChatLimit;
}

// Without services the list is null and the rebuild empties the chat.
void UIMainTeamPageWidget::RefreshMessages(bool scrollToEnd) {
  VelmoraBase* s = MessageServices();
  RebuildMessageRows(s ? &s->GetTeamMsgList() : nullptr, scrollToEnd);
}

// Returns a row's height, measuring only what the caches do not answer. Chat heights are kept per
// kind and message id; help and notice rows share one height per kind, while preparedMsgs_
// remembers whose glyphs are ready. Returns 0 when no measuring row can be made.
float UIMainTeamPageWidget::MeasureMessage(const Msg& m, int kind) {
  const bool chat = kind == static_cast<int>(TeamMsgNodeKind::Chat) || kind == static_cast<int>(TeamMsgNodeKind::ChatSelf);
  // Help and notice rows keep their template's height; a chat row's height follows its text, which
  // does not change once the backend gave the message its id.
  if (const int lang = LanguageMgr::Instance().currentLanguage(); lang != heightsLanguage_) {
    // kindHeights_ is left alone because a fixed height comes from the template and not from the
    // language. The prepared set is cleared, since the new language may need other glyphs.
    chatHeights_.clear();
    preparedMsgs_.clear();
    heightsLanguage_ = lang;
  }
  // Every message is set once on its kind's measuring row, which renders the glyphs its row will
  // need (a fixed kind's height is still taken once).
  std::unordered_map<std::string, float>* byId = chat ? &chatHeights_[kind] : nullptr;
  // Messages still waiting for an id all have the same empty one, so they are measured every time
  // and never stored; otherwise one pending message would get another's height.
  const bool keep = !m.Id.empty();
  auto fixed = kindHeights_.find(kind);
  if (byId) {
    if (auto it = byId->find(m.Id); keep && it != byId->end()) return it->second;
  } else if (fixed != kindHeights_.end() && keep && preparedMsgs_.count(m.Id)) {
    return fixed->second;
  }
  // One hidden row per kind, held by a Ref: if it was destroyed along with its parent it is simply
  // made again.
  engine::Component* c = measureNodes_[kind].GetAlive();
  if (!c) {
    c = MakeMessageNode(kind, chatContent());
    if (!c) return 0.f;
    c->gameObject()->SetActive(false);
    measureNodes_[kind] = engine::Ref<engine::Component>(c);
  }
  auto* node = dynamic_cast<ITeamMsgNode*>(c);
  node->SetData(m);
  node->Refresh();
  node->Prepare();
  // With a fixed kind first measured at 120, a later new message still passes through SetData and
  // Prepare for its glyphs but takes the stored 120. `fixed` is read before kindHeights_ is
  // written below, as an insertion may invalidate it.
  const float h = byId || fixed == kindHeights_.end() ? node->GetHeight() : fixed->second;
  // Counts real measurements only; answers from the caches return earlier.
  ++measured_;
  if (byId && keep) (*byId)[m.Id] = h;
  else if (!byId) {
    kindHeights_[kind] = h;
    if (keep) preparedMsgs_.insert(m.Id);
  }
  return h;
}

void UIMainTeamPageWidget::RebuildMessageRows(const std::vector<Msg>* list, bool scrollToEnd) {
  // The shown messages are copied over the last rebuild's in place: a message that keeps its place
  // (all of them, when new ones arrive at the bottom) is copied into the storage it had.
  std::vector<TeamVirtualList::Row>& rows = msgRows_;
  rows.clear();
  size_t shown = 0;
  const size_t n = list ? list->size() : 0;
  float y = TeamVirtualList::kTopMargin;
  // Walks the list from its end, so its last entry becomes the top row and entry 0 the bottom one.
  // The decrement inside the test lets the unsigned index reach 0 and skips an empty list.
  for (size_t i = n; i-- > 0;) {
    const Msg& m = (*list)[i];
    const int kind = MessageKind(m);
    if (kind < 0) continue;  // welfare and unknown messages take no place
    const float h = MeasureMessage(m, kind);
    if (shown < shownMsgs_.size()) shownMsgs_[shown] = m;
    else shownMsgs_.push_back(m);
    // The copies and the rows grow together, so row i is always message i; the list's binding
    // relies on it. Skipped messages enter neither.
    ++shown;
    rows.push_back({kind, h});
    y += h + TeamVirtualList::kSpacing;
  }
  // Drops what a longer earlier list left behind. This comes before SetRows so that a row bound
  // from there on finds only current messages.
  shownMsgs_.erase(shownMsgs_.begin() + static_cast<std::ptrdiff_t>(shown), shownMsgs_.end());
  y += TeamVirtualList::kBottomMargin;
  msgList_.SetRows(rows);
  engine::RectTransform* func = R(kFuncRect);
  // Adds the function panel's height below the last row. The size has to be set before the scroll,
  // which computes its target from it.
  if (engine::RectTransform* c = chatContent()) c->SetSizeWithCurrentAnchors(1, y + (func ? func->size().y : 0.f));
  if (scrollToEnd) ScrollChatToBottom();
  else UpdateVisibleMessageRows();
}

// The offset is the part of the content that does not fit: 2400 of content in a view of 1500
// scrolls to 900, and content shorter than the view stays at 0. Movement is stopped first, or a
// fling still running would carry the content away from the end.
void UIMainTeamPageWidget::ScrollChatToBottom() {
  engine::RectTransform* c = chatContent();
  if (!c) return;
  if (engine::ScrollRect* s = chatScroll()) s->StopMovement();
  c->SetAnchoredPosition({c->anchoredPosition().x, std::max(0.f, c->size().y - chatView_.y)});
  UpdateVisibleMessageRows();
}

void UIMainTeamPageWidget::UpdateVisibleMessageRows() { msgList_.Refresh(chatView_.y); }

// Works from the stored request time, so the wait carries on when the page is opened again. 100 s
// after a request, kRequestCooldown - 100 is left; at 0 or less the active button replaces the
// disabled one, so exactly one of the two shows.
void UIMainTeamPageWidget::RefreshLifeRequestButton() {
  const engine::DateTime last = PlayerDataStore::GetDateTime(PlayerDataKey::LastRequestLifeTime, true);
  const auto since = std::chrono::duration_cast<std::chrono::seconds>(engine::Time::Now() - last).count();
  const int64_t remaining = kRequestCooldown - since;
  ShowNode(O(kRequestBtn), remaining <= 0);
  ShowNode(O(kRequestDisableBtn), remaining > 0);
  if (remaining > 0) GameUtil::SetCountdownText(T(kTimeLeft), static_cast<float>(remaining));
}

void UIMainTeamPageWidget::OnRequestLifeClick() {
  GameUtil::PlayButtonClick();
  VelmoraBase* s = MessageServices();
  if (!s) return;
  // Checked before the time is stored, so a click refused for a full life box does not start the
  // cooldown.
  if (s->GetEmailListByType(VelmoraDefine::EmailType::TeamGiveLife).size() >= static_cast<size_t>(kLifeBoxMax)) {
    ShowToast("LifeBoxFull", nullptr, {std::any(kLifeBoxMax)});
    return;
  }
  // Stored before the request starts: the button is replaced at once, and a second click cannot
  // send another request while the first is running.
  PlayerDataStore::SetDateTime(PlayerDataKey::LastRequestLifeTime, engine::Time::Now());
  RefreshLifeRequestButton();
  FrameTask::Start(s->RequestTeamHelp(kHelpLimit, false));
}

void UIMainTeamPageWidget::OnChatInputChanged(const std::string& text) { FilterInput(I(kChatInput), text, true); }

void UIMainTeamPageWidget::OnChatInputEnd(const std::string& text) {
  // `text` may be the field's own text, which emptying the field clears: trimmed first.
  const std::string trimmed = Trim(text);
  engine::InputField* input = I(kChatInput);
  // Emptied before the checks, so a refused text does not stay in the field either.
  if (input) input->SetText("");
  if (trimmed.empty()) return;
  bool allowed = true;
  // Only the flag is used. A text with a disallowed character is refused as a whole and not sent
  // with the character removed.
  GameUtil::StripDisallowedChars(trimmed, allowed, true);
  std::string masked;
  if (!allowed || NameFilter::Instance().Check(trimmed, masked, 1, true, false, "*")) {
    ShowToast("TeamDescHasBadWord", input ? &input->transform() : nullptr);
    return;
  }
  if (VelmoraBase* s = MessageServices()) FrameTask::Start(s->TeamChat(trimmed, false));
}

void UIMainTeamPageWidget::OnGiveTeamHelpOver(const std::string& messageId) {
  // The coins were paid by the online services with the backend's answer; the page shows them.
  PlayHelpCoinAward(messageId);
  RefreshMessages(false);
}

// An inactive mark is a free one. The pool grows only when all are in use, so two awards in quick
// succession get a mark each and a later one reuses either. Returns null when the prefab, its
// component or the layer is missing.
UIMainTeamShowCoinAward* UIMainTeamPageWidget::TakeCoinMark() {
  for (auto& ref : coinMarks_)
    if (UIMainTeamShowCoinAward* m = ref.GetAlive(); m && !m->gameObject()->activeSelf()) {
      m->gameObject()->SetActive(true);
      return m;
    }
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_MAIN_TEAM_SHOW_COIN_AWARD) : nullptr;
  engine::RectTransform* layer = R("show_rect");
  engine::GameObject* go = tpl && layer ? tpl->Instantiate(layer->gameObject()) : nullptr;
  auto* mark = go ? go->GetComponent<UIMainTeamShowCoinAward>() : nullptr;
  if (!mark) return nullptr;
  mark->Bind();
  coinMarks_.emplace_back(mark);
  return mark;
}

std::vector<UIMainTeamShowCoinAward*> UIMainTeamPageWidget::ActiveCoinMarks() const {
  std::vector<UIMainTeamShowCoinAward*> out;
  for (auto& ref : coinMarks_)
    if (UIMainTeamShowCoinAward* m = ref.GetAlive(); m && m->gameObject()->activeSelf()) out.push_back(m);
  return out;
}

// Lets a coin mark rise from the give button of the message just helped. It needs a live row: a
// message scrolled out of the list's records, or no longer shown, plays nothing.
void UIMainTeamPageWidget::PlayHelpCoinAward(const std::string& messageId) {
  UIMainTeamHelpNode* row = nullptr;
  for (const TeamVirtualList::Record* r : msgList_.records()) {
    if (r->index >= shownMsgs_.size() || shownMsgs_[r->index].Id != messageId) continue;
    auto* node = dynamic_cast<UIMainTeamHelpNode*>(r->widget.GetAlive());
    // The player's own request has no give button to start from, so only a teammate's help row
    // counts.
    if (node && node->GetKind() == TeamMsgNodeKind::Help) {
      row = node;
      break;
    }
  }
  engine::RectTransform* layer = R("show_rect");
  engine::GameObject* btn = row ? row->help_btn() : nullptr;
  if (!btn || !layer) return;
  // The button and the mark have different parents, so the button's world position is converted
  // into the layer's space; the mark starts 100 above it.
  glm::vec3 local = layer->InverseTransformPoint(btn->transform().position());
  const glm::vec2 point{local.x, local.y + 100.f};
  UIMainTeamShowCoinAward* mark = TakeCoinMark();
  if (!mark) return;
  mark->SetCount(kHelpCoins);
  engine::RectTransform* mr = RectOf(mark);
  // A reused mark still stands where its last run ended, so position, scale and alpha are set
  // again before the new tweens start.
  mr->SetAnchoredPosition(point);
  mr->SetLocalScale(glm::vec3(1.f));
  engine::UIImage* img = mark->coin_img();
  engine::RichText* txt = mark->cnt_tmpu();
  UIUtil::SetAlpha(img, 0.f);
  UIUtil::SetAlpha(txt, 0.f);
  // Timeline in seconds: fade in and swell to 1.18 until 0.2, settle to 1 by 0.35, rest, then rise
  // from 0.55 to 1.55. The rise has a fixed target: a start at y 300 ends at 400.
  engine::SequencePtr seq = engine::MakeSequence();
  auto eased = [](auto t, engine::Ease e) {
    t->SetEase(e);
    return t;
  };
  if (img) seq->Insert(0.f, eased(engine::FadeTo(img, 1.f, 0.2f), engine::Ease::OutCubic));
  if (txt) seq->Insert(0.f, eased(engine::FadeTo(txt, 1.f, 0.2f), engine::Ease::OutCubic));
  seq->Insert(0.f, eased(engine::ScaleTo(mr, 1.18f, 0.2f), engine::Ease::OutSine));
  seq->Insert(0.2f, eased(engine::ScaleTo(mr, 1.f, 0.15f), engine::Ease::InSine));
  seq->Insert(0.55f, eased(engine::AnchorPosAxisTo(mr, engine::Axis::Y, point.y + 100.f, 1.f), engine::Ease::InQuart));
  if (img) seq->Insert(0.65f, eased(engine::FadeTo(img, 0.f, 1.f), engine::Ease::InQuart));
  if (txt) seq->Insert(0.65f, eased(engine::FadeTo(txt, 0.f, 1.f), engine::Ease::InQuart));
  engine::Ref<UIMainTeamShowCoinAward> ref(mark);
  // Switching the mark off is what returns it to TakeCoinMark's pool; without it each award would
  // create a new mark. The Ref covers a layer destroyed while the sequence runs.
  seq->InsertCallback(1.55f, [ref] {
    if (auto* m = ref.GetAlive()) m->gameObject()->SetActive(false);
  });
}

// Names already present are left as they are, so a repeated call registers nothing twice.
void RegisterTeamMessageNodes(ComponentRegistry& registry) {
  if (!registry.Has("UIMainTeamChatNode")) registry.Register<UIMainTeamChatNode>("UIMainTeamChatNode");
  if (!registry.Has("UIMainTeamChatSelfNode")) registry.Register<UIMainTeamChatSelfNode>("UIMainTeamChatSelfNode");
  if (!registry.Has("UIMainTeamHelpNode")) registry.Register<UIMainTeamHelpNode>("UIMainTeamHelpNode");
  if (!registry.Has("UIMainTeamHelpSelfNode")) registry.Register<UIMainTeamHelpSelfNode>("UIMainTeamHelpSelfNode");
  if (!registry.Has("UIMainTeamNoticeNode")) registry.Register<UIMainTeamNoticeNode>("UIMainTeamNoticeNode");
  if (!registry.Has("UIMainTeamShowCoinAward")) registry.Register<UIMainTeamShowCoinAward>("UIMainTeamShowCoinAward");
}
