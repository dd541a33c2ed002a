/*
 * Connects the map editor's widgets to MapEditorMgr, which holds the current map, box type and
 * selection; the view reads them back instead of keeping copies. OnInit lays out the screen,
 * creates the parameter widget and the palette and wires the input. OnOpen then opens the manager,
 * gives it the screen area for the board and loads the map. Clicks and typed values go to the
 * manager, and its events return through the controller to refresh the marks, the parameters and
 * the delete button. The capture runs as a routine over several frames, during which button and
 * palette clicks are ignored.
 */
#include "src/tools/UIMapEditorView.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Strings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#include "src/core/Log.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnMapEditorBoxTypeChange.h"
#include "src/core/ids/event/OnMapEditorCameraChange.h"
#include "src/core/ids/event/OnMapEditorSelectBox.h"
#include "src/core/ids/view/MapEditor.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_BOX_PARAM_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_MAP_EDITOR_BOX_NODE.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/LevelRecords.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/tools/EditorBoxRegistry.h"
#include "src/tools/EditorGuard.h"
#include "src/tools/MapEditorMgr.h"
#include "src/tools/ToolsMode.h"

namespace {

void MapToast(const std::string& text) {
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(text, false);
}

constexpr const char* kMapButtons[] = {"pre_map_btn", "next_map_btn", "save_btn",   "close_btn",
                                       "export_btn",  "import_btn",   "capture_btn"};

}  // namespace

// ---- palette node ----------------------------------------------------------------------------

void UIMapEditorBoxNode::Bind() {
  // The root comes first because the accessors below look up their paths from it.
  binder_.SetRoot(gameObject());
  select_go();
  box_img();
  box_name_txt();
}

void UIMapEditorBoxNode::SetType(int type) {
  type_ = type;
  auto facts = EditorBoxRegistry::Facts(type);
  ResMgr* res = ResMgr::InstanceIfAlive();
  // A type without facts, or a missing resource manager, clears the picture instead of leaving the
  // one of an earlier type.
  if (engine::UIImage* img = box_img()) img->SetSprite(facts && res ? res->GetEditorSprite(facts->IconSprite) : nullptr);
  if (engine::RichText* t = box_name_txt()) t->SetText(facts ? facts->DisplayName : std::string());
}

void UIMapEditorBoxNode::SetSelected(bool selected) {
  if (engine::GameObject* s = select_go()) s->SetActive(selected);
}

// ---- view ------------------------------------------------------------------------------------

void UIMapEditorViewBinder::BindAll() {
  // The results are dropped; the calls are made for the lookup each accessor does by its path.
  bottom_rect();
  boxes_sr();
  boxes_content_rect();
  func_rect();
  map_id_input();
  map_id_desc_txt();
  for (const char* b : kMapButtons) Button(b);
  for (const char* l :
       {"pre_map_btn/pre_map_txt", "next_map_btn/next_map_txt", "save_btn/save_txt", "close_btn/close_txt",
        "export_btn/export_txt", "import_btn/import_txt", "capture_btn/capture_txt", "hide_tile_check_rect/hide_tile_desc_txt"})
    Bind<engine::RichText>(std::string(kFunc) + l);
  Bind<engine::RectTransform>("bottom_rect/func_rect/hide_tile_check_rect");
  hide_tile_check_go();
  hide_tile_check_flag_go();
  param_rect();
  view_rect();
  view_lb_rect();
  view_rt_rect();
  remove_box_root_rect();
  remove_box_btn();
}

