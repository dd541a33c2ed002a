/*
 * Builds and drives the entity-adjustment screen. OnInit creates the tabs, rows, preview textures
 * and control handlers; OnOpen hands the textures to AdjustEntityMgr and refreshes the display,
 * and OnClose disposes of the manager. The rotation, scale and hidden-goods values live in the
 * manager: a control's handler writes there first, then a refresh reads the values back into both
 * field and slider. Tab changes, deletions, searches and row clicks lead to Select, which tells
 * the manager which entity to show. Handlers hold a Ref to the view and test GetAlive() before
 * using it.
 */
#include "src/tools/UIAdjustEntityView.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnCaptureEntityOver.h"
#include "src/core/ids/view/AdjustEntity.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_ADJUST_ENTITY_NODE.h"
#include "src/core/res/names/PrefabName/UI_ADJUST_ENTITY_TAB_NODE.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/EntityCatalog.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/tools/AdjustEntityMgr.h"
#include "src/tools/ToolsMode.h"

namespace {

const char* const kAxes[] = {"x", "y", "z"};

// Assigns the click handler instead of adding one, so a second call for the same object replaces
// the first. A null object is skipped, which lets callers pass a lookup that found nothing.
void OnTap(engine::GameObject* go, std::function<void()> action) {
  if (go) ZEventListener::Get(go)->OnClick = std::move(action);
}

// A number typed into a field: blanks around it allowed; anything else counts as 0.
float ReadNumber(const std::string& text) {
  size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
  // Empty or all-blank text has no first character to point at, so it must leave before the
  // pointers are computed from npos.
  if (b == std::string::npos) return 0.f;
  const char* first = text.data() + b;
  const char* last = text.data() + e + 1;
  // std::from_chars accepts a minus sign but not a plus, so one leading plus is stepped over:
  // "+1.5" reads as 1.5.
  if (*first == '+') ++first;
  float v = 0.f;
  auto [ptr, ec] = std::from_chars(first, last, v);
  // The number must use up the whole trimmed text: "12abc" stops at the "a" and gives 0.
  // Out-of-range text such as "1e99" fails through ec, and the finite check is needed because
  // from_chars also reads "inf" and "nan".
  if (ec != std::errc() || ptr != last || !std::isfinite(v)) return 0.f;
  return v;
}

std::string F2(float v) {
  std::string s = fmt::format("{:.2f}", v);
  // A small negative such as -0.004 rounds to "-0.00"; the sign is dropped so that the field shows
  // a plain zero.
  return s == "-0.00" ? "0.00" : s;
}

// Writes without notifying because the controls' own handlers end up here; a notifying write would
// send the value to the manager again from inside its handler. The two values are separate since a
// slider runs from 0 to 1 while its field shows the real unit.
void Show(engine::InputField* in, engine::Slider* slider, float fieldValue, float sliderValue) {
  if (in) in->SetTextWithoutNotify(F2(fieldValue));
  if (slider) slider->SetValueWithoutNotify(sliderValue);
}

// Compares with the object's current state first, so repeated refreshes don't call SetActive again
// for an unchanged mark.
void SetMark(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

AdjustEntityMgr& Mgr() { return AdjustEntityMgr::Instance(); }

}  // namespace

const char* AdjustEntityFilterLabel(AdjustEntityFilter filter) {
  switch (filter) {
    case AdjustEntityFilter::All:
      return "全部";
    case AdjustEntityFilter::NotModified:
      return "未修改";
    case AdjustEntityFilter::Modified:
      return "已修改";
    case AdjustEntityFilter::Deleted:
      return "已删除";
  }
  return "";
}

// ---- rows and tabs -----------------------------------------------------------------------------

void UIAdjustEntityNode::Init(const std::string& entityName) {
  // The child getters go through binder_, so its root has to be set before the first of them is
  // used.
  binder_.SetRoot(gameObject());
  name_ = entityName;
  if (engine::RichText* t = entity_name_txt()) t->SetText(entityName);
  // The flags start from the marks' state in the template. The setters return early when the flag
  // already matches, so a mark that starts active with a false flag could not be switched off by
  // SetSelected(false).
  selected_ = select_go() && select_go()->activeSelf();
  modified_ = modified_go() && modified_go()->activeSelf();
}

void UIAdjustEntityNode::SetSelected(bool on) {
  if (on == selected_) return;
  selected_ = on;
  SetMark(select_go(), on);
}

void UIAdjustEntityNode::SetModified(bool on) {
  if (on == modified_) return;
  modified_ = on;
  SetMark(modified_go(), on);
}

void UIAdjustEntityTabNode::Init(AdjustEntityFilter filter) {
  binder_.SetRoot(gameObject());
  filter_ = filter;
  if (engine::RichText* t = desc_txt()) t->SetText(AdjustEntityFilterLabel(filter));
}

// A tab keeps no flag of its own; SetMark compares with the object itself.
void UIAdjustEntityTabNode::SetSelected(bool on) { SetMark(select_go(), on); }

// ---- binder ------------------------------------------------------------------------------------

engine::InputField* UIAdjustEntityViewBinder::rotate_input(int axis) {
  // An axis outside 0 to 2 would read past kAxes. The null returned instead is skipped by Show and
  // by the binding lambdas.
  if (axis < 0 || axis > 2) return nullptr;
  const std::string a = kAxes[axis];
  return Bind<engine::InputField>("func_rect/rotate_rect/rotate_" + a + "_rect/rotate_" + a + "_input");
}

engine::Slider* UIAdjustEntityViewBinder::rotate_slider(int axis) {
  if (axis < 0 || axis > 2) return nullptr;
  const std::string a = kAxes[axis];
  return Bind<engine::Slider>("func_rect/rotate_rect/rotate_" + a + "_rect/rotate_" + a + "_slider");
}

engine::InputField* UIAdjustEntityViewBinder::hide_pos_input(int axis) {
  // The hidden-goods offset has just x and y, so index 2 is refused here even though kAxes has a
  // name for it.
  if (axis < 0 || axis > 1) return nullptr;
  const std::string a = kAxes[axis];
  return Bind<engine::InputField>("func_rect/hide_adjust_rect/hide_pos_rect/hide_pos_" + a + "_rect/hide_pos_" + a + "_input");
}

engine::Slider* UIAdjustEntityViewBinder::hide_pos_slider(int axis) {
  if (axis < 0 || axis > 1) return nullptr;
  const std::string a = kAxes[axis];
  return Bind<engine::Slider>("func_rect/hide_adjust_rect/hide_pos_rect/hide_pos_" + a + "_rect/hide_pos_" + a + "_slider");
}

// ---- view --------------------------------------------------------------------------------------

void UIAdjustEntityView::OnInit() {
  // Without a resource manager no tabs or rows are made, but the layout, textures and controls
  // below are still set up.
  ResMgr* res = ResMgr::InstanceIfAlive();
  engine::Ref<UIAdjustEntityView> self(this);
  // Tabs.
  if (auto tpl = res && tabs_rect() ? res->GetPrefab(PrefabNames::UI_ADJUST_ENTITY_TAB_NODE) : nullptr) {
    for (AdjustEntityFilter f :
         {AdjustEntityFilter::All, AdjustEntityFilter::NotModified, AdjustEntityFilter::Modified, AdjustEntityFilter::Deleted}) {
      engine::GameObject* go = tpl->Instantiate(tabs_rect()->gameObject());
      auto* tab = go ? go->GetComponent<UIAdjustEntityTabNode>() : nullptr;
      if (!tab) break;
      tab->Init(f);
      if (auto* r = go->GetComponent<engine::RectTransform>()) {
        const float w = r->sizeDelta().x;
        // tabs_ does not hold this tab yet, so its size is the tab's index. For a width of 100 the
        // four x positions are 54, 160, 266 and 372: a margin of 4, half a width, then steps of
        // 106.
        r->SetAnchoredPosition({4.f + w / 2.f + static_cast<float>(tabs_.size()) * (w + 6.f), 0.f});
      }
      OnTap(go, [self, f] {
        if (UIAdjustEntityView* v = self.GetAlive()) v->SetFilter(f);
      });
      tabs_.emplace_back(tab);
    }
  }
  // Rows, one per entity template, by name.
  auto rowTpl = res ? res->GetPrefab(PrefabNames::UI_ADJUST_ENTITY_NODE) : nullptr;
  if (rowTpl) {
    // The row size comes from the template's JSON. If the entry is absent or is not a pair of
    // numbers, rowSize_ keeps its default.
    const nlohmann::json size = rowTpl->document().value(nlohmann::json::json_pointer("/root/rect/sizeDelta"), nlohmann::json());
    if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number())
      rowSize_ = {size[0].get<float>(), size[1].get<float>()};
  }
  std::vector<std::string> names;
  if (res)
    for (const auto& info : res->AllEntityPrefabs) names.push_back(info.Name);
  // This order is the order of rows_, and therefore also decides which row is selected first and
  // which of several search matches wins.
  std::sort(names.begin(), names.end());
  engine::ScrollRect* sr = entities_sr();
  if (sr) {
    sr->horizontal = false;
    sr->content = engine::Ref<engine::RectTransform>(entities_rect());
    sr->viewport = engine::Ref<engine::RectTransform>(entities_viewport());
  }
  for (const std::string& name : names) {
    engine::GameObject* go = rowTpl && entities_rect() ? rowTpl->Instantiate(entities_rect()->gameObject()) : nullptr;
    auto* row = go ? go->GetComponent<UIAdjustEntityNode>() : nullptr;
    if (!row) break;
    row->Init(name);
    engine::Ref<UIAdjustEntityNode> rowRef(row);
    ZEventListener* listener = ZEventListener::Get(go);
    // The handler keeps a Ref to the row instead of the raw pointer; for a dead row GetAlive()
    // passes null, which Select ignores.
    listener->OnClick = [self, rowRef] {
      if (UIAdjustEntityView* v = self.GetAlive()) v->Select(rowRef.GetAlive());
    };
    // The row has its own listener, so drags that begin on it are passed on to the scroll rect to
    // keep the list scrollable. The delete button gets the same below for the same reason.
    if (sr) GameUtil::ForwardDragToScroll(listener, sr);
    OnTap(row->delete_btn(), [self, rowRef] {
      if (UIAdjustEntityView* v = self.GetAlive()) v->ToggleDeleted(rowRef.GetAlive());
    });
    if (sr && row->delete_btn()) GameUtil::ForwardDragToScroll(ZEventListener::Get(row->delete_btn()), sr);
    rows_.push_back(rowRef);
  }
  LayOut();
  // One texture per preview: the box view and the single entity. They are created here and reused
  // on each opening, when OnOpen passes them to the manager.
  boxTexture_ = engine::RenderTexture::Create(kTextureSize, kTextureSize, 24);
  singleTexture_ = engine::RenderTexture::Create(kTextureSize, kTextureSize, 24);
  if (engine::RawImage* raw = monitor_raw()) raw->SetTexture(boxTexture_);
  if (engine::RawImage* raw = single_monitor_raw()) raw->SetTexture(singleTexture_);
  BindControls();
}

