/*
 * Runs the developers' panel: switches, level and item entry, server and speed choosers, and a
 * second tab of online parameters. OnInit binds the template and attaches the handlers; OnOpen
 * refills the fields from the store and the SDK, provided developer mode lets the panel stay.
 * FlipSwitch and UnlockLevel write the store before they dispatch an event, so listeners read the
 * new value. The three choosers share one pop-up list, which ShowPopList fills and HidePopList
 * hides. Picking another server or clearing the data ends the app.
 */
#include "src/tools/UIDebugView.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Strings.h"
#include "engine/core/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/SDKInterface.h"
#include "src/backend/services/VelmoraConfig.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnDebugCollect.h"
#include "src/core/ids/event/OnFpsStateChange.h"
#include "src/core/ids/event/OnLevelChange.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/Debug.h"
#include "src/core/ids/view/Setting.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_DEBUG_SERVER_POP_NODE.h"
#include "src/core/res/names/PrefabName/UI_ONLINE_PARAM_NODE.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/LevelEntryPort.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/config/OnlineParamSection.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/ItemChangeReason.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/UserDataMgr.h"
#include "src/tools/ToolsMode.h"

namespace {

using K = PlayerDataKey;

// An empty result means the text held no usable number: UnlockLevel and TryLevel then do nothing,
// and AddItem counts it as 0.
std::optional<int32_t> ReadInt(std::string_view text) { return engine::strings::ParseInt32(text, engine::strings::Blanks::Trim); }

// The handler is assigned, not added, so a second call on the same object replaces the first.
// ShowPopList relies on this when it reuses its rows for another chooser.
void DebugOnTap(engine::GameObject* go, std::function<void()> action) {
  if (go) ZEventListener::Get(go)->OnClick = std::move(action);
}

// A switch: its button, the stored flag and whether the mark shows the flag or its negation.
struct SwitchDef {
  const char* button;
  const char* label;
  const char* text;  // empty: the template's
  K key;
  bool markWhenTrue;
};
// BindAll, OnInit, OnRefresh and RefreshSwitches all walk this table, so a new row gets its
// binding, tap handler, label and mark from here. An effect beyond storing the flag needs its own
// case in FlipSwitch.
constexpr SwitchDef kSwitchDefs[] = {
    {"fps_btn", "fps_desc_txt", "显示帧率", K::ShowFpsState, true},
    {"save_data_btn", "save_data_desc_txt", "上传数据", K::DisableSaveData, false},
    {"valid_time_btn", "valid_time_desc_txt", "验证时间", K::DisableValidTime, false},
    {"enable_log_btn", "enable_log_desc_txt", "日志开关", K::EnableLog, true},
    {"use_low_graphic_btn", "use_low_graphic_txt", "", K::DisableShadow, true},
    {"use_low_resolution_btn", "use_low_resolution_txt", "", K::LowResolution, true},
    {"disable_pop_chest_btn", "disable_pop_chest_txt", "", K::DisablePopChest, true},
};

const SwitchDef* FindSwitch(const std::string& name) {
  for (const SwitchDef& d : kSwitchDefs)
    if (name == d.button) return &d;
  return nullptr;
}

// Gives the part of the name from which the mark's path is built: "fps_btn" leads to
// "fps_btn/bg/fps_flag_go". The last four characters are cut unchecked, so each button in the
// table has to end in "_btn".
std::string Stem(const char* button) {
  std::string s(button);
  return s.substr(0, s.size() - 4);  // "fps_btn" -> "fps"
}

// Returns the raw flag, not what the mark shows; for a flag such as DisableSaveData the two are
// opposites.
bool FlagOf(const SwitchDef& d) {
  // The log switch is the live one; its stored copy only carries it to the next start.
  return d.key == K::EnableLog ? Log::enabled() : PlayerDataStore::GetBool(d.key);
}

// Names and scales are both indexed by the number behind DebugTimeScale, so the two arrays must
// keep the same order and length.
const char* const kSpeedNames[] = {"Slow", "Normal", "Fast"};
constexpr float kSpeedScales[] = {0.1f, 1.f, 10.f};

struct LabelDef {
  const char* path;
  const char* text;
};
// The paths serve twice: BindAll looks each one up, and OnRefresh writes the text beside it.
constexpr LabelDef kLabels[] = {
    {"main_rect/tittle/tittle_txt", "调试界面"},
    {"main_rect/tabs/main_tab_btn/main_tab_txt", "主功能"},
    {"main_rect/tabs/online_param_tab_btn/online_param_tab_txt", "在线参数"},
    {"main_rect/main_func_rect/input_rect/unlock_input/unlock_desc_txt", "解锁关卡"},
    {"main_rect/main_func_rect/input_rect/play_input/play_desc_txt", "试玩关卡"},
    {"main_rect/main_func_rect/input_rect/campaign_input/campaign_txt", "归因信息"},
    {"main_rect/main_func_rect/input_rect/add_prop_pos_rect/add_prop_rect/add_prop_desc_txt", "添加道具"},
    {"main_rect/main_func_rect/input_rect/add_prop_pos_rect/add_prop_btn/add_prop_btn_desc_txt", "添加"},
    {"main_rect/main_func_rect/input_rect/sdk_init_data_rect/sdk_init_data_desc_txt", "选服务器"},
    {"main_rect/main_func_rect/input_rect/device_id_input/device_id_txt", "设备ID"},
    {"main_rect/main_func_rect/input_rect/time_scale_pos_rect/time_scale_desc_txt", "游戏速度"},
    {"main_rect/main_func_rect/ad_debug_btn/ad_debug_txt", "广告调试器"},
    {"main_rect/main_func_rect/clear_data_btn/clear_data_txt", "清空缓存"},
    {"main_rect/main_func_rect/pad_scale_desc_txt", "Pad缩放:"},
    {"main_rect/main_func_rect/policy_scale_desc_txt", "策略缩放"},
};
// These three paths are relative to kInputs. Each names both the control that is tapped to open a
// chooser and the parent of the text showing the current choice.
constexpr const char* kAddPropRect = "add_prop_pos_rect/add_prop_rect";
constexpr const char* kServerRect = "sdk_init_data_rect";
constexpr const char* kSpeedRect = "time_scale_pos_rect";

// Each input shows its text in the child "<name>_value_txt".
void WireValueText(engine::InputField* in) {
  if (!in) return;
  // An input without such a child, or whose child has no RichText, keeps the text component it
  // already had.
  if (engine::GameObject* t = in->gameObject()->Find(in->gameObject()->name + "_value_txt"))
    if (auto* g = t->GetComponent<engine::RichText>()) in->textComponent = engine::Ref<engine::TextGraphic>(g);
}

}  // namespace