void UIMapEditorView::OnInit() {
  BindAll();
  // CaptureTask hides the whole panel through this group's alpha, so one is added if the template
  // has none.
  if (engine::RectTransform* bottom = bottom_rect())
    panelGroup_ = engine::Ref<engine::CanvasGroup>(UIUtil::GetOrAddComponent<engine::CanvasGroup>(bottom->gameObject()));
  if (engine::InputField* in = map_id_input())
    if (engine::RichText* t = map_id_value_txt()) in->textComponent = engine::Ref<engine::TextGraphic>(t);
  ResMgr* res = ResMgr::InstanceIfAlive();
  // Without a resource manager or parameter area no widget is made and widget_ stays empty, which
  // is why each use of widget() tests for null.
  if (auto tpl = res && param_rect() ? res->GetPrefab(PrefabNames::UI_EDITOR_BOX_PARAM_WIDGET) : nullptr)
    if (engine::GameObject* go = tpl->Instantiate(param_rect()->gameObject()))
      if (auto* w = go->GetComponent<UIEditorBoxParamWidget>()) {
        // The callback holds a Ref instead of a bare this, so an edit reported after the view is
        // gone finds null and does nothing.
        engine::Ref<UIMapEditorView> self(this);
        w->Init([self] {
          if (UIMapEditorView* v = self.GetAlive()) v->OnModifyParams();
        });
        // Anchors on the parent's corners with a zero size delta make the widget fill param_rect,
        // whatever its size.
        if (auto* r = go->GetComponent<engine::RectTransform>()) {
          r->SetAnchorMin({0.f, 0.f});
          r->SetAnchorMax({1.f, 1.f});
          r->SetAnchoredPosition({0.f, 0.f});
          r->SetSizeDelta({0.f, 0.f});
        }
        widget_ = engine::Ref<UIEditorBoxParamWidget>(w);
      }
  // The panel keeps its template height; the map area takes the rest of the view.
  const glm::vec2 size = rect() ? rect()->size() : glm::vec2(1080.f, 1920.f);
  // In a 1080 x 1920 view with a panel 720 high, the map area becomes 1080 x 1200 and the panel
  // moves to y = -1200, directly below it.
  const float p = bottom_rect() ? bottom_rect()->sizeDelta().y : 0.f;
  if (engine::RectTransform* v = view_rect()) {
    v->SetAnchoredPosition({0.f, 0.f});
    v->SetSizeDelta({size.x, size.y - p});
  }
  if (engine::RectTransform* b = bottom_rect()) {
    b->SetAnchoredPosition({0.f, -(size.y - p)});
    b->SetSizeDelta({size.x, p});
  }
  for (engine::RectTransform* r : {func_rect(), param_rect()})
    if (r) r->SetSizeDelta({size.x, r->sizeDelta().y});
  if (engine::ScrollRect* sr = boxes_sr())
    if (auto* r = sr->gameObject()->GetComponent<engine::RectTransform>()) r->SetSizeDelta({size.x, r->sizeDelta().y});
  if (engine::ScrollRect* sr = boxes_sr()) {
    sr->content = engine::Ref<engine::RectTransform>(boxes_content_rect());
    sr->horizontal = false;
  }
  BuildPalette();

  engine::Ref<UIMapEditorView> self(this);
  if (engine::InputField* in = map_id_input())
    in->onEndEdit.Add([self](const std::string& text) {
      if (UIMapEditorView* v = self.GetAlive()) v->OnMapIdInput(text);
    });
  // Wraps an action in two checks made at click time: the view must still be alive and no capture
  // may be running. A null object is skipped, so lookup results can be passed in untested.
  auto on = [&](engine::GameObject* go, std::function<void(UIMapEditorView&)> action) {
    if (!go) return;
    ZEventListener::Get(go)->OnClick = [self, action] {
      if (UIMapEditorView* v = self.GetAlive())
        if (!v->Capturing()) action(*v);
    };
  };
  // On map 1 the clamp gives max(1, 0) = 1, so the button loads map 1 again. Without a current map
  // there is no id to step from and nothing happens.
  on(Button("pre_map_btn"), [](UIMapEditorView& v) {
    if (MapData* m = MapEditorMgr::Instance().CurrentMap()) v.LoadMap(std::max(1, m->Id - 1));
  });
  on(Button("next_map_btn"), [](UIMapEditorView& v) {
    if (MapData* m = MapEditorMgr::Instance().CurrentMap()) v.LoadMap(std::max(1, m->Id + 1));
  });
  on(Button("save_btn"), [](UIMapEditorView&) { MapEditorMgr::Instance().SaveMap(); });
  on(Button("close_btn"), [](UIMapEditorView& v) { v.OnClose_Click(); });
  on(remove_box_btn() ? remove_box_btn()->gameObject() : nullptr, [](UIMapEditorView&) {
    GameUtil::PlayButtonClick();
    MapEditorMgr::Instance().DeleteSelectedBox();
  });
  on(hide_tile_check_go(), [](UIMapEditorView& v) {
    MapEditorMgr& m = MapEditorMgr::Instance();
    m.SetTilesHidden(!m.TilesHidden());
    v.RefreshTileCheck();
  });
  on(Button("export_btn"), [](UIMapEditorView& v) {
    GameUtil::PlayButtonClick();
    // The success toast depends on the result of RunGuarded; on false this handler shows nothing
    // itself.
    if (v.RunGuarded(&MapEditorMgr::ExportMaps)) MapToast("导出成功");
  });
  on(Button("import_btn"), [](UIMapEditorView& v) {
    GameUtil::PlayButtonClick();
    if (v.RunGuarded(&MapEditorMgr::ImportMaps)) MapToast("导入成功");
  });
  on(Button("capture_btn"), [](UIMapEditorView& v) {
    GameUtil::PlayButtonClick();
    v.StartCapture();
  });
}