// Gives the list a column of full height and puts two square previews of side a, with the controls
// under them, in the remaining width. On 1080 x 1920 with a list 480 wide, a = 1080 - 480 - 10 =
// 590, the preview block is 600 x 1195, and the controls get the remaining 600 x 725.
void UIAdjustEntityView::LayOut() {
  const glm::vec2 size = rect() ? rect()->size() : glm::vec2(1080.f, 1920.f);
  const float W = size.x, H = size.y;
  engine::RectTransform* list = entities_sr_rect();
  // The list keeps the width its template gives it; 480 stands in when the rect is not found.
  const float L = list ? list->sizeDelta().x : 480.f;
  if (list) list->SetSizeDelta({L, H});
  // A view narrower than the list plus the margin would give a negative side, so it stops at 0.
  const float a = std::max(0.f, W - L - 10.f);
  if (engine::RectTransform* m = monitor_rect()) m->SetSizeDelta({W - L, 2.f * a + 15.f});
  auto place = [a](engine::Graphic* g, glm::vec2 at) {
    if (auto* r = g ? g->gameObject()->GetComponent<engine::RectTransform>() : nullptr) {
      r->SetAnchoredPosition(at);
      r->SetSizeDelta({a, a});
    }
  };
  place(monitor_raw(), {0.f, -5.f});
  // The 15 in the block height is three gaps of 5: above, between and below the previews. With a =
  // 590 the first sits at -5 and this one at -600, which is 5 past the first one's end at -595.
  place(single_monitor_raw(), {0.f, -10.f - a});
  if (engine::RectTransform* f = func_rect()) {
    f->SetSizeDelta({W - L, std::max(0.f, H - (2.f * a + 15.f))});
    f->SetAnchoredPosition({0.f, -(2.f * a + 15.f)});
  }
}