// Holds the same names as kSwitchDefs, in the same order. SwitchOn and FlipSwitch look names up in
// that table, so one listed only here would read as off and could not be flipped.
const char* const UIDebugView::kSwitches[7] = {"fps_btn",
                                               "save_data_btn",
                                               "valid_time_btn",
                                               "enable_log_btn",
                                               "use_low_graphic_btn",
                                               "use_low_resolution_btn",
                                               "disable_pop_chest_btn"};

// ---- rows ------------------------------------------------------------------------------------

void UIDebugServerPopNode::SetText(const std::string& text) {
  if (engine::RichText* t = server_name_txt()) t->SetText(text);
}

void UIDebugServerPopNode::SetSelected(bool selected) {
  if (engine::GameObject* s = select_go()) s->SetActive(selected);
}

void UIOnlineParamNodeWidget::Init(engine::ScrollRect* scroll) {
  binder_.SetRoot(gameObject());
  WireValueText(raw_input());
  WireValueText(test_input());
  // The inputs lie on top of the scrolling list, so their drags are passed on to it; otherwise a
  // drag begun on a field would not move the list.
  if (engine::InputField* in = test_input()) GameUtil::ForwardDragToScroll(ZEventListener::Get(in->gameObject()), scroll);
  if (engine::InputField* in = raw_input()) GameUtil::ForwardDragToScroll(ZEventListener::Get(in->gameObject()), scroll);
}

// Called again for the same row at each refresh, so it has to leave no trace of the previous call.
void UIOnlineParamNodeWidget::Set(const std::string& key, const std::string& remote, const std::string& test,
                                  std::function<void(const std::string&)> onEdit) {
  if (engine::RichText* t = name_txt()) t->SetText(key);
  if (engine::InputField* in = raw_input()) in->SetTextWithoutNotify(remote);
  if (engine::InputField* in = test_input()) {
    in->SetTextWithoutNotify(test);
    // Clearing comes first because rows are reused: without it each opening would add one more
    // listener, and a single edit would be stored and reloaded several times.
    in->onEndEdit.Clear();
    if (onEdit) in->onEndEdit.Add(std::move(onEdit));
  }
}

// ---- view ------------------------------------------------------------------------------------

void UIDebugViewBinder::BindAll() {
  // The returned objects are dropped; the point is to run the lookups. The path strings are
  // spelled out again in the methods below, so a renamed template node has to be changed in both
  // places.
  main_rect();
  main_func_rect();
  online_param_rect();
  online_param_sr();
  online_param_content_rect();
  pop_rect();
  pop_pos_rect();
  pop_sr();
  pop_content_rect();
  BindObject("bg_close_go");
  BindObject("main_rect/tabs/main_tab_btn/main_tab_flag_go");
  BindObject("main_rect/tabs/online_param_tab_btn/online_param_tab_flag_go");
  for (const LabelDef& l : kLabels) TextAt(l.path);
  for (const SwitchDef& d : kSwitchDefs) {
    BindObject(std::string(kFuncs) + d.button + "/bg/" + Stem(d.button) + "_flag_go");
    TextAt(std::string(kFuncs) + d.button + "/" + d.label);
  }
  for (const char* in :
       {"unlock_input", "play_input", "campaign_input", "device_id_input", "user_id_input", "add_prop_pos_rect/add_prop_input"})
    InputAt(in);
  TextAt(std::string(kInputs) + "user_id_input/user_id_txt");
  TextAt(std::string(kInputs) + kAddPropRect + "/add_prop_show_txt");
  TextAt(std::string(kInputs) + kServerRect + "/sdk_init_data_show_txt");
  TextAt(std::string(kInputs) + kSpeedRect + "/time_scale_show_txt");
  TextAt("main_rect/main_func_rect/pad_scale_txt");
  TextAt("main_rect/main_func_rect/policy_scale_txt");
  BindObject("main_rect/main_func_rect/ad_debug_btn");
  BindObject("main_rect/main_func_rect/clear_data_btn");
  BindObject(std::string(kInputs) + "add_prop_pos_rect/add_prop_btn");
}

