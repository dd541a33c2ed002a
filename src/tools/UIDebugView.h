/*
 * Declares a view in two layers: a binder base that finds the template's nodes by path, and a
 * derived view that holds the chosen tab, item and time scale and offers the panel's actions as
 * public methods. Two small row widgets, one for the pop-up list and one for the remote
 * parameters, carry their own binders, so their paths start at the row and not at the view. The
 * rows are kept in vectors of Ref and can be read from outside through const accessors.
 */
#pragma once
// The testers' control panel (ViewIds::Debug, no args), reached in developer mode only through the
// language view's hidden taps. Tab "主功能": level unlock and trial, item grants, switches, the
// backend server, the game speed, the ad debugger and a wipe of the stored data. Tab "在线参数":
// overrides of the remote configuration, applied at once and at every start. Templates
// ui_debug.json, ui_debug_server_pop_node.json and ui_online_param_node.json.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/ViewController.h"
#include "src/player/items/ItemId.h"

// A forward declaration is enough, because the registry appears in this header only as a reference
// parameter.
class ComponentRegistry;

enum class DebugTab { Main = 0, OnlineParam = 1 };
// The numbers run from 0 without gaps, as SetGameSpeed's int index does; an index of 2 corresponds
// to Fast.
enum class DebugTimeScale { Slow = 0, Normal = 1, Fast = 2 };
enum class DebugItemKind { None = 0, Prop = 1, SpeicalProp = 2 };
// The event counters the panel can raise.
enum class DebugSpecialItem { Star = 0, Key = 1, Ticket = 2, Cup = 3, Shild = 4, Lollipop = 5, SkyRace = 6, SpaceMission = 7 };

// Value is a bare int, so read it together with Kind. A default-made choice has kind None, value 0
// and an empty label.
struct DebugItemChoice {
  DebugItemKind Kind = DebugItemKind::None;
  int Value = 0;
  std::string Label;
};

class UIDebugServerPopNode : public engine::Component {
 public:
  // The accessors look up names below the root set here, so a fresh row must be bound before its
  // text or mark is touched.
  void Bind() { binder_.SetRoot(gameObject()); }
  void SetText(const std::string& text);
  void SetSelected(bool selected);
  engine::GameObject* select_go() { return binder_.Object("select_go"); }
  engine::RichText* server_name_txt() { return binder_.Get<engine::RichText>("server_name_txt"); }
  ChildBinder& binder() { return binder_; }

 private:
  ChildBinder binder_;
};

class UIOnlineParamNodeWidget : public engine::Component {
 public:
  void Init(engine::ScrollRect* scroll);
  // onEdit is passed by value, so the row can keep it after the caller's copy is gone; it takes
  // one string.
  void Set(const std::string& key, const std::string& remote, const std::string& test,
           std::function<void(const std::string&)> onEdit);
  engine::RichText* name_txt() { return binder_.Get<engine::RichText>("name_txt"); }
  engine::InputField* raw_input() { return binder_.Get<engine::InputField>("raw_input"); }
  engine::InputField* test_input() { return binder_.Get<engine::InputField>("test_input"); }
  ChildBinder& binder() { return binder_; }

 private:
  ChildBinder binder_;
};