void UIAdjustEntityView::BindControls() {
  engine::Ref<UIAdjustEntityView> self(this);
  // Wraps an action with the click sound and the check that the view is still alive. Actions that
  // ignore their view argument are skipped too once the view is gone.
  auto button = [self](engine::GameObject* go, std::function<void(UIAdjustEntityView&)> action) {
    OnTap(go, [self, action] {
      GameUtil::PlayButtonClick();
      if (UIAdjustEntityView* v = self.GetAlive()) action(*v);
    });
  };
  button(Button("adjust_btn"), [](UIAdjustEntityView& v) {
    // The manager works out the new values itself, so the controls have to be read again
    // afterwards; the same goes for Reset below.
    Mgr().AutoAlign();
    v.RefreshRotationAndScale();
  });
  button(Button("capture_btn"), [](UIAdjustEntityView&) { Mgr().Capture(); });
  button(Button("reset_btn"), [](UIAdjustEntityView& v) {
    Mgr().Reset();
    v.RefreshRotationAndScale();
  });
  button(Button("save_btn"), [](UIAdjustEntityView& v) {
    Mgr().Save();
    // A row's mark depends on whether the manager has data for its entity, which saving can
    // change. Just the marks are updated here; the rows are filtered again at the next
    // RefreshList.
    v.RefreshModifiedMarks();
  });
  button(Button("save_default_btn"), [](UIAdjustEntityView&) { Mgr().SaveDefault(); });
  button(Button("close_btn"), [](UIAdjustEntityView&) {
    UIMgr::Instance().CloseView(ViewIds::AdjustEntity);
    SceneSwitcher::SwitchScene(SceneId::Main, {});
  });
  button(HideButton("enable_hide_adjust_btn"), [](UIAdjustEntityView& v) {
    AdjustEntityMgr& m = Mgr();
    // Works as a toggle. Switching off also sets both offsets and the scale to 0, so switching on
    // again does not bring the earlier values back.
    if (m.HasHideAdjust()) {
      m.SetHideX(0.f);
      m.SetHideY(0.f);
      m.SetHideScale(0.f);
      m.SetHasHideAdjust(false);
    } else {
      m.SetHasHideAdjust(true);
    }
    v.RefreshHide();
  });
  button(HideButton("disable_hide_btn"), [](UIAdjustEntityView& v) {
    Mgr().SetExcluded(!Mgr().Excluded());
    v.RefreshHide();
  });
  button(HideButton("view_hide_btn"), [](UIAdjustEntityView& v) {
    Mgr().SetHideSymbolShown(!Mgr().HideSymbolShown());
    v.RefreshHide();
  });
  button(HideButton("save_adjust_hide_btn_rect/save_adjust_hide_btn"), [](UIAdjustEntityView&) { Mgr().SaveHide(); });
  button(HideButton("reset_adjust_hide_btn_rect/reset_adjust_hide_btn"), [](UIAdjustEntityView& v) {
    Mgr().ResetHide();
    v.RefreshHide();
  });

  // Sliders and fields: each change goes to the manager and its display is written back.
  auto slider = [self](engine::Slider* s, std::function<void(float)> set, bool hide) {
    if (!s) return;
    // All sliders share the range 0 to 1. Each set function converts to the value's own range, and
    // the refresh methods convert back.
    s->SetRange(0.f, 1.f);
    s->onValueChanged.Add([self, set, hide](float v) {
      set(v);
      // The hide flag picks the refresh for the group this control belongs to. Reading back from
      // the manager keeps the slider and the field of one value in step.
      if (UIAdjustEntityView* view = self.GetAlive()) hide ? view->RefreshHide() : view->RefreshRotationAndScale();
    });
  };
  auto field = [self](engine::InputField* in, std::function<void(float)> set, bool hide) {
    if (!in) return;
    // Number fields act when editing ends, not on each keystroke; otherwise a half-typed "-" would
    // be read as 0 and written over the text.
    in->onEndEdit.Add([self, set, hide](const std::string& text) {
      set(ReadNumber(text));
      if (UIAdjustEntityView* view = self.GetAlive()) hide ? view->RefreshHide() : view->RefreshRotationAndScale();
    });
  };
  for (int axis = 0; axis < 3; ++axis) {
    // The slider gives a fraction of a full turn, so 0.25 sets 90 degrees, while the field takes
    // degrees directly. A typed 400 is clamped to 360.
    slider(
        rotate_slider(axis), [axis](float v) { Mgr().SetRotation(axis, std::clamp(v, 0.f, 1.f) * 360.f); }, false);
    field(
        rotate_input(axis), [axis](float v) { Mgr().SetRotation(axis, std::clamp(v, 0.f, 360.f)); }, false);
  }
  slider(
      scale_slider(), [](float v) { Mgr().SetScale(v); }, false);
  field(
      scale_input(), [](float v) { Mgr().SetScale(std::clamp(v, 0.f, 1.f)); }, false);
  for (int axis = 0; axis < 2; ++axis) {
    auto setOffset = [axis](float v) { axis == 0 ? Mgr().SetHideX(v) : Mgr().SetHideY(v); };
    // The slider's 0 to 1 is stretched to an offset from -1 to 1: position 0.75 gives 0.5, and
    // RefreshHide turns 0.5 back into 0.75. The hidden-goods scale below uses the same mapping.
    slider(
        hide_pos_slider(axis), [setOffset](float v) { setOffset(2.f * v - 1.f); }, true);
    field(
        hide_pos_input(axis), [setOffset](float v) { setOffset(std::clamp(v, -1.f, 1.f)); }, true);
  }
  slider(
      hide_scale_slider(), [](float v) { Mgr().SetHideScale(2.f * v - 1.f); }, true);
  field(
      hide_scale_input(), [](float v) { Mgr().SetHideScale(std::clamp(v, -1.f, 1.f)); }, true);

  // Each field shows its value in the text child named like it.
  std::vector<engine::InputField*> fields{scale_input(), hide_pos_input(0), hide_pos_input(1), hide_scale_input()};
  for (int axis = 0; axis < 3; ++axis) fields.push_back(rotate_input(axis));
  fields.push_back(search_input());
  for (engine::InputField* in : fields) {
    if (!in) continue;
    // The child's name is built from the field's own: an input called scale_x_input looks for
    // scale_x_input_value_txt. Without such a child the field keeps the text component it has.
    if (engine::Transform* t = in->transform().Find(in->gameObject()->name + "_value_txt"))
      if (auto* g = t->gameObject()->GetComponent<engine::RichText>()) in->textComponent = engine::Ref<engine::TextGraphic>(g);
  }
  // Sliders: the fill and the handle of the template.
  std::vector<engine::Slider*> sliders{scale_slider(), hide_pos_slider(0), hide_pos_slider(1), hide_scale_slider()};
  for (int axis = 0; axis < 3; ++axis) sliders.push_back(rotate_slider(axis));
  for (engine::Slider* s : sliders) {
    if (!s) continue;
    if (engine::Transform* t = s->transform().Find("fill"))
      s->fillRect = engine::Ref<engine::RectTransform>(t->gameObject()->GetComponent<engine::RectTransform>());
    if (engine::Transform* t = s->transform().Find("handle"))
      s->handleRect = engine::Ref<engine::RectTransform>(t->gameObject()->GetComponent<engine::RectTransform>());
  }

  if (engine::InputField* in = search_input())
    if (engine::Transform* t = in->transform().Find("search_hint_txt"))
      if (auto* g = t->gameObject()->GetComponent<engine::RichText>()) in->placeholder = engine::Ref<engine::TextGraphic>(g);
  // Search runs on each change of the text, unlike the number fields. OnOpen therefore clears the
  // field without notifying, so that opening the screen does not start a search.
  if (engine::InputField* in = search_input())
    in->onValueChanged.Add([self](const std::string& text) {
      if (UIAdjustEntityView* v = self.GetAlive()) v->Search(text);
    });

  // Dragging the single preview turns the entity.
  if (engine::RawImage* raw = single_monitor_raw()) {
    ZEventListener* l = ZEventListener::Get(raw->gameObject());
    l->OnStartDrag = [self](engine::PointerEventData& e) {
      // Starts from where the pointer went down, so movement made before the drag was recognised
      // counts towards the first turn.
      if (UIAdjustEntityView* v = self.GetAlive()) v->lastDrag_ = e.pressPosition;
    };
    l->OnDraging = [self](engine::PointerEventData& e) {
      // The key is read again at each drag event, so pressing or releasing it in mid-drag changes
      // the axis from the next event on.
      const bool alt = engine::Engine::Current().Service<engine::Input>().GetKey(engine::KeyCode::LeftAlt);
      if (UIAdjustEntityView* v = self.GetAlive()) v->DragSingle(e.position, alt);
    };
    l->OnStopDrag = [](engine::PointerEventData&) {};
  }
}