void UIMapEditorView::BuildPalette() {
  engine::RectTransform* content = boxes_content_rect();
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto tpl = res && content ? res->GetPrefab(PrefabNames::UI_MAP_EDITOR_BOX_NODE) : nullptr;
  if (!tpl) return;
  const float w = rect() ? rect()->size().x : 1080.f;
  engine::Ref<UIMapEditorView> self(this);
  // These end as the width and height of the last node made; the grid below places all nodes as if
  // they had that size.
  float a = 0.f, b = 0.f;
  std::vector<UIMapEditorBoxNode*> nodes;
  for (int t = 0; t < levels::kBoxTypeCount; ++t) {
    engine::GameObject* go = tpl->Instantiate(content->gameObject());
    auto* node = go ? go->GetComponent<UIMapEditorBoxNode>() : nullptr;
    if (!node) continue;
    node->Bind();
    node->SetType(t);
    if (auto* r = go->GetComponent<engine::RectTransform>()) a = r->sizeDelta().x, b = r->sizeDelta().y;
    ZEventListener* l = ZEventListener::Get(go);
    // The node's own listener receives the pointer, so drags are passed on to the list to keep it
    // scrollable from on top of a node.
    GameUtil::ForwardDragToScroll(l, boxes_sr());
    // The type is captured by value, so each node keeps its own t after the loop has moved on.
    l->OnClick = [self, t] {
      if (UIMapEditorView* v = self.GetAlive())
        if (!v->Capturing()) v->OnPaletteClick(t);
    };
    palette_.emplace_back(node);
    nodes.push_back(node);
  }
  // A centred grid with 5-unit gaps; at least one column however narrow the view.
  const int c = std::max(1, static_cast<int>(std::floor((w - 5.f) / (a + 5.f))));
  // Rounds up, so a part-filled row counts. With w = 1080 and nodes of 200 x 240, c is floor(1075
  // / 205) = 5; ten kinds need (10 + 4) / 5 = 2 rows, and the content is 2 * 240 + 3 * 5 = 495
  // high.
  const int r = (levels::kBoxTypeCount + c - 1) / c;
  content->SetSizeDelta({content->sizeDelta().x, b * r + (r + 1) * 5.f});
  for (size_t i = 0; i < nodes.size(); ++i) {
    // Places go by index in nodes, not by type, so a node that could not be made leaves no hole.
    // With the sizes above, columns run from x = -410 to 410 in steps of 205 and rows sit at y =
    // -5 and -250.
    const int col = static_cast<int>(i) % c, row = static_cast<int>(i) / c;
    if (auto* rt = nodes[i]->gameObject()->GetComponent<engine::RectTransform>())
      rt->SetAnchoredPosition({a / 2.f + (a + 5.f) * col - (a * c + (c - 1) * 5.f) / 2.f, -(b + 5.f) * row - 5.f});
  }
}

void UIMapEditorView::SetArgs(int mapId, ViewId returnView) {
  // Stores the arguments without loading; OnOpen reads the id, so it has to be set before then.
  // Ids below 1 become 1.
  initialMapId_ = std::max(1, mapId);
  returnView_ = returnView;
}

void UIMapEditorView::OnOpen() {
  // Leaves before the manager is opened, so nothing below runs for a view that is being closed.
  if (ToolsMode::CloseOutsideDeveloperMode(ViewIds::MapEditor)) return;
  MapEditorMgr& m = MapEditorMgr::Instance();
  m.Open(true);
  engine::Canvas* canvas = GetCanvas();
  if (canvas && view_lb_rect() && view_rt_rect()) {
    const glm::vec3 lb = GameUtil::WorldToScreenPoint(canvas, view_lb_rect());
    const glm::vec3 rt = GameUtil::WorldToScreenPoint(canvas, view_rt_rect());
    // The two marker corners become x, y, width and height: corners (0, 720) and (1080, 1920) give
    // {0, 720, 1080, 1200}. This is set before LoadMap so that the manager has the area when the
    // map arrives.
    m.SetViewRect({lb.x, lb.y, rt.x - lb.x, rt.y - lb.y});
  }
  LoadMap(initialMapId_);
  RefreshPaletteMarks();
  RefreshTileCheck();
  // Called by hand to bring the delete button in line with the selection at opening, without
  // waiting for an event; with no selection it is hidden.
  OnBoxSelected();
}

