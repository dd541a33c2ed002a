/*
 * Edits the per-layer parameters of the level currently open in the map editor, one widget per
 * list entry. A finished edit is parsed, written straight into the level's entry, saved and then
 * shown again in normalised form. Widgets know only their index and reach the data through
 * callbacks supplied by the view, which look up the list afresh on each call. The view pools the
 * widgets and rebinds them after a row is added or deleted, so index and entry stay in step.
 */
#include "src/tools/UIGoodsLayerParamView.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Strings.h"
#include "src/core/ids/view/GoodsLayerParam.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_GOODS_LAYER_PARAM_WIDGET.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/util/GameUtilData.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/tools/MapEditorMgr.h"
#include "src/tools/ToolsMode.h"

using levels::GoodsLayerParam;

namespace {

std::optional<int32_t> ReadInt(std::string_view text) { return engine::strings::ParseInt32(text); }

// {3, 5, 8} becomes "3:5:8" and an empty list an empty string; ParseColonList reads the same form.
std::string JoinColon(const std::vector<int32_t>& list) {
  std::string s;
  for (size_t i = 0; i < list.size(); ++i) s += (i ? ":" : "") + std::to_string(list[i]);
  return s;
}

// Fetch this for each use and do not store it: adding a row may reallocate the vector, and the
// current level may change. Null means there is no editor or no level.
std::vector<GoodsLayerParam>* CurrentRows() {
  MapEditorMgr* m = MapEditorMgr::InstanceIfMade();
  LevelData* l = m ? m->GetCurrentLevel() : nullptr;
  return l ? &l->LayerParams : nullptr;
}

// The values double as indices into kInputs, so the order here and there must match. kFieldCount
// has to stay last, as it bounds the loops.
enum Field { kLayer, kRate3A, kT3A, kRate2A, kT2A, kCross1A, kDrift2A, kDrift2ASplit, kFieldCount };

}  // namespace

// ---- row -------------------------------------------------------------------------------------

engine::InputField* UIGoodsLayerParamWidget::Input(int field) {
  if (field < 0 || field >= kFieldCount) return nullptr;
  const std::string name = kInputs[field];
  // An input is nested in a rect that shares its prefix: a name "x" is looked up as
  // "x_rect/x_input".
  return binder_.Get<engine::InputField>(name + "_rect/" + name + "_input");
}

// Meant to run once per widget, since listeners are added to onEndEdit and a second call would
// handle each edit twice. Later changes of row go through Bind.
void UIGoodsLayerParamWidget::Init(engine::ScrollRect* scroll, Actions actions) {
  binder_.SetRoot(gameObject());
  actions_ = std::move(actions);
  engine::Ref<UIGoodsLayerParamWidget> self(this);
  for (int f = 0; f < kFieldCount; ++f) {
    engine::InputField* in = Input(f);
    if (!in) continue;
    const std::string name = kInputs[f];
    if (auto* t = binder_.Get<engine::RichText>(name + "_rect/" + name + "_input/" + name + "_input_value_txt"))
      in->textComponent = engine::Ref<engine::TextGraphic>(t);
    in->onEndEdit.Add([self, f](const std::string& text) {
      if (UIGoodsLayerParamWidget* w = self.GetAlive()) w->OnEdit(f, text);
    });
    if (scroll) GameUtil::ForwardDragToScroll(ZEventListener::Get(in->gameObject()), scroll);
  }
  if (engine::GameObject* b = delete_btn())
    ZEventListener::Get(b)->OnClick = [self] {
      // The index is read at the time of the tap and not captured, because a widget can be bound
      // to another row after a deletion.
      if (UIGoodsLayerParamWidget* w = self.GetAlive())
        if (w->actions_.remove && w->index_ >= 0) w->actions_.remove(w->index_);
    };
}

void UIGoodsLayerParamWidget::Bind(int index) {
  index_ = index;
  for (int f = 0; f < kFieldCount; ++f) Show(f);
}