void UIAdjustEntityView::OnOpen() {
  // Has to come first: when it returns true the view has been told to close, and the manager must
  // not be set up for it.
  if (ToolsMode::CloseOutsideDeveloperMode(ViewIds::AdjustEntity)) return;
  ZEventSystem::Register(GameEventIds::OnCaptureEntityOver, this, ZeventHandler(this, [](const engine::Args&) {}));
  // The refreshes below read the manager, so it is initialised before them.
  Mgr().Init(boxTexture_, singleTexture_);
  RefreshModifiedMarks();
  if (engine::InputField* in = search_input()) in->SetTextWithoutNotify("");
  filter_ = AdjustEntityFilter::All;
  RefreshTabs();
  // Also selects the first visible row, so an entity is on display as soon as the screen opens.
  RefreshList();
  // Select has already done this when a row is visible; the call matters when the list is empty.
  RefreshHide();
}

void UIAdjustEntityView::OnClose() {
  ZEventSystem::Unregister(GameEventIds::OnCaptureEntityOver, this);
  // The view can close without a manager ever having been made, as when OnOpen is refused, so this
  // asks for an existing one instead of creating it just to dispose of it.
  if (AdjustEntityMgr* m = AdjustEntityMgr::InstanceIfMade()) m->Dispose();
}