void UIDebugView::OnInit() {
  BindAll();
  // Kept as the base for OnOpen, which adds the banner height to it anew each time instead of
  // raising an offset that was already raised.
  if (engine::RectTransform* r = main_rect()) mainOffsetMin_ = r->offsetMin();
  for (const char* in :
       {"unlock_input", "play_input", "campaign_input", "device_id_input", "user_id_input", "add_prop_pos_rect/add_prop_input"})
    WireValueText(InputAt(in));
  // The content rect is attached in code and sideways scrolling is switched off, so both lists
  // move only vertically.
  if (engine::ScrollRect* sr = online_param_sr()) {
    sr->content = engine::Ref<engine::RectTransform>(online_param_content_rect());
    sr->horizontal = false;
  }
  if (engine::ScrollRect* sr = pop_sr()) {
    sr->content = engine::Ref<engine::RectTransform>(pop_content_rect());
    sr->horizontal = false;
  }
  // Handlers keep this reference and ask GetAlive before use, so a tap or edit that arrives after
  // the view is gone does nothing.
  engine::Ref<UIDebugView> self(this);
  // Wraps an action with the alive check and the click sound. Switches, the controls that open a
  // chooser and the tap that closes the list pass false and stay silent.
  auto with = [self](std::function<void(UIDebugView&)> action, bool sound = true) {
    return [self, action, sound] {
      if (UIDebugView* v = self.GetAlive()) {
        if (sound) GameUtil::PlayButtonClick();
        action(*v);
      }
    };
  };
  DebugOnTap(close_btn(), with([](UIDebugView&) { UIMgr::Instance().CloseView(ViewIds::Debug); }));
  DebugOnTap(main_tab_btn(), with([](UIDebugView& v) { v.SetTab(DebugTab::Main); }));
  DebugOnTap(online_param_tab_btn(), with([](UIDebugView& v) { v.SetTab(DebugTab::OnlineParam); }));
  for (const SwitchDef& d : kSwitchDefs) {
    const std::string name = d.button;
    DebugOnTap(Switch(name), with([name](UIDebugView& v) { v.FlipSwitch(name); }, false));
  }
  // The outer lambda may capture by reference because it is used only inside OnInit. The inner one
  // outlives this call, so it copies self and action.
  auto onEdit = [&](const char* input, std::function<void(UIDebugView&, const std::string&)> action) {
    if (engine::InputField* in = InputAt(input))
      in->onEndEdit.Add([self, action](const std::string& text) {
        if (UIDebugView* v = self.GetAlive()) action(*v, text);
      });
  };
  onEdit("unlock_input", [](UIDebugView& v, const std::string& t) { v.UnlockLevel(t); });
  onEdit("play_input", [](UIDebugView& v, const std::string& t) { v.TryLevel(t); });
  onEdit("campaign_input", [](UIDebugView&, const std::string& t) { UserDataMgr::SetCampaign(t); });
  DebugOnTap(BindObject(std::string(kInputs) + kAddPropRect), with(
                                                                  [](UIDebugView& v) {
                                                                    std::vector<std::string> labels;
                                                                    for (const DebugItemChoice& c : ItemChoices())
                                                                      labels.push_back(c.Label);
                                                                    v.ShowPopList(
                                                                        v.BindObject(std::string(kInputs) + kAddPropRect), labels,
                                                                        v.itemChoice(), [&v](int i) { v.SetItemChoice(i); });
                                                                  },
                                                                  false));
  DebugOnTap(BindObject(std::string(kInputs) + "add_prop_pos_rect/add_prop_btn"), with([](UIDebugView& v) { v.AddItem(); }));
  // The stored index is passed as the current choice, so the list opens with that server's row
  // marked. A pick goes to SelectServer, which may end the app.
  DebugOnTap(BindObject(std::string(kInputs) + kServerRect),
             with(
                 [](UIDebugView& v) {
                   v.ShowPopList(v.BindObject(std::string(kInputs) + kServerRect), v.ServerLabels(),
                                 PlayerDataStore::GetInt(K::VelmoraInitDataIndex), [&v](int i) { v.SelectServer(i); });
                 },
                 false));
  DebugOnTap(BindObject(std::string(kInputs) + kSpeedRect), with(
                                                                [](UIDebugView& v) {
                                                                  v.ShowPopList(v.BindObject(std::string(kInputs) + kSpeedRect),
                                                                                {std::begin(kSpeedNames), std::end(kSpeedNames)},
                                                                                static_cast<int>(v.timeScale()),
                                                                                [&v](int i) { v.SetGameSpeed(i); });
                                                                },
                                                                false));
  DebugOnTap(BindObject("main_rect/main_func_rect/ad_debug_btn"),
             with([](UIDebugView&) { SDKInterface::ShowMediationDebugger(); }));
  DebugOnTap(BindObject("main_rect/main_func_rect/clear_data_btn"), with([](UIDebugView&) {
               // The wipe has to come before ExitApp, since nothing after an exit can be counted
               // on to run.
               PlayerDataStore::DeleteAll();
               SDKInterface::ExitApp();
             }));
  // The full frame behind the list takes the tap, so touching beside the rows closes the list
  // without choosing.
  DebugOnTap(pop_rect(), with([](UIDebugView& v) { v.HidePopList(); }, false));
  HidePopList();
}