// Writes the stored value into the input, with values that count as unset shown as blank: 0 for
// the rates, 0 or less for T3A and T2A.
void UIGoodsLayerParamWidget::Show(int field) {
  engine::InputField* in = Input(field);
  GoodsLayerParam* row = actions_.row ? actions_.row(index_) : nullptr;
  if (!in || !row) return;
  auto orEmpty = [](int32_t v, bool empty) { return empty ? std::string() : std::to_string(v); };
  std::string text;
  switch (field) {
    case kLayer:
      text = std::to_string(row->Layer);
      break;
    case kRate3A:
      text = orEmpty(row->Rate3A, row->Rate3A == 0);
      break;
    case kT3A:
      text = orEmpty(row->T3A, row->T3A <= 0);
      break;
    case kRate2A:
      text = orEmpty(row->Rate2A, row->Rate2A == 0);
      break;
    case kT2A:
      text = orEmpty(row->T2A, row->T2A <= 0);
      break;
    case kCross1A:
      text = JoinColon(row->Cross1A);
      break;
    case kDrift2A:
      text = DriftText(row->Drift2A, row->Cross2A);
      break;
    case kDrift2ASplit:
      text = DriftText(row->Drift2ASplit, row->Cross2ASplit);
      break;
    default:
      break;
  }
  // Filling the field from code must not raise its change notification as if the user had typed.
  in->SetTextWithoutNotify(text);
}

// Applies one finished input to its entry, saves only if something was accepted, and ends by
// showing the stored value. That last step replaces rejected or clamped text.
void UIGoodsLayerParamWidget::OnEdit(int field, const std::string& text) {
  GoodsLayerParam* row = actions_.row ? actions_.row(index_) : nullptr;
  if (!row) return;
  bool changed = false;
  // Text that does not parse leaves the target alone. For T3A, entering 250 stores 100 and
  // entering -4 stores 1.
  auto setInt = [&](int32_t& target, int lo, int hi) {
    if (std::optional<int32_t> n = ReadInt(text)) {
      target = std::clamp(*n, lo, hi);
      changed = true;
    }
  };
  auto setDrift = [&](int32_t& drift, std::vector<int32_t>& list) {
    auto [d, l] = ParseDrift(text);
    // Number and list come from the same text, so both must be equal for the edit to count as no
    // change and skip the save.
    if (d == drift && GameUtil::ListEquals(l, list)) return;
    drift = d;
    list = std::move(l);
    changed = true;
  };
  switch (field) {
    case kLayer: {
      std::optional<int32_t> n = ReadInt(text);
      // Comparing with the row's own layer has to come first; the search for taken layers covers
      // this row too and would report its unchanged number as a duplicate.
      if (!n || *n == row->Layer) break;
      // Without a callback to ask, the number is treated as taken, so uniqueness is not given up
      // silently.
      if (!actions_.layerTaken || actions_.layerTaken(*n)) {
        if (UIViewRoot* root = UIViewRoot::InstanceIfAlive())
          root->ShowToast(engine::FormatComposite("存在相同层{0}", engine::Args{*n}), false);
        break;
      }
      row->Layer = *n;
      changed = true;
      break;
    }
    case kRate3A:
      // The full range makes the clamp ineffective: any number that parses is accepted.
      setInt(row->Rate3A, INT32_MIN, INT32_MAX);
      break;
    case kRate2A:
      setInt(row->Rate2A, INT32_MIN, INT32_MAX);
      break;
    case kT3A:
      setInt(row->T3A, 1, 100);
      break;
    case kT2A:
      setInt(row->T2A, 1, 100);
      break;
    case kCross1A: {
      std::vector<int32_t> l = ParseColonList(text);
      if (!GameUtil::ListEquals(l, row->Cross1A)) {
        row->Cross1A = std::move(l);
        changed = true;
      }
      break;
    }
    case kDrift2A:
      setDrift(row->Drift2A, row->Cross2A);
      break;
    case kDrift2ASplit:
      setDrift(row->Drift2ASplit, row->Cross2ASplit);
      break;
    default:
      break;
  }
  if (changed && actions_.changed) actions_.changed();
  Show(field);
}