void UIAdjustEntityView::SetFilter(AdjustEntityFilter filter) {
  filter_ = filter;
  RefreshTabs();
  RefreshList();
}

void UIAdjustEntityView::RefreshTabs() {
  for (auto& ref : tabs_)
    if (UIAdjustEntityTabNode* t = ref.GetAlive()) t->SetSelected(t->Filter() == filter_);
}

// Deletion takes precedence: a deleted entity shows under the Deleted tab alone, even if it has
// adjustment data. The rest are split by whether the manager's FindData finds a record for the
// name.
bool UIAdjustEntityView::Visible(const UIAdjustEntityNode& row, const std::vector<std::string>& deleted) const {
  const bool isDeleted = std::find(deleted.begin(), deleted.end(), row.EntityName()) != deleted.end();
  switch (filter_) {
    case AdjustEntityFilter::All:
      return !isDeleted;
    case AdjustEntityFilter::NotModified:
      return !isDeleted && !Mgr().FindData(row.EntityName());
    case AdjustEntityFilter::Modified:
      return !isDeleted && Mgr().FindData(row.EntityName());
    case AdjustEntityFilter::Deleted:
      return isDeleted;
  }
  return false;
}

void UIAdjustEntityView::RefreshList() {
  const std::vector<std::string>& deleted = levels::EntityCatalog::GetDeletedEntities();
  // Counts shown rows, not positions in rows_, so hidden rows leave no gaps. With a row height of
  // 70 the third visible row sits at -140, and three visible rows make the content 210 high.
  int k = 0;
  UIAdjustEntityNode* first = nullptr;
  for (auto& ref : rows_) {
    UIAdjustEntityNode* row = ref.GetAlive();
    if (!row) continue;
    const bool shown = Visible(*row, deleted);
    row->gameObject()->SetActive(shown);
    if (!shown) continue;
    // The label follows the filter, just as ToggleDeleted does: the same button restores under the
    // Deleted tab and deletes under the others.
    if (engine::RichText* t = row->delete_txt()) t->SetText(filter_ == AdjustEntityFilter::Deleted ? "恢复" : "删除");
    if (engine::RectTransform* r = row->rect()) r->SetAnchoredPosition({0.f, -rowSize_.y * static_cast<float>(k)});
    if (!first) first = row;
    ++k;
  }
  if (engine::RectTransform* content = entities_rect()) {
    content->SetSizeDelta({content->sizeDelta().x, rowSize_.y * static_cast<float>(k)});
    // Returns to the top, since the old scroll position may lie beyond the end of a shorter list.
    content->SetAnchoredPosition({content->anchoredPosition().x, 0.f});
  }
  // Each rebuild moves the selection to the first visible row, also after a deletion. If nothing
  // is visible, the earlier selection and the entity in the previews stay.
  if (first) Select(first);
}

