/*
 * Shows the level record that MapEditorMgr holds as current and writes the user's edits back into
 * it. SetLevel loads a record and then refreshes the fields, the goods list and the variant
 * buttons from it. A field edit takes the opposite path: OnFieldEdit parses the text, changes the
 * record, saves it and shows the stored value again. Goods nodes hold raw pointers into the
 * record's GoodsEntries, so a change to that list must be followed by RefreshEntityList, which
 * binds them again. Choices made in other views arrive as events, which the controller listens for
 * only while the view is visible.
 */
#include "src/tools/UILevelEditorView.h"


#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Format.h"
#include "engine/core/Strings.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnEditorSelectEntity.h"
#include "src/core/ids/event/OnMapEditorSelectBox.h"
#include "src/core/ids/event/OnSaveMapSuccess.h"
#include "src/core/ids/view/EditorEntitySelect.h"
#include "src/core/ids/view/EditorSelectMap.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/GoodsLayerParam.h"
#include "src/core/ids/view/LevelEditor.h"
#include "src/core/ids/view/MapEditor.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_BOX_PARAM_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_LEVEL_VARIENT.h"
#include "src/core/res/names/PrefabName/UI_LEVEL_EDITOR_ENTITY_ADD_NODE.h"
#include "src/core/res/names/PrefabName/UI_LEVEL_EDITOR_ENTITY_NODE.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/util/GameUtilData.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/LevelEntryPort.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/tools/AdjustEntityMgr.h"
#include "src/tools/EditorEntityPicture.h"
#include "src/tools/EditorGrid.h"
#include "src/tools/EditorGuard.h"
#include "src/tools/MapEditorMgr.h"
#include "src/tools/ToolsMode.h"

using levels::GoodsDropBoxLayerWeight;
using levels::LevelGoodsEntry;
using levels::LevelRepository;

namespace {

// Does nothing when no view root is alive, so callers need no check of their own.
void Toast(const std::string& text) {
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(text, false);
}

// An empty result means the text was not a number, which lets a caller keep the old value instead
// of storing 0.
std::optional<int32_t> ReadEditorInt(std::string_view text) { return engine::strings::ParseInt32(text); }
// For fields where unreadable text counts as 0, so "abc" and "0" have the same effect.
int32_t ReadIntOr0(std::string_view text) { return ReadEditorInt(text).value_or(0); }

// The plain integer fields: input name and member.
struct IntField {
  const char* name;
  // A pointer to member, so one loop can read or write any of these fields as l->*f.member.
  int32_t LevelData::*member;
};
// BindAll, OnInit, RefreshAll, RefreshField and OnFieldEdit all walk this table. A new plain
// integer field needs just a row here and an input of that name in the template.
constexpr IntField kIntFields[] = {
    {"total_empty_input", &LevelData::EmptyRate},
    {"assist_input", &LevelData::Assist},
    {"ease_input", &LevelData::Ease},
    {"hide_goods_input", &LevelData::HiddenCount},
    {"gift_box_input", &LevelData::GiftCount},
    {"lady_bug_input", &LevelData::LadyBugCount},
    {"lock_chain_input", &LevelData::LockChainCount},
    {"blind_box_input", &LevelData::BlindBoxCount},
    {"lock_box_input", &LevelData::LockBoxCount},
    {"lock_box_param_input", &LevelData::LockBoxParam},
};
// These inputs sit under the kMenu path. Input() looks a name up here to choose its parent, and a
// name not listed is searched for under kParam.
constexpr const char* kMenuInputs[] = {"level_input", "time_input", "map_id_input"};
// Each of these has its own text format, so each needs a branch in both RefreshField and
// OnFieldEdit. Without one it would fall through to the kIntFields loop, match nothing and show
// empty text.
constexpr const char* kOtherInputs[] = {"empty_count_input", "single_fill_input", "drop_layer_input", "drop_layer_default_input"};
constexpr const char* kButtons[] = {
    "pre_level_btn", "next_level_btn", "difficulty_btn", "select_map_btn",          "edit_map_btn", "try_btn",
    "close_btn",     "import_btn",     "export_btn",     "cal_layer_and_empty_btn", "capture_btn"};

// The reverse of ParseIntList: {3, 1} becomes "3,1", and an empty list gives empty text.
std::string JoinInts(const std::vector<int32_t>& list) {
  std::string s;
  for (size_t i = 0; i < list.size(); ++i) s += (i ? "," : "") + std::to_string(list[i]);
  return s;
}

// A value outside 0..2 shows as empty text. OnDifficultyTap leaves such a value unchanged.
std::string DifficultyText(int d) {
  switch (d) {
    case 0:
      return "普通";
    case 1:
      return "困难";
    case 2:
      return "非常困难";
    default:
      return "";
  }
}

// With the anchors on the parent's corners and a zero size delta, the object takes the parent's
// size and keeps following it when it changes. A null object is accepted.
void StretchOver(engine::GameObject* go) {
  if (auto* r = go ? go->GetComponent<engine::RectTransform>() : nullptr) {
    r->SetAnchorMin({0.f, 0.f});
    r->SetAnchorMax({1.f, 1.f});
    r->SetAnchoredPosition({0.f, 0.f});
    r->SetSizeDelta({0.f, 0.f});
  }
}

}  // namespace

