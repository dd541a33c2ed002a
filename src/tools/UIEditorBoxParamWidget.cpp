/*
 * Lays out a row of parameter fields for a box kind, fills them and reads them back. Show first
 * returns the fields on display to idle queues kept per type, then takes one field per table entry
 * through TakeField and sets its label, range and value; ReadValues later collects the numbers in
 * the same order. Text boxes and check boxes sit behind one interface, so the widget treats them
 * alike. Init has to run first, since it sets the root for the widget's lookups. The modify button
 * passes no values to its action; the receiver gets them through ReadValues.
 */
#include "src/tools/UIEditorBoxParamWidget.h"

#include <algorithm>

#include "engine/core/Strings.h"
#include "src/core/Log.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_MAP_EDITOR_PARAM_CHECK_NODE.h"
#include "src/core/res/names/PrefabName/UI_MAP_EDITOR_PARAM_INPUT_NODE.h"
#include "src/core/ui/ZEventListener.h"
#include "src/player/gameutil/GameUtilItems.h"

namespace str = engine::strings;

// ---- input field -----------------------------------------------------------------------------

void UIMapEditorParamInputNode::Init() {
  // A second run would add another listener to onValueChanged, so repeated calls end here.
  if (inited_) return;
  inited_ = true;
  binder_.SetRoot(gameObject());
  // The result is not used; the call only makes the lookup happen during Init.
  label();
  if (engine::InputField* in = input()) {
    if (engine::RichText* t = binder_.Get<engine::RichText>("param_tinput/param_value_txt"))
      in->textComponent = engine::Ref<engine::TextGraphic>(t);
    // The listener keeps a Ref and asks GetAlive on each call, so a change event that arrives
    // after the node is gone does nothing.
    engine::Ref<UIMapEditorParamInputNode> self(this);
    in->onValueChanged.Add([self](const std::string& text) {
      if (UIMapEditorParamInputNode* n = self.GetAlive()) n->OnTextChanged(text);
    });
  }
}

void UIMapEditorParamInputNode::SetLabel(const std::string& text) {
  if (engine::RichText* t = label()) t->SetText(text);
}

void UIMapEditorParamInputNode::SetRange(std::optional<std::pair<int, int>> range) {
  // std::clamp requires the low bound not to exceed the high one, so a reversed pair is swapped:
  // {9, 1} is stored as {1, 9}.
  if (range && range->first > range->second) std::swap(range->first, range->second);
  range_ = range;
}

int UIMapEditorParamInputNode::GetValue() {
  engine::InputField* in = input();
  // Blanks around the number are trimmed, and text that is no number, an empty field included,
  // reads as 0. The range is not applied here, so a value set by code outside it comes back
  // unchanged.
  return in ? str::ParseInt32(in->text(), str::Blanks::Trim).value_or(0) : 0;
}

// A value set by the editors is shown as it is (a missing value shows 0); only typing is clamped.
void UIMapEditorParamInputNode::SetValue(int value) {
  if (engine::InputField* in = input()) in->SetTextWithoutNotify(std::to_string(value));
}

void UIMapEditorParamInputNode::OnTextChanged(const std::string& text) {
  if (!range_) return;
  std::optional<int32_t> n = str::ParseInt32(text, str::Blanks::Trim);
  // Text that does not parse yet, such as a lone minus sign, stays as typed so that the user can
  // finish the number.
  if (!n) return;
  const int clamped = std::clamp(*n, range_->first, range_->second);
  // The second test also tidies the spelling. With range 1 to 9, "12" becomes "9" and " 5" becomes
  // "5", while "5" is left alone. Writing without notification keeps this handler from calling
  // itself.
  if (clamped != *n || std::to_string(clamped) != text)
    if (engine::InputField* in = input()) in->SetTextWithoutNotify(std::to_string(clamped));
}

// ---- check box -------------------------------------------------------------------------------

void UIMapEditorParamCheckNode::Init() {
  if (inited_) return;
  inited_ = true;
  binder_.SetRoot(gameObject());
  binder_.Get<engine::RichText>("param_desc_txt");
  flag();
  if (engine::GameObject* target = checkTarget()) {
    engine::Ref<UIMapEditorParamCheckNode> self(this);
    ZEventListener::Get(target)->OnClick = [self] {
      // The flag object's active state is the value itself; no separate copy has to be kept in
      // step.
      if (UIMapEditorParamCheckNode* n = self.GetAlive()) n->SetValue(n->GetValue() == 1 ? 0 : 1);
    };
  }
}

void UIMapEditorParamCheckNode::SetLabel(const std::string& text) {
  if (engine::RichText* t = binder_.Get<engine::RichText>("param_desc_txt")) t->SetText(text);
}

int UIMapEditorParamCheckNode::GetValue() {
  engine::GameObject* f = flag();
  return f && f->activeSelf() ? 1 : 0;
}

void UIMapEditorParamCheckNode::SetValue(int value) {
  // Only 1 sets the flag. A stored 2 clears it and reads back as 0.
  if (engine::GameObject* f = flag()) f->SetActive(value == 1);
}

// ---- widget ----------------------------------------------------------------------------------