void UIMapEditorView::OnClose() {
  // The routine is stopped before the manager closes, so that it cannot resume against a closed
  // editor.
  capture_.Stop();
  // InstanceIfMade avoids creating the manager merely to close it, as when OnOpen left early.
  if (MapEditorMgr* m = MapEditorMgr::InstanceIfMade()) m->Close();
  // An alpha of 0 tells that a capture was cut short: CaptureTask sets it right after blocking
  // input and would have undone both at its end. The test must therefore come before alpha is
  // reset, or input would stay blocked.
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive())
    if (panelGroup_.GetAlive() && panelGroup_.GetAlive()->alpha == 0.f) root->UnblockInput();
  if (engine::CanvasGroup* g = panelGroup_.GetAlive()) g->alpha = 1.f;
}

void UIMapEditorView::LoadMap(int mapId) {
  MapEditorMgr& m = MapEditorMgr::Instance();
  m.LoadMap(mapId);
  // The id is read back from the manager, so the field shows the map it now holds. Writing without
  // notification keeps this from counting as a user's edit.
  if (engine::InputField* in = map_id_input()) in->SetTextWithoutNotify(std::to_string(m.GetCurrentMapId()));
  if (UIEditorBoxParamWidget* w = widget()) {
    BoxPlacement* sel = m.SelectedBox();
    w->Show(m.CurrentBoxType(), sel ? &sel->Params : nullptr);
  }
}

void UIMapEditorView::RefreshPaletteMarks() {
  const int current = MapEditorMgr::Instance().CurrentBoxType();
  for (auto& ref : palette_)
    if (UIMapEditorBoxNode* n = ref.GetAlive()) n->SetSelected(n->Type() == current);
}

void UIMapEditorView::RefreshTileCheck() {
  if (engine::GameObject* f = hide_tile_check_flag_go()) f->SetActive(MapEditorMgr::Instance().TilesHidden());
}

void UIMapEditorView::OnBoxSelected() {
  MapEditorMgr& m = MapEditorMgr::Instance();
  BoxPlacement* sel = m.SelectedBox();
  engine::RectTransform* del = remove_box_btn();
  // Losing the selection hides the button but leaves the box type and the shown parameters as they
  // are.
  if (!sel) {
    if (del) del->gameObject()->SetActive(false);
    return;
  }
  if (del) del->gameObject()->SetActive(true);
  PlaceDeleteButton();
  // Type and parameters are copied before SetBoxType, so the widget shows the box as it was
  // selected, whatever that call changes.
  const std::vector<int> params = sel->Params;
  const int type = sel->Type;
  engine::Ref<UIEditorBoxParamWidget> w = widget_;
  // The manager gets a reader instead of values: each call takes what the widget holds at that
  // moment, or an empty list once the widget is gone.
  m.SetBoxType(type, [w](std::vector<int>* list) {
    UIEditorBoxParamWidget* widget = w.GetAlive();
    return widget ? widget->ReadValues(list) : std::vector<int>{};
  });
  if (UIEditorBoxParamWidget* shown = widget()) shown->Show(type, &params);
}

void UIMapEditorView::PlaceDeleteButton() {
  engine::Canvas* canvas = GetCanvas();
  engine::RectTransform* root = remove_box_root_rect();
  engine::RectTransform* del = remove_box_btn();
  if (!canvas || !root || !del) return;
  const glm::vec3 screen = MapEditorMgr::Instance().GetSelectedBoxScreenPoint();
  glm::vec2 local;
  // If the point cannot be mapped onto the rectangle, the button keeps its last position.
  if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(root, glm::vec2(screen), canvas->worldCamera(), local))
    del->SetLocalPosition(glm::vec3(local, 0.f));
}

void UIMapEditorView::OnModifyParams() {
  MapEditorMgr& m = MapEditorMgr::Instance();
  BoxPlacement* sel = m.SelectedBox();
  if (!sel) {
    // With no box selected the edit concerns the box about to be placed, so the preview is
    // updated.
    m.ApplyPreviewParams();
    return;
  }
  // The values go straight into the placed box, which is then refreshed by its serial.
  if (UIEditorBoxParamWidget* w = widget()) w->ReadValues(&sel->Params);
  m.RefreshBox(sel->Serial);
}