// ---- goods entry node ------------------------------------------------------------------------

void UILevelEditorEntityNode::Init(engine::ScrollRect* scroll, std::function<void(const LevelGoodsEntry*)> remove,
                                   std::function<void()> changed) {
  // The child lookups below start from this root, so it has to be set first.
  binder_.SetRoot(gameObject());
  remove_ = std::move(remove);
  changed_ = std::move(changed);
  if (engine::InputField* in = entity_count_input())
    if (auto* t = binder_.Get<engine::RichText>("entity_count_input/entity_count_value_txt"))
      in->textComponent = engine::Ref<engine::TextGraphic>(t);
  // The listeners capture this reference and test it with GetAlive on each call, so a callback
  // that fires after the node is gone does nothing.
  engine::Ref<UILevelEditorEntityNode> self(this);
  // Drags that begin on these click targets are passed to the scroll view, so the list can be
  // scrolled from on top of a node.
  for (engine::GameObject* go : {click_go(), close_go()})
    if (go) GameUtil::ForwardDragToScroll(ZEventListener::Get(go), scroll);
  if (engine::InputField* in = entity_count_input()) GameUtil::ForwardDragToScroll(ZEventListener::Get(in->gameObject()), scroll);
  // The click does not say which node was pressed. The chosen name comes back through
  // OnEditorSelectEntity and is toggled in the list, so it does not replace this node's entry.
  if (engine::GameObject* go = click_go())
    ZEventListener::Get(go)->OnClick = [] { UIMgr::Instance().OpenView<UIViews::EditorEntitySelect>(); };
  if (engine::GameObject* go = close_go())
    ZEventListener::Get(go)->OnClick = [self] {
      // In this view remove_ ends in RefreshEntityList, which may give this node another entry or
      // none before it returns. Nothing after the call may rely on the old entry_.
      if (UILevelEditorEntityNode* n = self.GetAlive())
        if (n->entry_ && n->remove_) n->remove_(n->entry_);
    };
  if (engine::InputField* in = entity_count_input())
    in->onEndEdit.Add([self](const std::string& text) {
      if (UILevelEditorEntityNode* n = self.GetAlive()) n->OnCountEdit(text);
    });
}

// The entry is borrowed from the level's GoodsEntries and is valid only until that vector changes.
// Null unbinds the node: Refresh then returns early and leaves the old picture in place, which is
// fine because the list hides unbound nodes.
void UILevelEditorEntityNode::SetEntry(LevelGoodsEntry* entry) {
  entry_ = entry;
  Refresh();
}

void UILevelEditorEntityNode::Refresh() {
  if (!entry_) return;
  const std::string& name = entry_->Name;
  ShowEntityPicture(entity_img(), entity_name_txt(), name, 110.f);
  // Set without notifying, so that showing a stored count is not taken for an edit and saved
  // again.
  if (engine::InputField* in = entity_count_input()) in->SetTextWithoutNotify(std::to_string(entry_->Triples));
  if (engine::GameObject* m = modified_go()) m->SetActive(HasAdjustment(name));
}

// Text that is not a number leaves the entry untouched and saves nothing. Numbers below 1 are
// raised, so "0" and "-4" both store 1.
void UILevelEditorEntityNode::OnCountEdit(const std::string& text) {
  if (!entry_) return;
  std::optional<int32_t> n = ReadEditorInt(text);
  if (!n) return;
  entry_->Triples = std::max(1, *n);
  if (changed_) changed_();
}

void UiLevelEditorEntityAddNode::Init(engine::ScrollRect* scroll) {
  binder_.SetRoot(gameObject());
  if (engine::GameObject* go = click_go()) {
    ZEventListener* l = ZEventListener::Get(go);
    GameUtil::ForwardDragToScroll(l, scroll);
    l->OnClick = [] { UIMgr::Instance().OpenView<UIViews::EditorEntitySelect>(); };
  }
}

// ---- view ------------------------------------------------------------------------------------

engine::InputField* UILevelEditorViewBinder::Input(const std::string& name) {
  // For example "level_input" resolves to kMenu + "level_input_rect/level_input", while
  // "ease_input" resolves to kParam + "ease_input_rect/ease_input".
  const bool menu = std::find(std::begin(kMenuInputs), std::end(kMenuInputs), name) != std::end(kMenuInputs);
  return Bind<engine::InputField>((menu ? kMenu : kParam) + name + "_rect/" + name);
}