void UIDebugView::OnRefresh() {
  for (const LabelDef& l : kLabels)
    if (engine::RichText* t = TextAt(l.path)) t->SetText(l.text);
  for (const SwitchDef& d : kSwitchDefs)
    if (*d.text)
      if (engine::RichText* t = TextAt(std::string(kFuncs) + d.button + "/" + d.label)) t->SetText(d.text);
}

engine::Routine UIDebugView::OpenAnimation() { return GameUtil::PlayOpenAnimation(main_rect()); }
engine::Routine UIDebugView::CloseAnimation() { return GameUtil::PlayCloseAnimation(main_rect()); }

void UIDebugView::OnOpen() {
  // Must stay first: everything below, including the marking of this device as a test device, is
  // skipped when the panel is not allowed to stay open.
  if (ToolsMode::CloseOutsideDeveloperMode(ViewIds::Debug)) return;
  if (engine::RectTransform* r = main_rect())
    r->SetOffsetMin(mainOffsetMin_ + glm::vec2(0.f, SDKInterface::State().bottomBannerHeight));
  RefreshSwitches();
  RefreshTabs();
  RefreshOnlineParams();
  RefreshLabels();
  if (engine::InputField* in = InputAt("device_id_input")) in->SetTextWithoutNotify(SDKInterface::GetUniqueId());
  // The user id exists only once the helper has an instance; until then the field is blank.
  if (engine::InputField* in = InputAt("user_id_input"))
    in->SetTextWithoutNotify(VelmoraHelper::HasInstance() ? VelmoraHelper::GetInstance().UserId() : std::string());
  std::string campaign;
  // The result is ignored because campaign starts empty: if none is stored, the field is simply
  // cleared.
  UserDataMgr::TryGetCampaign(campaign);
  if (engine::InputField* in = InputAt("campaign_input")) in->SetTextWithoutNotify(campaign);
  // Opening the panel is enough to mark the device, both in the store and as an analytics
  // property; nothing in this view takes the mark back.
  PlayerDataStore::SetBool(K::IsTestDevice, true);
  SDKInterface::SetTa([](TaProperties& p) { p.Add("u_test_device", true); });
}

void UIDebugView::OnClose() {
  // The chooser list belongs to this opening: it never greets the next one.
  HidePopList();
}

void UIDebugView::RefreshLabels() {
  // A stored index outside the server list shows the default label instead of reading past the
  // end: with three servers, 0 to 2 show a name while 3 or -1 shows the default. The item label
  // has the same guard but falls back to an empty text.
  const std::vector<std::string> servers = ServerLabels();
  const int index = PlayerDataStore::GetInt(K::VelmoraInitDataIndex);
  if (engine::RichText* t = TextAt(std::string(kInputs) + kServerRect + "/sdk_init_data_show_txt"))
    t->SetText(index >= 0 && index < static_cast<int>(servers.size()) ? servers[static_cast<size_t>(index)] : "默认");
  const auto& items = ItemChoices();
  if (engine::RichText* t = TextAt(std::string(kInputs) + kAddPropRect + "/add_prop_show_txt"))
    t->SetText(itemChoice_ >= 0 && itemChoice_ < static_cast<int>(items.size()) ? items[static_cast<size_t>(itemChoice_)].Label
                                                                                : std::string());
  // No range check is needed here, because SetGameSpeed stores only 0, 1 or 2.
  if (engine::RichText* t = TextAt(std::string(kInputs) + kSpeedRect + "/time_scale_show_txt"))
    t->SetText(kSpeedNames[static_cast<int>(timeScale_)]);
}

void UIDebugView::RefreshSwitches() {
  // The mark is on when the flag equals markWhenTrue. For save_data_btn that is false, so
  // DisableSaveData = false gives false == false and the mark shows, meaning that upload is on;
  // with the flag true the mark goes off. For fps_btn the mark follows the flag directly.
  for (const SwitchDef& d : kSwitchDefs)
    if (engine::GameObject* mark = BindObject(std::string(kFuncs) + d.button + "/bg/" + Stem(d.button) + "_flag_go"))
      mark->SetActive(FlagOf(d) == d.markWhenTrue);
}

// Reports the raw flag, not the mark: for "save_data_btn" it is true while upload is disabled. An
// unknown name gives false.
bool UIDebugView::SwitchOn(const std::string& name) const {
  const SwitchDef* d = FindSwitch(name);
  return d && FlagOf(*d);
}