// A piece that is not a number becomes 0 and keeps its place, so "3:x:5" gives {3, 0, 5} and later
// entries do not shift.
std::vector<int32_t> UIGoodsLayerParamWidget::ParseColonList(const std::string& text) {
  std::vector<int32_t> list;
  if (text.empty()) return list;
  for (std::string_view piece : engine::strings::Split(text, ':')) list.push_back(ReadInt(piece).value_or(0));
  return list;
}

// "4|1:2" gives 4 with {1, 2}, and "7" gives 7 with an empty list. Anything after a second bar is
// ignored.
std::pair<int32_t, std::vector<int32_t>> UIGoodsLayerParamWidget::ParseDrift(const std::string& text) {
  if (text.empty()) return {0, {}};
  const std::vector<std::string_view> parts = engine::strings::Split(text, '|');
  const int32_t drift = parts.empty() ? 0 : ReadInt(parts[0]).value_or(0);
  std::vector<int32_t> list;
  if (parts.size() > 1) list = ParseColonList(std::string(parts[1]));
  return {drift, list};
}

// Writes the form ParseDrift reads, leaving out the bar when the list is empty. Zero and negative
// numbers show as blank, whatever the list holds.
std::string UIGoodsLayerParamWidget::DriftText(int32_t drift, const std::vector<int32_t>& list) {
  if (drift <= 0) return "";
  if (list.empty()) return std::to_string(drift);
  return std::to_string(drift) + "|" + JoinColon(list);
}

// ---- view ------------------------------------------------------------------------------------

void UIGoodsLayerParamView::OnInit() {
  layer_param_sr();
  add_param_txt();
  if (engine::ScrollRect* sr = layer_param_sr()) {
    sr->content = engine::Ref<engine::RectTransform>(layer_param_content_rect());
    sr->horizontal = false;
  }
  // The add button's handler may outlive the view, so it holds a weak reference and checks it on
  // each tap.
  engine::Ref<UIGoodsLayerParamView> self(this);
  if (engine::GameObject* b = close_btn())
    ZEventListener::Get(b)->OnClick = [] {
      GameUtil::PlayButtonClick();
      UIMgr::Instance().CloseView(ViewIds::GoodsLayerParam);
    };
  if (engine::GameObject* b = add_param_btn())
    ZEventListener::Get(b)->OnClick = [self] {
      if (UIGoodsLayerParamView* v = self.GetAlive()) {
        GameUtil::PlayButtonClick();
        v->AddRow();
      }
    };
}

void UIGoodsLayerParamView::OnOpen() {
  if (ToolsMode::CloseOutsideDeveloperMode(ViewIds::GoodsLayerParam)) return;
  Refresh();
}