void UIMapEditorView::OnPaletteClick(int type) {
  MapEditorMgr& m = MapEditorMgr::Instance();
  // The selection is dropped first; otherwise later parameter edits would go to the old box in
  // OnModifyParams instead of the preview.
  m.SelectBox(nullptr);
  engine::Ref<UIEditorBoxParamWidget> w = widget_;
  m.SetBoxType(type, [w](std::vector<int>* list) {
    UIEditorBoxParamWidget* widget = w.GetAlive();
    return widget ? widget->ReadValues(list) : std::vector<int>{};
  });
  if (UIEditorBoxParamWidget* shown = widget()) shown->Show(type, nullptr);
  RefreshPaletteMarks();
}

void UIMapEditorView::OnMapIdInput(const std::string& text) {
  // Text that is no 32-bit integer loads nothing; 0 and negative numbers load map 1.
  if (std::optional<int32_t> n = engine::strings::ParseInt32(text, engine::strings::Blanks::Trim)) LoadMap(std::max(1, *n));
}

void UIMapEditorView::OnClose_Click() {
  GameUtil::PlayButtonClick();
  // A caller that named a return view gets it back; with None the editor leaves for the main
  // scene.
  if (returnView_ != ViewIds::None) {
    UIMgr::Instance().CloseView(ViewIds::MapEditor);
    UIMgr::Instance().OpenView(returnView_, {});
  } else {
    SceneSwitcher::SwitchScene(SceneId::Main, {});
  }
}

bool UIMapEditorView::RunGuarded(const std::function<void()>& action) { return EditorGuard::Run(action); }

void UIMapEditorView::StartCapture() {
  if (Capturing()) return;
  capture_ = FrameTask::Start(CaptureTask(engine::Ref<UIMapEditorView>(this)), false);
}

engine::Routine UIMapEditorView::CaptureTask(engine::Ref<UIMapEditorView> self) {
  UIMapEditorView* v = self.GetAlive();
  if (!v) co_return;
  // Sizes are taken before the first yield, while v is known to be alive; later steps ask self
  // again.
  const float H = v->rect() ? v->rect()->size().y : 1920.f;
  const float P = v->bottom_rect() ? v->bottom_rect()->sizeDelta().y : 0.f;
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->BlockInput();
  if (engine::CanvasGroup* g = v->panelGroup_.GetAlive()) g->alpha = 0.f;
  // Gives the transparent panel one frame to take effect before pictures are taken.
  co_yield engine::NextFrame{};
  // The area is in fractions of the view: with H = 1920 and P = 720 it starts at 0.375 and is
  // 0.625 high, leaving out the panel's strip.
  co_yield MapEditorMgr::Instance().CaptureAllMaps({0.f, P / H, 1.f, (H - P) / H});
  co_yield engine::NextFrame{};
  // Unblocking and restoring alpha happen without a yield between them, so OnClose cannot find one
  // done and the other not.
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
  if (UIMapEditorView* view = self.GetAlive())
    if (engine::CanvasGroup* g = view->panelGroup_.GetAlive()) g->alpha = 1.f;
}

// ---- controller ------------------------------------------------------------------------------

void MapEditorViewController::OnParams(const Params& params) {
  if (UIMapEditorView* v = view()) v->SetArgs(params.mapId, params.returnView);
}

void MapEditorViewController::OnVisibleChanged(bool visible) {
  // The handlers hold a bare this, so they are removed as soon as the view is hidden.
  if (!visible) {
    for (GameEventId id :
         {GameEventIds::OnMapEditorBoxTypeChange, GameEventIds::OnMapEditorSelectBox, GameEventIds::OnMapEditorCameraChange})
      ZEventSystem::Unregister(id, this);
    return;
  }
  // Turns a view method into an event handler; the view is looked up at each event and the event's
  // arguments are ignored.
  auto call = [this](void (UIMapEditorView::*fn)()) {
    return ZeventHandler(this, [this, fn](const engine::Args&) {
      if (UIMapEditorView* v = view()) (v->*fn)();
    });
  };
  ZEventSystem::Register(GameEventIds::OnMapEditorBoxTypeChange, this, call(&UIMapEditorView::RefreshPaletteMarks));
  ZEventSystem::Register(GameEventIds::OnMapEditorSelectBox, this, call(&UIMapEditorView::OnBoxSelected));
  ZEventSystem::Register(GameEventIds::OnMapEditorCameraChange, this, call(&UIMapEditorView::PlaceDeleteButton));
}