void UIDebugView::RefreshTabs() {
  // Both tab marks and both panels follow this one value, so exactly one side is active at a time.
  const bool main = tab_ == DebugTab::Main;
  BindObject("main_rect/tabs/main_tab_btn/main_tab_flag_go")->SetActive(main);
  BindObject("main_rect/tabs/online_param_tab_btn/online_param_tab_flag_go")->SetActive(!main);
  if (engine::GameObject* g = main_func_rect()) g->SetActive(main);
  if (engine::GameObject* g = online_param_rect()) g->SetActive(!main);
}

void UIDebugView::SetTab(DebugTab tab) {
  // Tapping the open tab changes nothing. OnOpen calls RefreshTabs directly, because tab_ outlives
  // a closing and SetTab would return here.
  if (tab == tab_) return;
  tab_ = tab;
  RefreshTabs();
}

void UIDebugView::FlipSwitch(const std::string& name) {
  const SwitchDef* d = FindSwitch(name);
  if (!d) return;
  // For the log switch this negates the live state, so a stored copy that differs is overwritten,
  // not flipped.
  const bool value = !FlagOf(*d);
  // Stored before the switch below runs, because the frame-rate overlay rereads ShowFpsState from
  // the store when the event arrives. Dispatched earlier, the event would find the old value and
  // the overlay would not change.
  PlayerDataStore::SetBool(d->key, value);
  switch (d->key) {
    case K::ShowFpsState:
      ZEventSystem::DispatchEvent(GameEventIds::OnFpsStateChange);
      break;
    case K::EnableLog:
      Log::enabled() = value;
      break;
    case K::DisableShadow:
      // The stored flag says "disable", so it is negated here: flipping it to true turns shadows
      // off. LowResolution below is passed on as it is.
      ScreenUtil::SetShadows(!value);
      break;
    case K::LowResolution:
      ScreenUtil::SetLowResolution(value);
      break;
    // The save, time-check and chest switches have no immediate effect here; storing the flag is
    // all that happens.
    default:
      break;
  }
  RefreshSwitches();
}

void UIDebugView::UnlockLevel(const std::string& text) {
  std::optional<int32_t> n = ReadInt(text);
  // Text without a number and levels below 2 are dropped silently, so "1" changes nothing and "2"
  // is the lowest level that can be set.
  if (!n || *n < 2) return;
  // Any level is accepted: testers need one past the last to reach the graduate rounds.
  PlayerDataStore::SetInt(K::CurLevel, *n);
  const int level = *n;
  SDKInterface::SetTa([level](TaProperties& p) { p.Add("u_lv_max", level); });
  // The gap is reported only if a pay level was ever stored. With PayLevel 40, unlocking 55
  // reports 15 and unlocking 30 reports -10.
  if (PlayerDataStore::HasKey(K::PayLevel)) {
    const int gap = level - PlayerDataStore::GetInt(K::PayLevel);
    SDKInterface::SetTa([gap](TaProperties& p) { p.Add("c_iap_gap_lv", gap); });
  }
  // Set before the event goes out, so listeners that read the shown level already find the new
  // one.
  UserDataMgr::shownLevel() = level;
  ZEventSystem::DispatchEvent(GameEventIds::OnLevelChange);
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive())
    root->ShowToast(engine::FormatComposite("解锁等级{0}成功", engine::Args{level}), false);
}

// Starts the level without touching CurLevel. There is no range check here: CanEnter decides, and
// a refusal leaves the panel as it was.
void UIDebugView::TryLevel(const std::string& text) {
  std::optional<int32_t> n = ReadInt(text);
  if (!n) return;
  LevelEntryPort& entry = Port<LevelEntryPort>::Get();
  const LevelStart start = LevelStart::Normal(*n);
  if (entry.CanEnter(start)) entry.Enter(start, false);
}

const std::vector<std::string>& UIDebugView::OnlineParamKeys() {
  // Built on the first call and kept. RefreshOnlineParams pairs row i with key i, so this order is
  // also the order on screen: the sections first, then the three strategy keys.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (OnlineParamSection s : kAllOnlineParamSections) k.emplace_back(OnlineParamSectionName(s));
    for (const char* t : {"AdStrategy", "ActivityStrategy", "MiscStrategy"}) k.emplace_back(t);
    return k;
  }();
  return keys;
}

// The position in this list is what the chooser returns and itemChoice_ holds: 0 is "none", 1 to
// 17 are the ordinary items from Coin on, and 18 to 25 the special ones from Star to SpaceMission.
// Value is an ItemId or a DebugSpecialItem depending on Kind, so Kind must be checked before Value
// is cast.
const std::vector<DebugItemChoice>& UIDebugView::ItemChoices() {
  static const std::vector<DebugItemChoice> choices = [] {
    std::vector<DebugItemChoice> c{{DebugItemKind::None, 0, "无"}};
    for (ItemId id :
         {ItemId::Coin, ItemId::Life, ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3, ItemId::Prop1, ItemId::Prop2,
          ItemId::Prop3, ItemId::Prop4, ItemId::InfinityLife, ItemId::InfinityPreProp1, ItemId::InfinityPreProp2,
          ItemId::InfinityPreProp3, ItemId::InfinityProp1, ItemId::InfinityProp2, ItemId::InfinityProp3, ItemId::InfinityProp4})
      c.push_back({DebugItemKind::Prop, static_cast<int>(id), std::string(ItemIdName(id))});
    const std::pair<DebugSpecialItem, const char*> special[] = {
        {DebugSpecialItem::Star, "Star"},       {DebugSpecialItem::Key, "Key"},
        {DebugSpecialItem::Ticket, "Ticket"},   {DebugSpecialItem::Cup, "Cup"},
        {DebugSpecialItem::Shild, "Shild"},     {DebugSpecialItem::Lollipop, "Lollipop"},
        {DebugSpecialItem::SkyRace, "SkyRace"}, {DebugSpecialItem::SpaceMission, "SpaceMission"}};
    for (auto [item, label] : special) c.push_back({DebugItemKind::SpeicalProp, static_cast<int>(item), label});
    return c;
  }();
  return choices;
}

