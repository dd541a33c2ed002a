/*
 * Declares an interface for one editable integer parameter, its text and check box forms, and the
 * widget that lines them up. The widget reaches the fields through interface pointers, held either
 * in the shown row or in an idle queue keyed by type. A new field kind therefore needs an
 * implementation, its own UI type and matching branches in TakeField, which picks the template and
 * finds the component.
 */
#pragma once
// The box parameter widget of the map and level editors: one field per parameter of a box kind, in
// a row, with a modify button at its end. Fields are made on first need and reused.
// Templates: ui_editor_box_param_widget.json ("modify_btn_rect/modify_box_btn/modify_txt"),
// ui_map_editor_param_input_node.json ("param_desc_txt", "param_tinput") and
// ui_map_editor_param_check_node.json ("param_desc_txt", "param_check_go/param_check_flag_go").
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/tools/BoxParamTable.h"

// Each value passes through as an int, whatever the control looks like; a check box uses 0 and 1.
// Implementations are also engine components, so this interface is a second base beside Component.
class IMapEditorParamUI {
 public:
  virtual ~IMapEditorParamUI() = default;
  // Call it before the setters, since it gives the binder its root. Both implementations ignore
  // repeated calls.
  virtual void Init() = 0;
  virtual MapEditorParamUIType GetUIType() const = 0;
  // The widget tests the result for null before it places or hides a field.
  virtual engine::RectTransform* GetRect() = 0;
  virtual void SetLabel(const std::string& text) = 0;
  virtual void SetRange(std::optional<std::pair<int, int>> range) = 0;
  virtual int GetValue() = 0;
  virtual void SetValue(int value) = 0;
};

class UIMapEditorParamInputNode : public engine::Component, public IMapEditorParamUI {
 public:
  void Init() override;
  MapEditorParamUIType GetUIType() const override { return MapEditorParamUIType::Input; }
  // Goes through the game object and not the binder, so it does not depend on Init.
  engine::RectTransform* GetRect() override { return gameObject()->GetComponent<engine::RectTransform>(); }
  void SetLabel(const std::string& text) override;
  void SetRange(std::optional<std::pair<int, int>> range) override;
  int GetValue() override;
  void SetValue(int value) override;
  engine::InputField* input() { return binder_.Get<engine::InputField>("param_tinput"); }
  engine::RichText* label() { return binder_.Get<engine::RichText>("param_desc_txt"); }
  ChildBinder& binder() { return binder_; }

 private:
  void OnTextChanged(const std::string& text);
  ChildBinder binder_;
  // No value means that typed numbers are not limited.
  std::optional<std::pair<int, int>> range_;
  bool inited_ = false;
};

class UIMapEditorParamCheckNode : public engine::Component, public IMapEditorParamUI {
 public:
  void Init() override;
  MapEditorParamUIType GetUIType() const override { return MapEditorParamUIType::CheckBox; }
  engine::RectTransform* GetRect() override { return gameObject()->GetComponent<engine::RectTransform>(); }
  void SetLabel(const std::string& text) override;
  // The flag can only yield 0 or 1, so a range from the parameter table has no effect here.
  void SetRange(std::optional<std::pair<int, int>>) override {}
  int GetValue() override;
  void SetValue(int value) override;
  engine::GameObject* checkTarget() { return binder_.Object("param_check_go"); }
  // The flag is a child of the tap target, so hiding it to show 0 leaves the target there for the
  // next tap.
  engine::GameObject* flag() { return binder_.Object("param_check_go/param_check_flag_go"); }
  ChildBinder& binder() { return binder_; }

 private:
  ChildBinder binder_;
  bool inited_ = false;
};

class UIEditorBoxParamWidget : public engine::Component {
 public:
  // The defaults of a kind in table order; nullptr for a kind without parameters.
  static const std::vector<int>* GetDefaultParams(int boxType) { return BoxParamTable::Defaults(boxType); }

  void Init(std::function<void()> modifyAction);
  // Without a box type the row is emptied. A null values pointer means the defaults, which differs
  // from an empty vector: that one shows 0 in every field.
  void Show(std::optional<int> boxType, const std::vector<int>* values);
  std::vector<int> ReadValues(std::vector<int>* list);

  const std::vector<IMapEditorParamUI*>& Shown() const { return shown_; }
  engine::GameObject* modifyRect() { return binder_.Object("modify_btn_rect"); }
  engine::GameObject* modifyButton() { return binder_.Object("modify_btn_rect/modify_box_btn"); }
  engine::RichText* modifyText() { return binder_.Get<engine::RichText>("modify_btn_rect/modify_box_btn/modify_txt"); }
  ChildBinder& binder() { return binder_; }
  int idleCount(MapEditorParamUIType t) const {
    // Uses find because operator[] would insert an empty queue for an unknown type and could not
    // be called in a const method.
    auto it = idle_.find(t);
    return it == idle_.end() ? 0 : static_cast<int>(it->second.size());
  }

 private:
  IMapEditorParamUI* TakeField(MapEditorParamUIType type);
  ChildBinder binder_;
  // Kept in table order, which ReadValues relies on. The pointers do not own the fields; their
  // game objects are created under this widget's object.
  std::vector<IMapEditorParamUI*> shown_;
  // Fields are queued at the back and reused from the front. Show moves a field between here and
  // shown_, so it is in one of the two at a time.
  std::map<MapEditorParamUIType, std::deque<IMapEditorParamUI*>> idle_;
  std::function<void()> modify_;
};

void RegisterBoxParamWidget(ComponentRegistry& registry);