void UIAdjustEntityView::RefreshModifiedMarks() {
  for (auto& ref : rows_)
    if (UIAdjustEntityNode* row = ref.GetAlive()) row->SetModified(Mgr().FindData(row->EntityName()) != nullptr);
}

void UIAdjustEntityView::Select(UIAdjustEntityNode* row) {
  if (!row) return;
  // Walks all rows, so the previous mark is cleared without having to remember which row had it,
  // and at most one row stays selected.
  for (auto& ref : rows_)
    if (UIAdjustEntityNode* r = ref.GetAlive()) r->SetSelected(r == row);
  // Comes before the refreshes because they show the manager's values for its current entity.
  Mgr().ShowEntity(row->EntityName());
  RefreshRotationAndScale();
  RefreshHide();
}

void UIAdjustEntityView::Search(const std::string& text) {
  UIAdjustEntityNode* found = nullptr;
  // The first pass wants the exact name and the second accepts a part of it, so "box" picks a row
  // named "box" even if "a_box" stands before it. Hidden rows are skipped, which keeps the search
  // inside the current tab. Empty text is part of any name, so it picks the first visible row.
  for (int pass = 0; pass < 2 && !found; ++pass)
    for (auto& ref : rows_) {
      UIAdjustEntityNode* row = ref.GetAlive();
      if (!row || !row->gameObject()->activeSelf()) continue;
      const bool match = pass == 0 ? row->EntityName() == text : row->EntityName().find(text) != std::string::npos;
      if (match) {
        found = row;
        break;
      }
    }
  if (!found) return;
  engine::RectTransform* content = entities_rect();
  engine::RectTransform* viewport = entities_viewport();
  if (content && found->rect()) {
    const float contentH = content->sizeDelta().y;
    const float viewH = viewport ? viewport->size().y : 0.f;
    // Rows lie at negative y while the content scrolls by positive y, hence the minus. With
    // content 2100 and viewport 1000 high, a row at -700 scrolls to 700, and one at -1400 stops at
    // 1100. The inner max keeps the upper bound from falling below 0 for a short list, which
    // std::clamp does not allow.
    const float y = std::clamp(-found->rect()->anchoredPosition().y, 0.f, std::max(0.f, contentH - viewH));
    content->SetAnchoredPosition({content->anchoredPosition().x, y});
  }
  Select(found);
}