std::vector<std::string> UIDebugView::ServerLabels() const {
  std::vector<std::string> labels;
  // A null entry or one without a description still gets a label. Skipping it would shift the
  // later rows, and the index handed to SelectServer would no longer match the server list.
  for (const auto& entry : VelmoraHelper::ServerList()) labels.push_back(entry && !entry->Desc.empty() ? entry->Desc : "默认");
  return labels;
}

// Only remembers the choice and redraws the label; nothing is granted until AddItem runs. The
// range is checked by the readers of itemChoice_, not here.
void UIDebugView::SetItemChoice(int index) {
  itemChoice_ = index;
  RefreshLabels();
}

void UIDebugView::AddItem() {
  const auto& items = ItemChoices();
  if (itemChoice_ < 0 || itemChoice_ >= static_cast<int>(items.size())) return;
  const DebugItemChoice& choice = items[static_cast<size_t>(itemChoice_)];
  engine::InputField* in = InputAt("add_prop_pos_rect/add_prop_input");
  // A missing field or unreadable text counts as 0, which opens no awards view and grants no
  // special item.
  const int n = in ? ReadInt(in->text()).value_or(0) : 0;
  if (choice.Kind == DebugItemKind::Prop) {
    const ItemId item = static_cast<ItemId>(choice.Value);
    // The count is passed on as typed, zero and negative numbers included; only a positive one
    // opens the awards view.
    UserDataMgr::AddItem(item, n, ItemChangeReason::None);
    if (n > 0) UIMgr::Instance().OpenView<UIViews::Awards>({std::vector<PropConfig>{PropConfig(item, n)}});
    return;
  }
  // Entry 0, "none", ends here too, as do special items without a positive count.
  if (choice.Kind != DebugItemKind::SpeicalProp || n <= 0) return;
  // The races stop at their caps and leave the panel open.
  if (!AddSpecialItem(static_cast<DebugSpecialItem>(choice.Value), n)) return;
  UIMgr::Instance().CloseView(ViewIds::Debug);
  UIMgr::Instance().CloseView(ViewIds::Setting);
  ZEventSystem::DispatchEvent(GameEventIds::OnDebugCollect);
}

// Returns false only when a race already stands at its cap and nothing was written; AddItem then
// keeps the panel open and sends no event. Expects n above 0, which AddItem ensures.
bool UIDebugView::AddSpecialItem(DebugSpecialItem item, int n) {
  using VelmoraDefine::DataTimeDataField;
  using VelmoraDefine::IntDataField;
  PlayerBackend& backend = Port<PlayerBackend>::Get();
  // Hands back the new total, so a case can store it and send it to the backend in one expression.
  auto add = [](K key, int n) {
    const int v = PlayerDataStore::GetInt(key) + n;
    PlayerDataStore::SetInt(key, v);
    return v;
  };
  switch (item) {
    case DebugSpecialItem::Star:
      add(K::CurStar, n);
      break;
    case DebugSpecialItem::Key:
      // Key and Ticket replace the stored number where the other cases add to it: 5 followed by 3
      // leaves 3, not 8.
      PlayerDataStore::SetInt(K::CollectEntityTmp, n);
      backend.SaveData({IntDataField{"CollectEntityTmp", n}});
      break;
    case DebugSpecialItem::Ticket:
      PlayerDataStore::SetInt(K::SeasonCollectTmp, n);
      break;
    case DebugSpecialItem::Cup:
      // add runs while the argument is being built, so the local store is updated first and the
      // backend receives the total: 20 cups plus 5 sends 25.
      backend.SaveGroupData(1, {IntDataField{"CupCnt", add(K::CupCnt, n)}});
      break;
    case DebugSpecialItem::Shild:
      // Here the backend receives the amount itself, while the local total grows by it: with a
      // total of 12 and n = 5, 5 is sent and 17 is stored. Lollipop works the same way.
      backend.SaveData({IntDataField{"BattleCnt", n}});
      add(K::TotalBattleCnt, n);
      break;
    case DebugSpecialItem::Lollipop:
      backend.SaveData({IntDataField{"TeamTreasureCnt", n}});
      add(K::TotalTeamTreasureCnt, n);
      break;
    case DebugSpecialItem::SkyRace: {
      const int c = PlayerDataStore::GetInt(K::SkyRaceCnt);
      // The cap is 15. From 12, adding 5 is cut to 15 by the min below; from 15 the call is
      // refused.
      if (c > 14) return false;
      const int count = std::min(c + n, 15);
      // Read once, so the stored time and the one sent to the backend are identical. The rank is
      // refreshed only after both have been written.
      const engine::DateTime now = engine::Time::UtcNow();
      PlayerDataStore::SetInt(K::SkyRaceCnt, count);
      PlayerDataStore::SetDateTime(K::SkyRaceTime, now);
      SkyRaceMgrPort& race = Port<SkyRaceMgrPort>::Get();
      backend.SaveGroupData(race.GetGroupSlot(), {IntDataField{"SkyRaceCnt", count}, DataTimeDataField{"SkyRaceTime", now}});
      race.RefreshRank(true);
      break;
    }
    case DebugSpecialItem::SpaceMission: {
      SpaceMissionMgrPort& mission = Port<SpaceMissionMgrPort>::Get();
      const int c = PlayerDataStore::GetInt(K::SpaceMissionCnt);
      // The cap is the current stage's target, not a fixed number: with a target of 10, a count of
      // 8 plus 5 becomes 10, and a count of 10 is refused.
      const int target = mission.GetStageTarget();
      if (c >= target) return false;
      const int count = std::min(c + n, target);
      const engine::DateTime now = engine::Time::UtcNow();
      PlayerDataStore::SetInt(K::SpaceMissionCnt, count);
      PlayerDataStore::SetDateTime(K::SpaceMissionTime, now);
      backend.SaveGroupData(mission.GetGroupSlot(),
                            {IntDataField{"SpaceMissionCnt", count}, DataTimeDataField{"SpaceMissionTime", now}});
      mission.RefreshRank(true);
      break;
    }
  }
  return true;
}