// The accessors are called for the lookup they make, and their results are dropped. OnInit runs
// this before it uses any of the parts.
void UILevelEditorViewBinder::BindAll() {
  top_rect();
  view_lb_rect();
  view_rt_rect();
  bottom_rect();
  menu_rect();
  param_rect();
  box_param_rect();
  entities_rect();
  entities_sr();
  entities_content_rect();
  level_varient_rect();
  difficulty_txt();
  editor_info_rect();
  editor_info_txt();
  for (const char* b : kButtons) MenuButton(b);
  BindObject(std::string(kParam) + "layer_param_editor_btn");
  for (const char* n : kMenuInputs) Input(n);
  for (const char* n : kOtherInputs) Input(n);
  for (const IntField& f : kIntFields) Input(f.name);
}

void UILevelEditorView::OnInit() {
  BindAll();
  // Inputs show their value in the child "<name>_value_txt".
  auto allInputs = [] {
    std::vector<std::string> names(std::begin(kMenuInputs), std::end(kMenuInputs));
    names.insert(names.end(), std::begin(kOtherInputs), std::end(kOtherInputs));
    for (const IntField& f : kIntFields) names.emplace_back(f.name);
    return names;
  }();
  engine::Ref<UILevelEditorView> self(this);
  for (const std::string& name : allInputs) {
    engine::InputField* in = Input(name);
    if (!in) continue;
    // The child is optional. An input without it keeps the text component it already has.
    if (engine::GameObject* t = in->gameObject()->Find(name + "_value_txt"))
      if (auto* g = t->GetComponent<engine::RichText>()) in->textComponent = engine::Ref<engine::TextGraphic>(g);
    // The name is captured by value because the callback outlives the local list it comes from.
    // All the inputs share OnFieldEdit, which tells them apart by this name.
    in->onEndEdit.Add([self, name](const std::string& text) {
      if (UILevelEditorView* v = self.GetAlive()) v->OnFieldEdit(name, text);
    });
  }

  ResMgr* res = ResMgr::InstanceIfAlive();
  // Without the resource manager, the content rect or the prefab, the add node is simply left out,
  // and RefreshEntityList checks for that.
  if (auto tpl = res && entities_content_rect() ? res->GetPrefab(PrefabNames::UI_LEVEL_EDITOR_ENTITY_ADD_NODE) : nullptr)
    if (engine::GameObject* go = tpl->Instantiate(entities_content_rect()->gameObject()))
      if (auto* add = go->GetComponent<UiLevelEditorEntityAddNode>()) {
        add->Init(entities_sr());
        addNode_ = engine::Ref<UiLevelEditorEntityAddNode>(add);
      }
  LayOut();
  if (auto tpl = res && box_param_rect() ? res->GetPrefab(PrefabNames::UI_EDITOR_BOX_PARAM_WIDGET) : nullptr)
    if (engine::GameObject* go = tpl->Instantiate(box_param_rect()->gameObject()))
      if (auto* w = go->GetComponent<UIEditorBoxParamWidget>()) {
        // The widget calls this when its values change, and ApplyBoxParams then reads them back
        // out of the widget.
        w->Init([self] {
          if (UILevelEditorView* v = self.GetAlive()) v->ApplyBoxParams();
        });
        // Stretched over box_param_rect, so the widget takes the size LayOut gave that panel.
        StretchOver(go);
        widget_ = engine::Ref<UIEditorBoxParamWidget>(w);
      }
  if (engine::ScrollRect* sr = entities_sr()) {
    sr->content = engine::Ref<engine::RectTransform>(entities_content_rect());
    sr->horizontal = false;
  }

  // Wraps a button action with the steps they share: skip a button that was not found, ignore a
  // click once the view is gone, and play the click sound before the action runs.
  auto on = [&](engine::GameObject* go, std::function<void(UILevelEditorView&)> action) {
    if (!go) return;
    ZEventListener::Get(go)->OnClick = [self, action] {
      if (UILevelEditorView* v = self.GetAlive()) {
        GameUtil::PlayButtonClick();
        action(*v);
      }
    };
  };
  // Stepping past either end is harmless, since SetLevel clamps: from level 1 this asks for 0 and
  // stays on 1.
  on(MenuButton("pre_level_btn"), [](UILevelEditorView& v) { v.SetLevel(v.level() - 1); });
  on(MenuButton("next_level_btn"), [](UILevelEditorView& v) { v.SetLevel(v.level() + 1); });
  on(MenuButton("close_btn"), [](UILevelEditorView&) { SceneSwitcher::SwitchScene(SceneId::Main, {}); });
  on(MenuButton("select_map_btn"), [](UILevelEditorView&) {
    if (LevelData* l = MapEditorMgr::Instance().GetCurrentLevel())
      UIMgr::Instance().OpenView<UIViews::EditorSelectMap>({static_cast<int>(l->MapId)});
  });
  on(MenuButton("edit_map_btn"), [](UILevelEditorView&) {
    LevelData* l = MapEditorMgr::Instance().GetCurrentLevel();
    // Read before CloseView, because closing this view runs OnClose, which closes the MapEditorMgr
    // that owns the record.
    const int mapId = l ? l->MapId : 0;
    UIMgr::Instance().CloseView(ViewIds::LevelEditor);
    UIMgr::Instance().OpenView<UIViews::MapEditor>({mapId, ViewIds::LevelEditor});
  });
  on(MenuButton("try_btn"), [](UILevelEditorView& v) { v.TryLevel(); });
  on(MenuButton("import_btn"), [](UILevelEditorView& v) {
    // The success message and the reload happen only if the guarded import returns true. SetLevel
    // is called with the same number to load the imported record and to clamp the number to the
    // new maximum.
    if (v.RunGuarded(&MapEditorMgr::ImportLevels)) {
      Toast("导入成功");
      v.SetLevel(v.level());
    }
  });
  on(MenuButton("export_btn"), [](UILevelEditorView& v) {
    if (v.RunGuarded(&MapEditorMgr::ExportLevels)) Toast("导出成功");
  });
  on(MenuButton("difficulty_btn"), [](UILevelEditorView& v) { v.OnDifficultyTap(); });
  on(BindObject(std::string(kParam) + "layer_param_editor_btn"),
     [](UILevelEditorView&) { UIMgr::Instance().OpenView<UIViews::GoodsLayerParam>(); });
  on(MenuButton("cal_layer_and_empty_btn"), [](UILevelEditorView& v) { v.StartReport(false); });
  on(MenuButton("capture_btn"), [](UILevelEditorView& v) { v.StartReport(true); });
  // A tap on the info panel hides it and clears its text. It bypasses the helper above, so no
  // click sound is played.
  if (engine::GameObject* info = editor_info_rect())
    ZEventListener::Get(info)->OnClick = [self] {
      if (UILevelEditorView* v = self.GetAlive()) v->ShowInfo(false, "");
    };
}