void UIAdjustEntityView::ToggleDeleted(UIAdjustEntityNode* row) {
  if (!row) return;
  // The current tab decides the direction without asking the catalog, relying on RefreshList
  // having shown deleted rows under Deleted and no others there. The rebuild that follows takes
  // the row out of the tab.
  if (filter_ == AdjustEntityFilter::Deleted) levels::EntityCatalog::RemoveDeletedEntity(row->EntityName());
  else levels::EntityCatalog::AddDeletedEntity(row->EntityName());
  RefreshList();
}

void UIAdjustEntityView::RefreshRotationAndScale() {
  AdjustEntityMgr& m = Mgr();
  // The field shows degrees and the slider a fraction of 360, so 90 degrees puts the slider at
  // 0.25. Scale needs no conversion, as both run from 0 to 1.
  for (int axis = 0; axis < 3; ++axis) Show(rotate_input(axis), rotate_slider(axis), m.Rotation(axis), m.Rotation(axis) / 360.f);
  Show(scale_input(), scale_slider(), m.Scale(), m.Scale());
}

void UIAdjustEntityView::RefreshHide() {
  AdjustEntityMgr& m = Mgr();
  Show(hide_pos_input(0), hide_pos_slider(0), m.HideX(), (m.HideX() + 1.f) / 2.f);
  Show(hide_pos_input(1), hide_pos_slider(1), m.HideY(), (m.HideY() + 1.f) / 2.f);
  Show(hide_scale_input(), hide_scale_slider(), m.HideScale(), (m.HideScale() + 1.f) / 2.f);
  SetMark(enable_hide_adjust_flag_go(), m.HasHideAdjust());
  // The block object is active exactly while the hidden-goods adjustment is off, the opposite of
  // the flag above.
  SetMark(hide_adjust_block_go(), !m.HasHideAdjust());
  SetMark(disable_hide_flag_go(), m.Excluded());
  SetMark(view_hide_flag_go(), m.HideSymbolShown());
}