void UIDebugView::SelectServer(int index) {
  // Picking the server already in use only redraws the labels; the app goes on running.
  if (index != PlayerDataStore::GetInt(K::VelmoraInitDataIndex)) {
    PlayerDataStore::SetInt(K::VelmoraInitDataIndex, index);
    PlayerDataStore::Store().DeleteKey(::VelmoraConfig::UseIdKey);
    // The new index and the removed id key are saved before ExitApp, so the switch does not depend
    // on anything the exit may still write.
    PlayerDataStore::Save();
    SDKInterface::ExitApp();
  }
  RefreshLabels();
}

void UIDebugView::SetGameSpeed(int index) {
  // Keeps the index inside kSpeedNames and kSpeedScales; 2, for instance, gives "Fast" and a scale
  // of 10. The scale belongs to the engine, not the panel, and OnClose does not reset it, so the
  // chosen speed stays after closing.
  if (index < 0 || index > 2) return;
  timeScale_ = static_cast<DebugTimeScale>(index);
  engine::Time::SetTimeScale(kSpeedScales[index]);
  RefreshLabels();
}

// Fills the shared list for one chooser and places it under anchor. current is the row to mark,
// and a value that matches no row marks none. choose receives the row's index in labels. Without a
// content rect, frame or anchor rect nothing is shown.
void UIDebugView::ShowPopList(engine::GameObject* anchor, const std::vector<std::string>& labels, int current,
                              std::function<void(int)> choose) {
  engine::RectTransform* content = pop_content_rect();
  engine::GameObject* frame = pop_rect();
  auto* anchorRect = anchor ? anchor->GetComponent<engine::RectTransform>() : nullptr;
  if (!content || !frame || !anchorRect) return;
  const float width = anchorRect->size().x;
  // Rows.
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto tpl = res ? res->GetPrefab(PrefabNames::UI_DEBUG_SERVER_POP_NODE) : nullptr;
  // The pool only grows: after the 26 item rows, opening the three speeds reuses rows 0 to 2 and
  // the loop below hides the rest. The break on a failed row matters, since popRows_ would not
  // grow and the loop would never end.
  while (tpl && popRows_.size() < labels.size()) {
    engine::GameObject* go = tpl->Instantiate(content->gameObject());
    auto* row = go ? go->GetComponent<UIDebugServerPopNode>() : nullptr;
    if (!row) break;
    row->Bind();
    GameUtil::ForwardDragToScroll(ZEventListener::Get(go), pop_sr());
    popRows_.emplace_back(row);
  }
  glm::vec2 rowSize(width, 80.f);
  if (!popRows_.empty())
    if (auto* r = popRows_[0].GetAlive()->gameObject()->GetComponent<engine::RectTransform>()) rowSize = r->sizeDelta();
  // This one height spaces the rows and sizes the content: at 80, three rows lie at 0, -80 and
  // -160 in a content 240 high.
  const float h = rowSize.y;
  const int n = static_cast<int>(labels.size());
  content->SetSizeDelta({rowSize.x, h * n});
  engine::Ref<UIDebugView> self(this);
  for (size_t i = 0; i < popRows_.size(); ++i) {
    UIDebugServerPopNode* row = popRows_[i].GetAlive();
    if (!row) continue;
    const bool shown = static_cast<int>(i) < n;
    row->gameObject()->SetActive(shown);
    if (!shown) continue;
    row->SetText(labels[i]);
    row->SetSelected(static_cast<int>(i) == current);
    if (auto* r = row->gameObject()->GetComponent<engine::RectTransform>()) {
      r->SetAnchoredPosition({0.f, -h * static_cast<float>(i)});
      r->SetSizeDelta({std::min(width, rowSize.x), h});
    }
    // Copied for the handler, which runs long after the loop variable is gone.
    const int index = static_cast<int>(i);
    DebugOnTap(row->gameObject(), [self, choose, index] {
      if (choose) choose(index);
      if (UIDebugView* v = self.GetAlive()) v->HidePopList();
    });
  }
  // Under the control's lower-left corner, 50 below it.
  auto* frameRect = frame->GetComponent<engine::RectTransform>();
  const glm::vec2 pivot = anchorRect->pivot();
  const glm::vec2 size = anchorRect->size();
  // Local coordinates start at the pivot, so the lower-left corner is minus pivot times size: a
  // 200 by 60 control with its pivot at the centre gives (-100, -30). Going through world space
  // then expresses that point in the frame's coordinates, whatever parents lie between.
  const glm::vec3 corner = anchorRect->transform().TransformPoint({-pivot.x * size.x, -pivot.y * size.y, 0.f});
  glm::vec3 p = frameRect ? frameRect->transform().InverseTransformPoint(corner) : corner;
  p.y -= 50.f;
  if (engine::RectTransform* pos = pop_pos_rect()) pos->SetAnchoredPosition({p.x, p.y});
  if (engine::ScrollRect* sr = pop_sr())
    if (auto* r = sr->gameObject()->GetComponent<engine::RectTransform>()) {
      // Limits the list to the room left below its top edge, taking the frame's origin as its
      // centre. With a frame 1920 high and p.y = -300 there are 960 - 300 = 660 left: five rows of
      // 80 take 400, ten rows are cut to 660 and scroll. The outer max keeps the height from going
      // negative near the bottom.
      const float frameHalf = frameRect ? frameRect->size().y * 0.5f : 960.f;
      r->SetSizeDelta({std::min(width, rowSize.x), std::max(0.f, std::min(frameHalf + p.y, h * n))});
    }
  // Shown last, when rows, position and height are already set for this chooser.
  frame->SetActive(true);
}