// Places the panels by their top edges, with y running downwards as negative values. The height of
// the bottom part comes from the template and the top part takes the rest: for a 1080 x 1920 view
// and B = 900, the top is 1020 high and the bottom starts at -1020.
void UILevelEditorView::LayOut() {
  const glm::vec2 size = rect() ? rect()->size() : glm::vec2(1080.f, 1920.f);
  const float W = size.x, H = size.y;
  const float B = bottom_rect() ? bottom_rect()->sizeDelta().y : 0.f;
  if (engine::RectTransform* t = top_rect()) {
    t->SetAnchoredPosition({0.f, 0.f});
    t->SetSizeDelta({W, H - B});
  }
  if (engine::RectTransform* b = bottom_rect()) {
    b->SetAnchoredPosition({0.f, -(H - B)});
    b->SetSizeDelta({W, B});
  }
  // y adds up the heights stacked so far inside the bottom part. With panels of 100, 400 and 200
  // they start at 0, -100 and -500, and for B = 900 the goods list starts at -700 with 200 left. A
  // missing panel takes no space.
  float y = 0.f;
  for (engine::RectTransform* r : {menu_rect(), param_rect(), box_param_rect()}) {
    if (!r) continue;
    r->SetAnchoredPosition({0.f, -y});
    r->SetSizeDelta({W, r->sizeDelta().y});
    y += r->sizeDelta().y;
  }
  if (engine::RectTransform* e = entities_rect()) {
    e->SetAnchoredPosition({0.f, -y});
    // Held at 0 when the panels above already fill the bottom part, so the height never goes
    // negative.
    e->SetSizeDelta({W, std::max(0.f, B - y)});
  }
}

void UILevelEditorView::OnOpen() {
  // Nothing below runs when the view is being closed for lack of developer mode, so the editor
  // manager is not opened.
  if (ToolsMode::CloseOutsideDeveloperMode(ViewIds::LevelEditor)) return;
  MapEditorMgr& m = MapEditorMgr::Instance();
  m.Open(false);
  engine::Canvas* canvas = GetCanvas();
  // The two marker rects give opposite corners of the map area in screen space. Corners at (0,
  // 900) and (1080, 1920) become the rect {0, 900, 1080, 1020}: origin first, then width and
  // height.
  if (canvas && view_lb_rect() && view_rt_rect()) {
    const glm::vec3 lb = GameUtil::WorldToScreenPoint(canvas, view_lb_rect());
    const glm::vec3 rt = GameUtil::WorldToScreenPoint(canvas, view_rt_rect());
    m.SetViewRect({lb.x, lb.y, rt.x - lb.x, rt.y - lb.y});
  }
  // Resumes on the level SetLevel stored last. A stored number that is out of range is clamped
  // there.
  SetLevel(PlayerDataStore::GetInt(PlayerDataKey::EditorLevel));
  RefreshAll();
  ShowSelectedBoxParams();
}

void UILevelEditorView::OnClose() {
  // InstanceIfMade avoids creating the manager just to close it.
  if (MapEditorMgr* m = MapEditorMgr::InstanceIfMade()) m->Close();
}