void UIEditorBoxParamWidget::Init(std::function<void()> modifyAction) {
  binder_.SetRoot(gameObject());
  modify_ = std::move(modifyAction);
  modifyText();
  if (engine::GameObject* b = modifyButton()) {
    engine::Ref<UIEditorBoxParamWidget> self(this);
    // The handler reads modify_ at the tap and not when it is installed. A later Init replaces
    // both the handler and the action instead of adding a second one.
    ZEventListener::Get(b)->OnClick = [self] {
      UIEditorBoxParamWidget* w = self.GetAlive();
      if (!w) return;
      GameUtil::PlayButtonClick();
      if (w->modify_) w->modify_();
    };
  }
}

IMapEditorParamUI* UIEditorBoxParamWidget::TakeField(MapEditorParamUIType type) {
  auto& queue = idle_[type];
  if (!queue.empty()) {
    // A reused field still carries its old label, range and value, so Show must set all three. It
    // was hidden when it was queued and is made active again here.
    IMapEditorParamUI* f = queue.front();
    queue.pop_front();
    if (engine::RectTransform* r = f->GetRect()) r->gameObject()->SetActive(true);
    return f;
  }
  PrefabName prefab;
  // Used only to name the template in the error message below.
  const char* prefabText = "";
  if (type == MapEditorParamUIType::Input) {
    prefab = PrefabNames::UI_MAP_EDITOR_PARAM_INPUT_NODE;
    prefabText = "UI_MAP_EDITOR_PARAM_INPUT_NODE";
  } else if (type == MapEditorParamUIType::CheckBox) {
    prefab = PrefabNames::UI_MAP_EDITOR_PARAM_CHECK_NODE;
    prefabText = "UI_MAP_EDITOR_PARAM_CHECK_NODE";
  } else {
    Log::ErrorFormat("Invalid MapEditorParamUIType:{0}", static_cast<int>(type));
    return nullptr;
  }
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto tpl = res ? res->GetPrefab(prefab) : nullptr;
  engine::GameObject* go = tpl ? tpl->Instantiate(gameObject()) : nullptr;
  IMapEditorParamUI* field = nullptr;
  // The copy must carry one of the two field components. If the template is missing or has
  // neither, the error is logged and the caller gets nullptr.
  if (go) {
    if (auto* in = go->GetComponent<UIMapEditorParamInputNode>()) field = in;
    else if (auto* check = go->GetComponent<UIMapEditorParamCheckNode>()) field = check;
  }
  if (!field) {
    Log::ErrorFormat("没有参数组件:{0}", std::string(prefabText));
    return nullptr;
  }
  // The label and value setters look nodes up through the field's binder, which has no root until
  // Init has run.
  field->Init();
  return field;
}

void UIEditorBoxParamWidget::Show(std::optional<int> boxType, const std::vector<int>* values) {
  // Old fields are released before new ones are taken, so they can serve again at once. Going from
  // three inputs to two reuses two and leaves one idle.
  for (IMapEditorParamUI* f : shown_) {
    if (engine::RectTransform* r = f->GetRect()) r->gameObject()->SetActive(false);
    auto& queue = idle_[f->GetUIType()];
    // A field queued twice could be handed out for two parameters, and the second would overwrite
    // the first.
    if (std::find(queue.begin(), queue.end(), f) == queue.end()) queue.push_back(f);
  }
  shown_.clear();
  float x = 0.f;
  if (boxType) {
    const std::vector<BoxParamDef>& defs = BoxParamTable::Defs(*boxType);
    for (size_t i = 0; i < defs.size(); ++i) {
      IMapEditorParamUI* f = TakeField(defs[i].UIType);
      if (!f) continue;
      f->SetLabel(defs[i].Label);
      f->SetRange(defs[i].Range);
      // A null list means the table's defaults, while a list that is too short is filled up with
      // 0. With values {4} and two parameters the fields show 4 and 0.
      f->SetValue(values ? (i < values->size() ? (*values)[i] : 0) : defs[i].Default);
      if (engine::RectTransform* r = f->GetRect()) {
        // x is the running sum of the widths: fields 200 and 150 wide stand at 0 and 200, and the
        // modify button goes to 350.
        r->SetAnchoredPosition({x, 0.f});
        x += r->sizeDelta().x;
      }
      shown_.push_back(f);
    }
  }
  if (engine::GameObject* m = modifyRect()) {
    if (auto* r = m->GetComponent<engine::RectTransform>()) r->SetAnchoredPosition({x, 0.f});
    // Without fields there is nothing to modify, so an empty box type or a kind without parameters
    // hides the button.
    m->SetActive(!shown_.empty());
  }
}

std::vector<int> UIEditorBoxParamWidget::ReadValues(std::vector<int>* list) {
  std::vector<int> out;
  for (IMapEditorParamUI* f : shown_) out.push_back(f->GetValue());
  // The caller's list is replaced, not appended to; null skips this, and the values are returned
  // either way.
  if (list) *list = out;
  return out;
}

void RegisterBoxParamWidget(ComponentRegistry& registry) {
  registry.Register<UIEditorBoxParamWidget>("UIEditorBoxParamWidget");
  registry.Register<UIMapEditorParamInputNode>("UIMapEditorParamInputNode");
  registry.Register<UIMapEditorParamCheckNode>("UIMapEditorParamCheckNode");
  // InputField is a shared engine component that may already be registered, so it is added only
  // when the name is still free.
  if (!registry.Has("InputField")) registry.Register<engine::InputField>("InputField");
}