void UIDebugView::HidePopList() {
  // Only the frame is switched off; the rows stay in popRows_ for the next opening.
  if (engine::GameObject* p = pop_rect()) p->SetActive(false);
}

void UIDebugView::RefreshOnlineParams() {
  const std::vector<std::string>& keys = OnlineParamKeys();
  engine::RectTransform* content = online_param_content_rect();
  if (!content) return;
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto tpl = res ? res->GetPrefab(PrefabNames::UI_ONLINE_PARAM_NODE) : nullptr;
  // Rows are created on the first opening and reused later; as in ShowPopList, the break keeps a
  // bad template from looping forever.
  while (tpl && rows_.size() < keys.size()) {
    engine::GameObject* go = tpl->Instantiate(content->gameObject());
    auto* row = go ? go->GetComponent<UIOnlineParamNodeWidget>() : nullptr;
    if (!row) break;
    row->Init(online_param_sr());
    rows_.emplace_back(row);
  }
  float y = 0.f, maxWidth = 0.f;
  for (size_t i = 0; i < rows_.size(); ++i) {
    UIOnlineParamNodeWidget* row = rows_[i].GetAlive();
    if (!row) continue;
    const bool shown = i < keys.size();
    row->gameObject()->SetActive(shown);
    if (!shown) continue;
    const std::string key = keys[i];
    // The handler holds its own copy of the key. It stores the test value before reloading the
    // remote config, so that the reload can already take it into account. The fields themselves
    // are refilled only at the next refresh.
    row->Set(key, SDKInterface::GetRemoteConfigString(key, false), UserDataMgr::GetOnlineParamTestValue(key),
             [key](const std::string& text) {
               UserDataMgr::SetOnlineParamTestValue(key, text);
               SDKInterface::LoadRemoteConfig(true);
             });
    if (auto* r = row->gameObject()->GetComponent<engine::RectTransform>()) {
      // y runs downwards as a positive sum and is negated for the position. Rows 100 high lie at
      // 0, -105 and -210, and the content becomes 315 high, with the last gap of 5 included. Its
      // width is that of the widest row.
      r->SetAnchoredPosition({0.f, -y});
      maxWidth = std::max(maxWidth, r->sizeDelta().x);
      y += r->sizeDelta().y + 5.f;
    }
  }
  content->SetSizeDelta({maxWidth, y});
}

void RegisterDebugView(ComponentRegistry& registry) {
  registry.Register<UIDebugView>("UIDebugView");
  // The two row types are registered along with the view, because the lists fetch them by type
  // from freshly instantiated prefabs.
  registry.Register<UIDebugServerPopNode>("UIDebugServerPopNode");
  registry.Register<UIOnlineParamNodeWidget>("UIOnlineParamNodeWidget");
  ViewRegistry::Register<DebugViewController>(ViewIds::Debug);
}