void UILevelEditorView::SetLevel(int level) {
  // The inner max keeps the upper bound at 1 or more even when there are no levels, since
  // std::clamp is undefined if the upper bound is below the lower one.
  level_ = std::clamp(level, 1, std::max(1, static_cast<int>(LevelRepository::GetMaxLevel())));
  PlayerDataStore::SetInt(PlayerDataKey::EditorLevel, level_);
  // level_ is the number shown and remembered, while levelFileId_ names the record that is loaded
  // and edited. If level 250 has a repeat entry with LevelId 40, the field shows 250 but edits and
  // new variants go to record 40.
  std::optional<levels::RepeatLevelEntry> repeat = LevelRepository::GetRepeatEntry(level_);
  levelFileId_ = repeat ? repeat->LevelId : level_;
  // Has to come before the refreshes below, which all read their data from the manager.
  MapEditorMgr::Instance().LoadLevel(levelFileId_);
  RefreshAll();
  RefreshVariants();
  RefreshVariantSelection();
}

// Without a current level each field is blanked except level_input, whose value belongs to the
// view and not to the record.
void UILevelEditorView::RefreshField(const std::string& name) {
  engine::InputField* in = Input(name);
  if (!in) return;
  LevelData* l = MapEditorMgr::Instance().GetCurrentLevel();
  std::string text;
  if (name == "level_input") {
    text = std::to_string(level_);
  } else if (l) {
    if (name == "time_input") text = std::to_string(l->TimeLimit);
    else if (name == "map_id_input") text = std::to_string(l->MapId);
    else if (name == "empty_count_input") {
      // The formatter takes the global LayerEmptySpec, a different type from the one in levels, so
      // the rows are copied across first.
      std::vector<::LayerEmptySpec> rows;
      for (const levels::LayerEmptySpec& r : l->LayerEmptySpecs) rows.push_back({r.Layer, r.EmptySlots});
      text = GameUtil::FormatLayerInfoList(rows);
    } else if (name == "single_fill_input") text = JoinInts(l->SingleForwardFill);
    else if (name == "drop_layer_default_input") text = std::to_string(l->DropLayerDefault);
    else if (name == "drop_layer_input") {
      // Writes layer:weight pairs, such as "2:30,3:70", which is the form ParseDropLayerWeights
      // reads.
      for (size_t i = 0; i < l->DropLayerWeights.size(); ++i)
        text +=
            (i ? "," : "") + std::to_string(l->DropLayerWeights[i].Layer) + ":" + std::to_string(l->DropLayerWeights[i].Weight);
    } else {
      for (const IntField& f : kIntFields)
        if (name == f.name) text = std::to_string(l->*f.member);
    }
  }
  in->SetTextWithoutNotify(text);
}

void UILevelEditorView::RefreshAll() {
  RefreshField("level_input");
  RefreshField("time_input");
  RefreshField("map_id_input");
  LoadLevelMap();
  for (const char* n : kOtherInputs) RefreshField(n);
  for (const IntField& f : kIntFields) RefreshField(f.name);
  RefreshEntityList();
  LevelData* l = MapEditorMgr::Instance().GetCurrentLevel();
  if (engine::RichText* t = difficulty_txt()) t->SetText(l ? DifficultyText(l->Difficulty) : std::string());
}

// Loads map 0 when no level is current.
void UILevelEditorView::LoadLevelMap() {
  MapEditorMgr& m = MapEditorMgr::Instance();
  LevelData* l = m.GetCurrentLevel();
  m.LoadMap(l ? l->MapId : 0);
}

void UILevelEditorView::OnFieldEdit(const std::string& name, const std::string& text) {
  if (name == "level_input") {
    // Unreadable text becomes 0, which SetLevel clamps to level 1.
    SetLevel(ReadIntOr0(text));
    return;
  }
  MapEditorMgr& m = MapEditorMgr::Instance();
  LevelData* l = m.GetCurrentLevel();
  if (!l) return;
  if (name == "map_id_input") {
    const int id = ReadIntOr0(text);
    // Loading the map serves as the existence test. It comes before any change, so an unknown id
    // leaves the record as it was.
    if (!LevelRepository::LoadMap(id)) {
      Toast(engine::FormatComposite("地图Id{0}不存在", engine::Args{id}));
      return;
    }
    l->MapId = id;
    // Overrides are matched to boxes by serial, and those serials belong to the map being
    // replaced. Kept, they would apply to unrelated boxes of the new map.
    l->BoxParamOverrides.clear();
    m.SaveCurrentLevel();
    LoadLevelMap();
    RefreshField(name);
    return;
  }
  if (name == "time_input") l->TimeLimit = std::max(0, ReadIntOr0(text));
  else if (name == "empty_count_input") {
    l->LayerEmptySpecs.clear();
    for (const ::LayerEmptySpec& r : GameUtil::ParseLayerInfoList(text)) l->LayerEmptySpecs.push_back({r.layer(), r.count()});
  } else if (name == "single_fill_input") l->SingleForwardFill = ParseIntList(text);
  else if (name == "drop_layer_input") l->DropLayerWeights = ParseDropLayerWeights(text);
  else if (name == "drop_layer_default_input") {
    // Unlike the other number fields, unreadable text here leaves the stored value alone and skips
    // the save.
    std::optional<int32_t> n = ReadEditorInt(text);
    if (!n) return;
    l->DropLayerDefault = *n;
  } else {
    for (const IntField& f : kIntFields)
      if (name == f.name) l->*f.member = ReadIntOr0(text);
  }
  m.SaveCurrentLevel();
  // Shows what was actually stored, which may differ from what was typed: "-5" in time_input turns
  // into "0", and "5,x" in single_fill_input into "5,0".
  RefreshField(name);
}