// Matches the widgets to the current list: creates those lacking, binds each to its index, stacks
// them and hides the rest. Safe to repeat, as existing widgets are reused and not initialised
// again.
void UIGoodsLayerParamView::Refresh() {
  std::vector<GoodsLayerParam>* list = CurrentRows();
  const int n = list ? static_cast<int>(list->size()) : 0;
  engine::RectTransform* content = layer_param_content_rect();
  if (!content) return;
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto tpl = res ? res->GetPrefab(PrefabNames::UI_GOODS_LAYER_PARAM_WIDGET) : nullptr;
  engine::Ref<UIGoodsLayerParamView> self(this);
  while (tpl && static_cast<int>(rows_.size()) < n) {
    engine::GameObject* go = tpl->Instantiate(content->gameObject());
    auto* w = go ? go->GetComponent<UIGoodsLayerParamWidget>() : nullptr;
    if (!w) break;
    UIGoodsLayerParamWidget::Actions a;
    a.row = [](int i) -> GoodsLayerParam* {
      std::vector<GoodsLayerParam>* rows = CurrentRows();
      // The bounds are checked on every call since the list may have become shorter than the
      // widget's index.
      return rows && i >= 0 && i < static_cast<int>(rows->size()) ? &(*rows)[static_cast<size_t>(i)] : nullptr;
    };
    a.changed = [] { MapEditorMgr::Instance().SaveCurrentLevel(); };
    a.remove = [self](int i) {
      if (UIGoodsLayerParamView* v = self.GetAlive()) v->DeleteRow(i);
    };
    a.layerTaken = [self](int layer) {
      UIGoodsLayerParamView* v = self.GetAlive();
      // If the view is gone the answer is "taken", which refuses the edit.
      return !v || v->HasLayer(layer);
    };
    w->Init(layer_param_sr(), std::move(a));
    rows_.emplace_back(w);
  }
  // Running height of the visible rows, taken from each widget's own size. Two rows of 120 lie at
  // 0 and -120, the add button follows at -240, and with a button height of 100 the content is 340
  // high.
  float s = 0.f;
  for (size_t i = 0; i < rows_.size(); ++i) {
    UIGoodsLayerParamWidget* w = rows_[i].GetAlive();
    if (!w) continue;
    const bool shown = static_cast<int>(i) < n;
    w->gameObject()->SetActive(shown);
    if (!shown) continue;
    w->Bind(static_cast<int>(i));
    if (auto* rt = w->gameObject()->GetComponent<engine::RectTransform>()) {
      rt->SetAnchoredPosition({0.f, -s});
      s += rt->sizeDelta().y;
    }
  }
  float addH = 0.f;
  if (engine::RectTransform* add = add_param_rect()) {
    add->SetAnchoredPosition({0.f, -s});
    addH = add->sizeDelta().y;
  }
  content->SetSizeDelta({content->sizeDelta().x, s + addH});
}

void UIGoodsLayerParamView::AddRow() {
  MapEditorMgr& m = MapEditorMgr::Instance();
  LevelData* l = m.GetCurrentLevel();
  if (!l) return;
  // Starting at -2 gives the first row of an empty list layer -1. With layers 0 and 3 present the
  // new row gets 4; one above the highest cannot collide, so HasLayer is not asked.
  int32_t top = -2;
  for (const GoodsLayerParam& p : l->LayerParams) top = std::max(top, p.Layer);
  GoodsLayerParam row;
  row.Layer = top + 1;
  l->LayerParams.push_back(row);
  Refresh();
  m.SaveCurrentLevel();
}

// Later entries move down by one, so the widgets must be bound again afterwards; Refresh does this
// and hides the surplus one. An index outside the list is ignored and nothing is saved.
void UIGoodsLayerParamView::DeleteRow(int index) {
  std::vector<GoodsLayerParam>* list = CurrentRows();
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return;
  list->erase(list->begin() + index);
  MapEditorMgr::Instance().SaveCurrentLevel();
  Refresh();
}

bool UIGoodsLayerParamView::HasLayer(int layer) const {
  const std::vector<GoodsLayerParam>* list = CurrentRows();
  // Without a current level no layer counts as taken.
  return list && std::any_of(list->begin(), list->end(), [&](const GoodsLayerParam& p) { return p.Layer == layer; });
}

// Both components need registering, not just the view: Refresh expects to find the row component
// on each instantiated prefab.
void RegisterGoodsLayerParamView(ComponentRegistry& registry) {
  registry.Register<UIGoodsLayerParamView>("UIGoodsLayerParamView");
  registry.Register<UIGoodsLayerParamWidget>("UIGoodsLayerParamWidget");
  ViewRegistry::Register<GoodsLayerParamViewController>(ViewIds::GoodsLayerParam);
}