// Uses the pointer's movement since the last event directly as angles. Going from (100, 200) to
// (110, 195) gives dx = 10 and dy = -5: a turn of -10 about y, then -5 about x. With aboutZ set,
// dx alone counts and turns about z by 10.
void UIAdjustEntityView::DragSingle(glm::vec2 position, bool aboutZ) {
  const float dx = position.x - lastDrag_.x;
  const float dy = position.y - lastDrag_.y;
  AdjustEntityMgr& m = Mgr();
  glm::vec3 euler;
  if (aboutZ) {
    euler = m.RotateSingle({0.f, 0.f, dx});
  } else {
    m.RotateSingle({0.f, -dx, 0.f});
    euler = m.RotateSingle({dy, 0.f, 0.f});
  }
  // Stores the angles returned by the last turn as the entity's rotation, so the fields and
  // sliders refreshed next agree with the dragged preview.
  for (int axis = 0; axis < 3; ++axis) m.SetRotation(axis, euler[axis]);
  RefreshRotationAndScale();
  // Moves the starting point forward so that each event adds just its own step; otherwise the
  // whole distance from the press would be added again each time.
  lastDrag_ = position;
}

UIAdjustEntityNode* UIAdjustEntityView::Row(const std::string& entityName) const {
  for (auto& ref : rows_)
    if (UIAdjustEntityNode* r = ref.GetAlive(); r && r->EntityName() == entityName) return r;
  return nullptr;
}

// Relies on Select keeping at most one row marked; null before the first selection.
UIAdjustEntityNode* UIAdjustEntityView::SelectedRow() const {
  for (auto& ref : rows_)
    if (UIAdjustEntityNode* r = ref.GetAlive(); r && r->Selected()) return r;
  return nullptr;
}

// Reads the active state left by the last RefreshList, so the names come in list order and match
// the current tab.
std::vector<std::string> UIAdjustEntityView::VisibleNames() const {
  std::vector<std::string> names;
  for (auto& ref : rows_)
    if (UIAdjustEntityNode* r = ref.GetAlive(); r && r->gameObject()->activeSelf()) names.push_back(r->EntityName());
  return names;
}

void RegisterAdjustEntityView(ComponentRegistry& registry) {
  registry.Register<UIAdjustEntityView>("UIAdjustEntityView");
  registry.Register<UIAdjustEntityNode>("UIAdjustEntityNode");
  registry.Register<UIAdjustEntityTabNode>("UIAdjustEntityTabNode");
  ViewRegistry::Register<AdjustEntityViewController>(ViewIds::AdjustEntity);
}