class UIDebugViewBinder : public UIViewBase {
 public:
  // Both prefixes end in a slash so that a bare node name can be appended: Switch("x") looks up
  // "main_rect/main_func_rect/funcs_rect/x".
  static constexpr const char* kInputs = "main_rect/main_func_rect/input_rect/";
  static constexpr const char* kFuncs = "main_rect/main_func_rect/funcs_rect/";
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::GameObject* main_tab_btn() { return BindObject("main_rect/tabs/main_tab_btn"); }
  engine::GameObject* online_param_tab_btn() { return BindObject("main_rect/tabs/online_param_tab_btn"); }
  engine::GameObject* main_func_rect() { return BindObject("main_rect/main_func_rect"); }
  engine::GameObject* online_param_rect() { return BindObject("main_rect/online_param_rect"); }
  engine::ScrollRect* online_param_sr() { return Bind<engine::ScrollRect>("main_rect/online_param_rect/online_param_sr"); }
  // This path runs through the scroll view's own path, so moving the scroll view in the template
  // means changing both accessors.
  engine::RectTransform* online_param_content_rect() {
    return Bind<engine::RectTransform>("main_rect/online_param_rect/online_param_sr/viewport/online_param_content_rect");
  }
  engine::InputField* InputAt(const std::string& path) { return Bind<engine::InputField>(kInputs + path); }
  // Unlike InputAt and Switch, this adds no prefix; the caller passes the full path from the
  // view's root.
  engine::RichText* TextAt(const std::string& path) { return Bind<engine::RichText>(path); }
  engine::GameObject* Switch(const std::string& name) { return BindObject(kFuncs + name); }
  // The pop-up lies beside main_rect and not inside it, so hiding or animating main_rect leaves it
  // alone.
  engine::GameObject* pop_rect() { return BindObject("pop_rect"); }
  engine::RectTransform* pop_pos_rect() { return Bind<engine::RectTransform>("pop_rect/pop_pos_rect"); }
  engine::ScrollRect* pop_sr() { return Bind<engine::ScrollRect>("pop_rect/pop_pos_rect/pop_sr"); }
  engine::RectTransform* pop_content_rect() {
    return Bind<engine::RectTransform>("pop_rect/pop_pos_rect/pop_sr/viewport/pop_content_rect");
  }
  void BindAll();
};

class UIDebugView : public UIDebugViewBinder {
 public:
  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void SetTab(DebugTab tab);
  void FlipSwitch(const std::string& name);
  void UnlockLevel(const std::string& text);
  void TryLevel(const std::string& text);
  void AddItem();
  void SelectServer(int index);
  void SetGameSpeed(int index);
  // The list knows nothing of what it offers: the caller supplies the row texts, the current index
  // and a callback that takes an int, so one pop-up can serve several choices.
  void ShowPopList(engine::GameObject* anchor, const std::vector<std::string>& labels, int current,
                   std::function<void(int)> choose);
  void HidePopList();
  void RefreshOnlineParams();

  static const std::vector<std::string>& OnlineParamKeys();
  static const std::vector<DebugItemChoice>& ItemChoices();
  // Returned by value from a non-static method, while the two lists above are static and handed
  // out by reference.
  std::vector<std::string> ServerLabels() const;
  // A definition with more than seven names does not compile; one written with the bound 7 and
  // fewer names ends in null pointers, which a loop over the array would meet.
  static const char* const kSwitches[7];

  DebugTab tab() const { return tab_; }
  int itemChoice() const { return itemChoice_; }
  void SetItemChoice(int index);
  DebugTimeScale timeScale() const { return timeScale_; }
  const std::vector<engine::Ref<UIOnlineParamNodeWidget>>& onlineRows() const { return rows_; }
  const std::vector<engine::Ref<UIDebugServerPopNode>>& popRows() const { return popRows_; }
  bool SwitchOn(const std::string& name) const;

 private:
  void RefreshSwitches();
  void RefreshTabs();
  void RefreshLabels();
  // False when the item stopped at its cap (the races), so nothing was granted.
  bool AddSpecialItem(DebugSpecialItem item, int n);

  DebugTab tab_ = DebugTab::Main;
  int itemChoice_ = 0;
  DebugTimeScale timeScale_ = DebugTimeScale::Normal;
  glm::vec2 mainOffsetMin_{0.f};
  std::vector<engine::Ref<UIOnlineParamNodeWidget>> rows_;
  std::vector<engine::Ref<UIDebugServerPopNode>> popRows_;
};

// The view takes no arguments, so the plain controller template is enough and nothing is
// overridden.
class DebugViewController : public ViewController<UIDebugView> {};

void RegisterDebugView(ComponentRegistry& registry);