void UILevelEditorView::OnDifficultyTap() {
  MapEditorMgr& m = MapEditorMgr::Instance();
  LevelData* l = m.GetCurrentLevel();
  if (!l) return;
  // Cycles 0, 1, 2 and back to 0. A value outside that range is kept as it is.
  if (l->Difficulty >= 0 && l->Difficulty <= 2) l->Difficulty = (l->Difficulty + 1) % 3;
  m.SaveCurrentLevel();
  if (engine::RichText* t = difficulty_txt()) t->SetText(DifficultyText(l->Difficulty));
}

// An unreadable piece becomes 0 instead of being dropped, so later numbers keep their positions:
// "4,x,7" gives {4, 0, 7}. Empty text gives an empty list.
std::vector<int32_t> UILevelEditorView::ParseIntList(const std::string& text) {
  std::vector<int32_t> list;
  if (text.empty()) return list;
  for (std::string_view piece : engine::strings::Split(text, ',')) list.push_back(ReadIntOr0(piece));
  return list;
}

// Incomplete or unreadable pairs are dropped, unlike in ParseIntList: "2:30, 3:x, 4" gives only
// {2, 30}. Parts after the second are ignored, so "5:10:9" gives {5, 10}.
std::vector<GoodsDropBoxLayerWeight> UILevelEditorView::ParseDropLayerWeights(const std::string& text) {
  std::vector<GoodsDropBoxLayerWeight> list;
  if (text.empty()) return list;
  for (std::string_view raw : engine::strings::Split(text, ',')) {
    const std::string_view piece = engine::strings::Trim(raw);
    if (piece.empty()) continue;
    const std::vector<std::string_view> parts = engine::strings::Split(piece, ':');
    if (parts.size() < 2) continue;
    std::optional<int32_t> layer = ReadEditorInt(parts[0]), weight = ReadEditorInt(parts[1]);
    if (layer && weight) list.push_back({*layer, *weight});
  }
  return list;
}

// Matches the nodes to the current level's goods, one node per entry in list order. It must run
// after each insert or erase, since those can move the entries the nodes point to.
void UILevelEditorView::RefreshEntityList() {
  MapEditorMgr& m = MapEditorMgr::Instance();
  LevelData* l = m.GetCurrentLevel();
  const int n = l ? static_cast<int>(l->GoodsEntries.size()) : 0;
  engine::RectTransform* content = entities_content_rect();
  if (!content) return;
  const float w = entities_rect() ? entities_rect()->size().x : 1080.f;
  EditorGrid grid{kCellX, kCellY, kSpacing, kSpacing, kMargin, kMargin, kMargin, kMargin};
  grid.Fit(w);
  // One cell more than there are entries, for the add node. With 5 entries the nodes take cells 0
  // to 4 and the add node takes cell 5.
  content->SetSizeDelta({content->sizeDelta().x, grid.Height(n + 1)});
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto tpl = res ? res->GetPrefab(PrefabNames::UI_LEVEL_EDITOR_ENTITY_NODE) : nullptr;
  engine::Ref<UILevelEditorView> self(this);
  // Nodes are created only when there are too few, and spare ones are hidden for later use. The
  // break below matters: without it a failed instantiation would loop forever.
  while (tpl && static_cast<int>(nodes_.size()) < n) {
    engine::GameObject* go = tpl->Instantiate(content->gameObject());
    auto* node = go ? go->GetComponent<UILevelEditorEntityNode>() : nullptr;
    if (!node) break;
    node->Init(
        entities_sr(),
        [self](const LevelGoodsEntry* e) {
          if (UILevelEditorView* v = self.GetAlive()) v->RemoveGoodsEntry(e);
        },
        [] { MapEditorMgr::Instance().SaveCurrentLevel(); });
    nodes_.emplace_back(node);
  }
  auto cell = [&](int k) { return grid.Cell(k); };
  for (size_t i = 0; i < nodes_.size(); ++i) {
    UILevelEditorEntityNode* node = nodes_[i].GetAlive();
    if (!node) continue;
    const bool shown = static_cast<int>(i) < n;
    node->gameObject()->SetActive(shown);
    if (!shown) {
      // Drops the pointer, since the entry it referred to may no longer exist.
      node->SetEntry(nullptr);
      continue;
    }
    node->SetEntry(&l->GoodsEntries[i]);
    if (auto* rt = node->gameObject()->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition(cell(static_cast<int>(i)));
  }
  if (UiLevelEditorEntityAddNode* add = addNode())
    if (auto* rt = add->gameObject()->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition(cell(n));
}

// Adds the name if it is absent and removes it if it is present, so picking the same entity twice
// restores the set of goods. A new entry goes to the end with 1, the lowest value OnCountEdit
// allows.
void UILevelEditorView::ToggleGoodsEntry(const std::string& name) {
  if (name.empty()) return;
  MapEditorMgr& m = MapEditorMgr::Instance();
  LevelData* l = m.GetCurrentLevel();
  if (!l) return;
  auto& goods = l->GoodsEntries;
  auto found = std::find_if(goods.begin(), goods.end(), [&](const LevelGoodsEntry& e) { return e.Name == name; });
  if (found != goods.end()) goods.erase(found);
  else goods.push_back({name, 1});
  m.SaveCurrentLevel();
  RefreshEntityList();
}

// Finds the entry by address, not by name, so it removes exactly the one whose node was pressed. A
// pointer that is not in the list changes nothing and saves nothing.
void UILevelEditorView::RemoveGoodsEntry(const LevelGoodsEntry* entry) {
  MapEditorMgr& m = MapEditorMgr::Instance();
  LevelData* l = m.GetCurrentLevel();
  if (!l || !entry) return;
  bool removed = false;
  auto& goods = l->GoodsEntries;
  // Counts down, so an erase does not shift the indexes still to be visited. The i-- > 0 form
  // stops correctly at 0 with an unsigned index.
  for (size_t i = goods.size(); i-- > 0;)
    if (&goods[i] == entry) {
      goods.erase(goods.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
  if (!removed) return;
  m.SaveCurrentLevel();
  RefreshEntityList();
}

// Needs one button more than there are variants, because button 0 is the add button. With 3
// variants the buttons read "+", "0", "1", "2" and carry the indexes -1, 0, 1, 2.
void UILevelEditorView::RefreshVariants() {
  engine::RectTransform* parent = level_varient_rect();
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto tpl = res && parent ? res->GetPrefab(PrefabNames::UI_EDITOR_LEVEL_VARIENT) : nullptr;
  const int v = static_cast<int>(MapEditorMgr::Instance().Variants().size());
  engine::Ref<UILevelEditorView> self(this);
  while (tpl && static_cast<int>(variants_.size()) < v + 1) {
    engine::GameObject* go = tpl->Instantiate(parent->gameObject());
    auto* b = go ? go->GetComponent<UIEditorLevelVarient>() : nullptr;
    if (!b) break;
    b->Bind();
    engine::Ref<UIEditorLevelVarient> button(b);
    // The handler reads index from the button when it is pressed instead of capturing a number,
    // because the loop below assigns it after the button is created and again on each refresh.
    ZEventListener::Get(go)->OnClick = [self, button] {
      UILevelEditorView* view = self.GetAlive();
      UIEditorLevelVarient* pressed = button.GetAlive();
      if (!view || !pressed) return;
      GameUtil::PlayButtonClick();
      MapEditorMgr& m = MapEditorMgr::Instance();
      if (pressed->index < 0) {
        // The variant is added to the loaded record's id, which differs from the shown level
        // number for a repeated level.
        m.AddVariant(view->levelFileId());
        view->RefreshVariants();
        view->RefreshVariantSelection();
        return;
      }
      m.SelectVariant(pressed->index);
      view->RefreshVariantSelection();
      // Selecting a variant changes which record is current, so the fields, map and goods list are
      // all read again, followed by the box parameters.
      view->RefreshAll();
      view->ShowSelectedBoxParams();
    };
    variants_.push_back(button);
  }
  for (size_t i = 0; i < variants_.size(); ++i) {
    UIEditorLevelVarient* b = variants_[i].GetAlive();
    if (!b) continue;
    // Uses <= because v variants and the add button occupy positions 0 to v.
    const bool shown = static_cast<int>(i) <= v;
    b->gameObject()->SetActive(shown);
    b->index = static_cast<int>(i) - 1;
    if (engine::RichText* t = b->varient_txt()) t->SetText(i == 0 ? "+" : std::to_string(i - 1));
  }
}

// Run after RefreshVariants, since it relies on the active state and index set there. Hidden
// buttons lose their mark even if their index matches.
void UILevelEditorView::RefreshVariantSelection() {
  const int selected = MapEditorMgr::Instance().SelectedVariantIndex();
  for (auto& ref : variants_)
    if (UIEditorLevelVarient* b = ref.GetAlive())
      if (engine::GameObject* s = b->select_go()) s->SetActive(b->gameObject()->activeSelf() && b->index == selected);
}

// With no box selected the widget is given no type and no values. Otherwise it gets the box's type
// and its current parameters; the serial is needed only by ApplyBoxParams.
void UILevelEditorView::ShowSelectedBoxParams() {
  UIEditorBoxParamWidget* w = widget();
  if (!w) return;
  MapEditorMgr& m = MapEditorMgr::Instance();
  BoxPlacement* sel = m.SelectedBox();
  if (!sel) {
    w->Show(std::nullopt, nullptr);
    return;
  }
  std::vector<int> params;
  int serial = 0;
  m.GetBoxParams(sel, params, serial);
  w->Show(sel->Type, &params);
}

void UILevelEditorView::ApplyBoxParams() {
  MapEditorMgr& m = MapEditorMgr::Instance();
  LevelData* l = m.GetCurrentLevel();
  BoxPlacement* sel = m.SelectedBox();
  UIEditorBoxParamWidget* w = widget();
  if (l && sel && w) {
    std::vector<int> params;
    int serial = 0;
    // Called here for the serial, which identifies the box's override. The new values come from
    // the widget, not from params.
    m.GetBoxParams(sel, params, serial);
    auto found = std::find_if(l->BoxParamOverrides.begin(), l->BoxParamOverrides.end(),
                              [&](const levels::BoxParamOverride& o) { return o.BoxSerial == serial; });
    // An existing override is replaced as a whole, so each serial keeps a single row. For a box
    // with serial 7, the first edit appends {7, values} and later edits rewrite that row.
    if (found != l->BoxParamOverrides.end()) {
      std::vector<int> values;
      w->ReadValues(&values);
      found->Params.assign(values.begin(), values.end());
      m.RefreshBox(serial);
    } else if (serial > 0) {
      std::vector<int> values;
      w->ReadValues(&values);
      l->BoxParamOverrides.push_back({serial, std::vector<int32_t>(values.begin(), values.end())});
      m.RefreshBox(serial);
    }
  }
  m.SaveCurrentLevel();
}

// The text is set even when hiding, so passing an empty string clears the old message.
void UILevelEditorView::ShowInfo(bool visible, const std::string& text) {
  if (engine::GameObject* info = editor_info_rect()) info->SetActive(visible);
  if (engine::RichText* t = editor_info_txt()) t->SetText(text);
}

bool UILevelEditorView::RunGuarded(const std::function<void()>& action) { return EditorGuard::Run(action); }

// Without a current level the editor stays open. Otherwise the trial works from a full copy of the
// record, so it does not depend on what closing the editor does to the manager.
void UILevelEditorView::TryLevel() {
  MapEditorMgr& m = MapEditorMgr::Instance();
  LevelData* current = m.GetCurrentLevel();
  if (!current) return;
  // The record and its own variant index, both taken before the close resets the selection.
  const LevelData record = *current;
  const int variant = m.SelectedVariantIndex();
  UIMgr::Instance().CloseView(ViewIds::LevelEditor);
  UIMgr::Instance().OpenView<UIViews::Game>();
  Port<LevelEntryPort>::Get().EnterTryLevel(record, variant, false);
}

// ---- controller ------------------------------------------------------------------------------

void LevelEditorViewController::OnVisibleChanged(bool visible) {
  // Has to list each event registered below, because hiding the view unregisters exactly these
  // ids. One left out would keep its handler after the view is hidden.
  constexpr GameEventId kEvents[] = {GameEventIds::OnSaveMapSuccess, GameEventIds::OnMapEditorSelectBox,
                                     GameEventIds::OnEditorSelectEntity};
  if (!visible) {
    for (GameEventId id : kEvents) ZEventSystem::Unregister(id, this);
    return;
  }
  ZEventSystem::Register(GameEventIds::OnSaveMapSuccess, this, ZeventHandler(this, [this](const engine::Args&) {
                           if (UILevelEditorView* v = view()) v->OnMapSaved();
                         }));
  // A box picked on the map reaches the parameter panel this way; the selection itself is read
  // from MapEditorMgr, not from the event.
  ZEventSystem::Register(GameEventIds::OnMapEditorSelectBox, this, ZeventHandler(this, [this](const engine::Args&) {
                           if (UILevelEditorView* v = view()) v->ShowSelectedBoxParams();
                         }));
  // Registered through the typed helper but removed by id with the others. The view may be absent
  // when an event arrives, so each handler checks it.
  GameEvents::On<GameEvents::OnEditorSelectEntity>(this, [this](const GameEvents::OnEditorSelectEntity& e) {
    if (UILevelEditorView* v = view()) v->ToggleGoodsEntry(e.entityName);
  });
}

// The component names are the keys for these types, while the controller is registered under the
// view id that TryLevel and the map button pass to CloseView.
void RegisterLevelEditorViews(ComponentRegistry& registry) {
  registry.Register<UILevelEditorView>("UILevelEditorView");
  registry.Register<UILevelEditorEntityNode>("UILevelEditorEntityNode");
  registry.Register<UiLevelEditorEntityAddNode>("UiLevelEditorEntityAddNode");
  registry.Register<UIEditorLevelVarient>("UIEditorLevelVarient");
  ViewRegistry::Register<LevelEditorViewController>(ViewIds::LevelEditor);
}
