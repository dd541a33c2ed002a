/*
 * Lets the player try out a portrait and a frame and writes the choice to the store only on
 * saving. OnInit binds the template and builds both grids once; OnOpen then loads the stored ids
 * into portrait_ and frame_ and refreshes whatever depends on them. A click on a node goes through
 * SelectPortrait or SelectFrame, which updates the pending id, the marks, the save button and the
 * preview card. Leaving runs through CloseProfile, which compares the pending ids with the store
 * and may hand Save to the confirmation view as a callback. The controllers at the end pass events
 * and parameters on to the living views.
 */
#include "src/ui/main/profile/UIProfileView.h"

#include <algorithm>
#include <cmath>

#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/NewFrameCountChange.h"
#include "src/core/ids/event/OnFrameChange.h"
#include "src/core/ids/event/OnGoldPortraitChange.h"
#include "src/core/ids/event/OnNameChange.h"
#include "src/core/ids/event/OnPortraitChange.h"
#include "src/core/ids/view/Profile.h"
#include "src/core/ids/view/ProfileQuit.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_COMMON_PROFILE_SHORT.h"
#include "src/core/res/names/PrefabName/UI_PROFILE_FRAME_NODE.h"
#include "src/core/res/names/PrefabName/UI_PROFILE_PORTRAIT_NODE.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/main/profile/UICommonProfileShort.h"
#include "src/ui/widgets/BubbleParams.h"
#include "src/ui/widgets/Portraits.h"

namespace {
using PDS = PlayerDataStore;
using K = PlayerDataKey;

// The index is the numeric value of UIProfileView::Tab, here and in the two arrays below, so the
// three arrays and the enum have to keep the same order.
constexpr const char* kTabPaths[3] = {"main_rect/inner_rect/tabs_rect/tab_avatar_btn", "main_rect/inner_rect/tabs_rect/tab_frame_btn",
                                      "main_rect/inner_rect/tabs_rect/tab_badge_btn"};
constexpr const char* kTabNames[3] = {"avatar", "frame", "badge"};
constexpr const char* kPagePaths[3] = {"main_rect/inner_rect/pages_rect/avatar_page_rect", "main_rect/inner_rect/pages_rect/frame_page_rect",
                                       "main_rect/inner_rect/pages_rect/badge_page_rect"};
constexpr const char* kSaveBtn = "main_rect/save_btn";
constexpr const char* kSaveDisableBtn = "main_rect/save_disable_btn";

// TabPart(1, "_tmpu") gives "main_rect/inner_rect/tabs_rect/tab_frame_btn/tab_frame_tmpu": the
// tab's name appears once in the button and again in its child.
std::string TabPart(int i, const char* suffix) { return std::string(kTabPaths[i]) + "/tab_" + kTabNames[i] + suffix; }

// A node template's root size, read from the template without making a copy.
glm::vec2 RootSize(const PrefabTemplate& tpl, glm::vec2 fallback) {
  // A path missing from the document yields a null json, which fails the array test below and so
  // ends in the fallback, as does a size with other than two numbers.
  const nlohmann::json size = tpl.document().value(nlohmann::json::json_pointer("/root/rect/sizeDelta"), nlohmann::json());
  if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number()) return fallback;
  return {size[0].get<float>(), size[1].get<float>()};
}

// A null object is passed over, so a child missing from the template costs only its own display.
void ShowPart(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

// ---- grid nodes ----

void UIProfilePortraitNode::Init(int index) {
  // The binder needs its root before the first child lookup, so this comes first.
  Bind();
  index_ = index;
  // The position in the catalog doubles as the portrait's id: GetPortraitId returns this same
  // index.
  if (engine::UIImage* img = portrait_img()) img->SetSprite(PortraitCatalog::GetPortraitSprite(index));
  // Both marker children are looked up here without using the result; SetSelected addresses them
  // again by path.
  binder_.Object(kSelect);
  binder_.Object(kSelectFlag);
}

void UIProfilePortraitNode::SetSelected(bool selected) {
  selected_ = selected;
  binder_.SetActive(kSelect, selected);
  binder_.SetActive(kSelectFlag, selected);
  if (engine::UIImage* img = portrait_img()) img->transform().SetLocalScale(glm::vec3(selected ? 0.94f : 1.f));
}

// Takes a border from the catalog and hangs it into the node's border_rect. Without a border or
// without that child the node still works as a choice, and border() then gives null.
void UIProfileFrameNode::Init(int frameId) {
  Bind();
  frameId_ = frameId;
  for (const char* p : {kSelect, kLock, kNewFlag}) binder_.Object(p);
  binder_.Get<engine::RichText>(kNewText);
  IPortraitBorder* b = PortraitCatalog::TakeBorder(frameId);
  engine::RectTransform* pos = binder_.Rect(kBorder);
  if (!b || !pos) return;
  if (engine::RectTransform* r = b->GetRect()) {
    // The parent is changed before scale and position are written, because both are relative to
    // the parent.
    r->SetParent(pos, false);
    r->SetLocalScale(glm::vec3(1.f));
    r->SetAnchoredPosition({0.f, 0.f});
    // A Ref needs an engine::Component, while the border is known only by its interface. So some
    // component is taken first and the loop replaces it by the one that implements
    // IPortraitBorder; with several of them the last one stays.
    border_ = engine::Ref<engine::Component>(r->gameObject()->GetComponent<engine::Component>());
    for (auto& c : r->gameObject()->components())
      if (dynamic_cast<IPortraitBorder*>(c.get())) border_ = engine::Ref<engine::Component>(c.get());
  }
}

// Casts from the stored component back to the interface. The result is null once the border is
// destroyed, or when no component implemented the interface.
IPortraitBorder* UIProfileFrameNode::border() const { return dynamic_cast<IPortraitBorder*>(border_.GetAlive()); }

void UIProfileFrameNode::Localize() { LanguageMgr::Instance().SetText(binder_.Get<engine::RichText>(kNewText), "ProfileNewFrame"); }
void UIProfileFrameNode::SetSelected(bool selected) { binder_.SetActive(kSelect, selected); }
void UIProfileFrameNode::SetNew(bool isNew) { binder_.SetActive(kNewFlag, isNew); }
// locked_ is a copy for IsLocked. A click does not rely on it: OnFrameNodeClick asks the catalog
// again.
void UIProfileFrameNode::SetLocked(bool locked) {
  locked_ = locked;
  binder_.SetActive(kLock, locked);
}

// ---- the profile view ----

const std::vector<std::string>& UIProfileViewBinder::AllPaths() {
  // Built by the lambda on the first call and kept for the rest of the run, so the returned
  // reference stays valid.
  static const std::vector<std::string> paths = [] {
    // The strings are the template's child names, spelling included, so a rename has to be made in
    // the template and here together.
    std::vector<std::string> p = {"bg_close_go",
                                  "main_rect",
                                  "main_rect/tittle_tmpu",
                                  "main_rect/close_btn",
                                  "main_rect/profile_pos_rect",
                                  "main_rect/festval_rect",
                                  "main_rect/inner_rect",
                                  "main_rect/inner_rect/tabs_rect"};
    // Each tab adds its button, the two looks that ApplyTab swaps, and its caption.
    for (int i = 0; i < 3; ++i) {
      p.push_back(kTabPaths[i]);
      p.push_back(TabPart(i, "_normal_go"));
      p.push_back(TabPart(i, "_select_go"));
      p.push_back(TabPart(i, "_tmpu"));
    }
    for (const char* s : {"main_rect/inner_rect/pages_rect", kPagePaths[0], "main_rect/inner_rect/pages_rect/avatar_page_rect/portrait_sr",
                          "main_rect/inner_rect/pages_rect/avatar_page_rect/portrait_sr/viewport/portrait_rect", kPagePaths[1],
                          "main_rect/inner_rect/pages_rect/frame_page_rect/frame_sr",
                          "main_rect/inner_rect/pages_rect/frame_page_rect/frame_sr/viewport/frame_rect", kPagePaths[2],
                          "main_rect/inner_rect/pages_rect/badge_page_rect/comming_soon_tmpu", kSaveBtn, "main_rect/save_btn/save_tmpu",
                          kSaveDisableBtn, "main_rect/save_disable_btn/save_disable_tmpu"})
      p.push_back(s);
    return p;
  }();
  return paths;
}

// short_ is stored as a plain component, because the header only declares the card's class. Null
// means the card could not be made or is gone; callers test for it.
UICommonProfileShort* UIProfileView::profileShort() const { return dynamic_cast<UICommonProfileShort*>(short_.GetAlive()); }

// Uses the ScrollRect already on the object or adds one, then wires it for vertical scrolling.
// Null `sr` gives null, and a missing content or viewport child leaves that reference as it was.
engine::ScrollRect* UIProfileView::ScrollOf(engine::RectTransform* sr, engine::RectTransform* content) {
  if (!sr) return nullptr;
  engine::ScrollRect* s = sr->gameObject()->GetComponent<engine::ScrollRect>();
  if (!s) s = sr->gameObject()->AddComponent<engine::ScrollRect>();
  s->horizontal = false;
  s->vertical = true;
  if (content) s->content = engine::Ref<engine::RectTransform>(content);
  if (engine::GameObject* vp = sr->gameObject()->Find("viewport"))
    if (auto* r = dynamic_cast<engine::RectTransform*>(&vp->transform())) s->viewport = engine::Ref<engine::RectTransform>(r);
  return s;
}

// The order matters: templates give the cell sizes, the grids are placed by those sizes, and
// OnOpen later marks the nodes built here.
void UIProfileView::OnInit() {
  for (const std::string& p : AllPaths()) O(p);
  // Captions are bound a second time as text components. The length test keeps p.size() - 5 from
  // wrapping on a short path; "main_rect/tittle_tmpu" has 21 characters and is compared from
  // position 16.
  for (const std::string& p : AllPaths())
    if (p.size() > 5 && p.compare(p.size() - 5, 5, "_tmpu") == 0) T(p);
  ResMgr* res = ResMgr::InstanceIfAlive();
  // Without a resource manager or prefab the template stays null; BuildGrid then logs it and
  // leaves that page empty.
  portraitTpl_ = res ? res->GetPrefab(PrefabNames::UI_PROFILE_PORTRAIT_NODE) : nullptr;
  frameTpl_ = res ? res->GetPrefab(PrefabNames::UI_PROFILE_FRAME_NODE) : nullptr;
  // The cell's present value is passed as the fallback, so a template without a readable size
  // keeps the 200 by 200 default.
  if (portraitTpl_) portraitCell_ = RootSize(*portraitTpl_, portraitCell_);
  if (frameTpl_) frameCell_ = RootSize(*frameTpl_, frameCell_);
  BuildPortraitGrid();
  BuildFrameGrid();

  if (engine::RectTransform* pos = R("main_rect/profile_pos_rect")) {
    std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_COMMON_PROFILE_SHORT) : nullptr;
    engine::GameObject* go = tpl ? tpl->Instantiate(pos->gameObject()) : nullptr;
    if (auto* card = go ? go->GetComponent<UICommonProfileShort>() : nullptr) {
      // The card gets its listeners through this function, so it does not depend on how the view
      // creates them.
      card->Init(false, [](engine::GameObject* g) { return ZEventListener::Get(g); });
      if (engine::RectTransform* r = card->rect()) r->SetAnchoredPosition({0.f, 0.f});
      // Remembered only after Init. When the card is missing, short_ stays empty and the preview
      // updates are skipped, while choosing and saving go on working.
      short_ = engine::Ref<engine::Component>(card);
    } else {
      Log::Error("UIProfileView.OnInit: no short profile template");
    }
  }
  // Called directly, since SetTab returns at once for the tab that is already current, which
  // Avatar is at the start.
  ApplyTab();

  OnClickOf("main_rect/close_btn", &UIProfileView::OnCloseClick);
  OnClickOf("bg_close_go", &UIProfileView::OnBackgroundClick);
  // Only the active save button gets a handler; its disabled twin takes the same place while
  // nothing has changed and has none.
  OnClickOf(kSaveBtn, &UIProfileView::OnSaveClick);
  OnClickOf(kTabPaths[0], &UIProfileView::OnAvatarTabClick);
  OnClickOf(kTabPaths[1], &UIProfileView::OnFrameTabClick);
  OnClickOf(kTabPaths[2], &UIProfileView::OnBadgeTabClick);
}

// Writes the texts in the current language. Both save buttons use the key "ProfileBtn", because
// one replaces the other and the caption should not change with it.
void UIProfileView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(T("main_rect/tittle_tmpu"), "ProfileTittle");
  lang.SetText(T(TabPart(0, "_tmpu")), "ProfileAvatarTab");
  lang.SetText(T(TabPart(1, "_tmpu")), "ProfileFrameTab");
  lang.SetText(T(TabPart(2, "_tmpu")), "ProfileBadgeTab");
  lang.SetText(T("main_rect/inner_rect/pages_rect/badge_page_rect/comming_soon_tmpu"), "CommingSoon");
  lang.SetText(T("main_rect/save_btn/save_tmpu"), "ProfileBtn");
  lang.SetText(T("main_rect/save_disable_btn/save_disable_tmpu"), "ProfileBtn");
  // Frame nodes carry a text of their own for new frames; portrait nodes have none and are left
  // out.
  for (auto& n : frameNodes_)
    if (UIProfileFrameNode* node = n.GetAlive()) node->Localize();
}

// Starts from the stored ids, which drops a choice left pending from an earlier opening. The
// refreshes below read portrait_ and frame_, so these two have to be set first.
void UIProfileView::OnOpen() {
  portrait_ = PDS::GetInt(K::PortraitId);
  frame_ = PDS::GetInt(K::FrameId);
  RefreshPortraitMarks();
  RefreshFrameMarks();
  RefreshFrameLocks();
  // Has to run before ClearNewFrames below: the nodes copy the new flags now and keep showing them
  // for this opening, though the stored list is emptied.
  RefreshNewFrameFlags();
  RefreshSaveButton();
  ScrollToSelectedPortrait();
  if (UICommonProfileShort* card = profileShort()) card->Refresh();
  UserDataMgr::ClearNewFrames();
  // Sent after the clearing, so a listener that reads the count gets the new one.
  ZEventSystem::DispatchEvent(GameEventIds::NewFrameCountChange);
}

// n cells have n - 1 gaps, so one spacing is added to the width before dividing. With width 900
// and cell 200: (900 + 23) / 223 = 4.1, so 4 columns, which take 4 * 200 + 3 * 23 = 869. The
// minimum of 1 covers a zero width and keeps BuildGrid from dividing by zero.
int UIProfileView::Columns(float contentWidth, float cellWidth) {
  const int c = static_cast<int>(std::floor((contentWidth - kLeft - kRight + kSpacingX) / (kSpacingX + cellWidth)));
  return std::max(c, 1);
}

// Rows are rounded up: 10 cells in 4 columns make (10 + 3) / 4 = 3 rows, and at cell height 200
// the grid is 25 + 25 + 600 + 2 * 17 = 684 high. The max keeps an empty grid at its 50 of margin
// instead of subtracting a gap.
float UIProfileView::GridHeight(int count, int columns, float cellHeight) {
  const int rows = columns > 0 ? (count + columns - 1) / columns : 0;
  return kTop + kBottom + cellHeight * static_cast<float>(rows) + kSpacingY * static_cast<float>(std::max(rows - 1, 0));
}

int UIProfileView::GetPortraitColumns() const {
  // The path accessors bind on use and are not const, hence the cast in this otherwise reading
  // method. A missing content counts as width 0 and gives one column.
  auto* self = const_cast<UIProfileView*>(this);
  engine::RectTransform* c = self->portrait_rect();
  return Columns(c ? c->size().x : 0.f, portraitCell_.x);
}

int UIProfileView::GetFrameColumns() const {
  auto* self = const_cast<UIProfileView*>(this);
  engine::RectTransform* c = self->frame_rect();
  return Columns(c ? c->size().x : 0.f, frameCell_.x);
}

// Creates `count` nodes under the content, places them row by row and wires their clicks. The node
// type decides at compile time which id and which click handler are used. Nodes are appended to
// `out`, so a grid is to be built once, as OnInit does.
template <class Node>
void UIProfileView::BuildGrid(engine::RectTransform* content, engine::ScrollRect* scroll, const std::shared_ptr<PrefabTemplate>& tpl,
                              glm::vec2 cell, int count, std::vector<engine::Ref<Node>>& out) {
  if (!content || !tpl) {
    Log::Error("UIProfileView.BuildGrid: no grid content or node template");
    return;
  }
  const int columns = Columns(content->size().x, cell.x);
  const int rows = (count + columns - 1) / columns;
  const float H = GridHeight(count, columns, cell.y);
  // Axis 1 is the vertical one: the content grows to the whole grid's height, which is what the
  // scroll view moves.
  content->SetSizeWithCurrentAnchors(1, H);
  // The width of a full row, even if there are fewer nodes than columns, so that an incomplete row
  // starts at the left edge and is not centred.
  const float blockW = kLeft + kRight + cell.x * static_cast<float>(columns) + kSpacingX * static_cast<float>(columns - 1);
  (void)rows;
  engine::Ref<UIProfileView> self(this);
  for (int i = 0; i < count; ++i) {
    const int c = i % columns, r = i / columns;
    engine::GameObject* go = tpl->Instantiate(content->gameObject());
    Node* node = go ? go->GetComponent<Node>() : nullptr;
    // A template without the expected class would fail for the following nodes too, so the copy is
    // removed and the building ends; nodes made before stay.
    if (!node) {
      Log::Error("UIProfileView.BuildGrid: node template without its node class");
      if (go) engine::GameObject::Destroy(go);
      return;
    }
    // A portrait's id is its running index, whereas a frame's id is looked up by position and need
    // not equal it.
    if constexpr (std::is_same_v<Node, UIProfilePortraitNode>) node->Init(i);
    else node->Init(PortraitCatalog::GetFrameIdAt(i));
    go->transform().SetLocalScale(glm::vec3(1.f));
    ZEventListener* l = ZEventListener::Get(go);
    // The node's listener receives the touch, so drags are passed on to the scroll view; otherwise
    // a drag begun on a node would not move the page.
    GameUtil::ForwardDragToScroll(l, scroll);
    engine::Ref<Node> ref(node);
    // The handler holds weak references to view and node and does nothing once either is
    // destroyed.
    l->OnClick = [self, ref] {
      UIProfileView* v = self.GetAlive();
      Node* n = ref.GetAlive();
      if (!v || !n) return;
      if constexpr (std::is_same_v<Node, UIProfilePortraitNode>) v->OnPortraitNodeClick(n);
      else v->OnFrameNodeClick(n);
    };
    // Positions are measured from the content's middle. With 4 columns of 200 the block is 869
    // wide: column 0 lies at 100 - 434.5 = -334.5 and column 3 at 100 + 669 - 434.5 = 334.5.
    const float x = cell.x / 2.f + kLeft + (cell.x + kSpacingX) * static_cast<float>(c) - blockW / 2.f;
    // The sign is turned because y grows upwards. With 3 rows of 200 and height 684, row 0 lies at
    // -(100 + 25 - 342) = 217 and row 2 at -217.
    const float y = -(cell.y / 2.f + kTop + (cell.y + kSpacingY) * static_cast<float>(r) - H / 2.f);
    if (engine::RectTransform* nr = node->rect()) nr->SetAnchoredPosition({x, y});
    out.push_back(ref);
  }
}

void UIProfileView::BuildPortraitGrid() {
  BuildGrid(portrait_rect(), ScrollOf(portrait_sr(), portrait_rect()), portraitTpl_, portraitCell_, PortraitCatalog::GetPortraitCount(),
            portraitNodes_);
}

void UIProfileView::BuildFrameGrid() {
  BuildGrid(frame_rect(), ScrollOf(frame_sr(), frame_rect()), frameTpl_, frameCell_, PortraitCatalog::GetFrameCount(), frameNodes_);
}

// Changes the pending choice only; the store is left alone until Save. The id has to be set before
// the refreshes, which read it, and the card gets it as a preview value.
void UIProfileView::SelectPortrait(int index) {
  if (index == portrait_) return;
  portrait_ = index;
  RefreshPortraitMarks();
  RefreshSaveButton();
  if (UICommonProfileShort* card = profileShort()) card->SetPortrait(std::optional<int>(index));
}

// The counterpart for frames. It does not test the lock itself; OnFrameNodeClick does that before
// calling.
void UIProfileView::SelectFrame(int frameId) {
  if (frameId == frame_) return;
  frame_ = frameId;
  RefreshFrameMarks();
  RefreshSaveButton();
  if (UICommonProfileShort* card = profileShort()) card->SetFrame(std::optional<int>(frameId));
}

void UIProfileView::OnPortraitNodeClick(UIProfilePortraitNode* node) { SelectPortrait(node->GetPortraitId()); }

void UIProfileView::OnFrameNodeClick(UIProfileFrameNode* node) {
  // The lock is asked at the click and not taken from the node, so the privilege counts as it
  // stands now.
  if (!PortraitCatalog::IsFrameLocked(node->GetFrameId())) {
    SelectFrame(node->GetFrameId());
    return;
  }
  ShowBubbleParam p;
  p.isProp = false;
  p.target = engine::Ref<engine::RectTransform>(node->rect());
  p.dir = ShowBubbleParam::BubbleDir::Up;
  p.key = "GoldPortraitLockHint";
  p.width = 500.f;
  const float h = node->rect() ? node->rect()->size().y : 0.f;
  // The offset is half the node's height, converted by the node's scale relative to the view: a
  // height of 200 at scale 0.5 gives 50.
  const glm::vec3 scale = GameUtil::GetScaleUpTo(&node->transform(), &transform());
  p.offset = {0.f, h / 2.f * scale.y};
  UIMgr::Instance().OpenView<UIViews::ShowBubble>({p});
}

// Compares with the store rather than remembering clicks, so going back to the stored portrait and
// frame counts as no change.
bool UIProfileView::HasChanges() const { return portrait_ != PDS::GetInt(K::PortraitId) || frame_ != PDS::GetInt(K::FrameId); }

void UIProfileView::RefreshSaveButton() {
  const bool changed = HasChanges();
  // The two buttons get opposite states, so one of them is shown at any time.
  ShowPart(O(kSaveBtn), changed);
  ShowPart(O(kSaveDisableBtn), !changed);
}

// Each value is stored before its event goes out, so listeners read the new one. Both events are
// sent even if one value is unchanged, and during OnPortraitChange the store still holds the old
// frame.
void UIProfileView::Save() {
  PDS::SetInt(K::PortraitId, portrait_);
  ZEventSystem::DispatchEvent(GameEventIds::OnPortraitChange);
  PDS::SetInt(K::FrameId, frame_);
  ZEventSystem::DispatchEvent(GameEventIds::OnFrameChange);
}

// Closes the view in every case; with unsaved choices the question is opened afterwards, over the
// closed view. The decision is taken before closing, and HoldMask stays set across the change from
// one view to the other.
void UIProfileView::CloseProfile(bool checkChanges) {
  const bool ask = checkChanges && HasChanges();
  UIMgr& mgr = UIMgr::Instance();
  if (ask) mgr.HoldMask = true;
  mgr.CloseView(ViewIds::Profile);
  if (!ask) return;
  // The confirmation may outlive this view, so its action holds a weak reference. While the view
  // object lives, the pending ids are still in it, because only OnOpen resets them.
  engine::Ref<UIProfileView> self(this);
  mgr.OpenView<UIViews::ProfileQuit>({ActionWrapper{[self] {
                 if (UIProfileView* v = self.GetAlive()) v->Save();
               }}});
  // Reached only when the question was opened, which is also the only case that set HoldMask, so
  // the two writes pair up.
  mgr.HoldMask = false;
}

void UIProfileView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  CloseProfile(true);
}

void UIProfileView::OnBackgroundClick() { CloseProfile(true); }

void UIProfileView::OnSaveClick() {
  GameUtil::PlayButtonClick();
  Save();
  // After Save nothing differs from the store any more, so the check is skipped.
  CloseProfile(false);
}

void UIProfileView::OnAvatarTabClick() {
  GameUtil::PlayButtonClick();
  SetTab(Tab::Avatar);
}
void UIProfileView::OnFrameTabClick() {
  GameUtil::PlayButtonClick();
  SetTab(Tab::Frame);
}
void UIProfileView::OnBadgeTabClick() {
  GameUtil::PlayButtonClick();
  SetTab(Tab::Badge);
}

void UIProfileView::SetTab(Tab tab) {
  if (tab == tab_) return;
  tab_ = tab;
  ApplyTab();
}

// Writes the state of all three tabs from tab_, without looking at what was shown before; it can
// be repeated at will.
void UIProfileView::ApplyTab() {
  for (int i = 0; i < 3; ++i) {
    const bool current = static_cast<int>(tab_) == i;
    ShowPart(O(TabPart(i, "_select_go")), current);
    ShowPart(O(TabPart(i, "_normal_go")), !current);
    ShowPart(O(kPagePaths[i]), current);
  }
}

bool UIProfileView::OnBackKey() {
  CloseProfile(true);
  // The key counts as handled even when closing leads to the confirmation.
  return true;
}

// Refreshes just the name: a full Refresh of the card would put the stored portrait and frame in
// place of the preview.
void UIProfileView::OnNameChange() {
  if (UICommonProfileShort* card = profileShort()) card->RefreshName();
}

void UIProfileView::OnGoldPortraitChange() { RefreshFrameLocks(); }

// The marks follow the pending choice, not the stored one, and are rewritten on all nodes so that
// the former one loses its mark.
void UIProfileView::RefreshPortraitMarks() {
  for (auto& n : portraitNodes_)
    if (UIProfilePortraitNode* node = n.GetAlive()) node->SetSelected(node->GetPortraitId() == portrait_);
}

void UIProfileView::RefreshFrameMarks() {
  for (auto& n : frameNodes_)
    if (UIProfileFrameNode* node = n.GetAlive()) node->SetSelected(node->GetFrameId() == frame_);
}

void UIProfileView::RefreshFrameLocks() {
  // Destroyed nodes are skipped; the others get the catalog's present answer for their frame.
  for (auto& n : frameNodes_)
    if (UIProfileFrameNode* node = n.GetAlive()) node->SetLocked(PortraitCatalog::IsFrameLocked(node->GetFrameId()));
}

void UIProfileView::RefreshNewFrameFlags() {
  for (auto& n : frameNodes_)
    if (UIProfileFrameNode* node = n.GetAlive()) node->SetNew(UserDataMgr::IsNewFrame(node->GetFrameId()));
}

// Brings the stored portrait as near to the middle of the viewport as the ends of the grid allow.
// OnOpen calls it when the pending and the stored id are the same.
void UIProfileView::ScrollToSelectedPortrait() {
  const int stored = PDS::GetInt(K::PortraitId);
  UIProfilePortraitNode* found = nullptr;
  for (auto& n : portraitNodes_)
    if (UIProfilePortraitNode* node = n.GetAlive(); node && node->GetPortraitId() == stored) found = node;
  engine::RectTransform* sr = portrait_sr();
  engine::RectTransform* content = portrait_rect();
  if (!found || !sr || !content || !found->rect()) return;
  const float v = sr->size().y, C = content->size().y;
  // With content 684 and viewport 400, a node at y 0 gives 342 - 200 = 142; the top row at 217
  // gives -75, held at 0, and the bottom row at -217 gives 359, held at 284. The max keeps the
  // upper bound from falling below the lower one when the grid is shorter than the viewport, as
  // std::clamp demands.
  const float y = std::clamp(C / 2.f - v / 2.f - found->rect()->anchoredPosition().y, 0.f, std::max(C - v, 0.f));
  content->SetAnchoredPosition({0.f, y});
}

void ProfileViewController::Show() {
  ViewController::Show();
  // The handlers are tied to this controller and fetch the view at each event, so a view that has
  // gone is simply passed over.
  ZEventSystem::Register(GameEventIds::OnNameChange, this, ZeventHandler(this, [this](const engine::Args&) {
                           if (UIProfileView* v = view()) v->OnNameChange();
                         }));
  ZEventSystem::Register(GameEventIds::OnGoldPortraitChange, this, ZeventHandler(this, [this](const engine::Args&) {
                           if (UIProfileView* v = view()) v->OnGoldPortraitChange();
                         }));
}

// Takes off the two handlers that Show put on, under the same owner. What changes while the view
// is hidden is picked up by the next OnOpen.
void ProfileViewController::Hide() {
  ViewController::Hide();
  ZEventSystem::Unregister(GameEventIds::OnNameChange, this);
  ZEventSystem::Unregister(GameEventIds::OnGoldPortraitChange, this);
}

// ---- the leave confirmation ----

const std::vector<std::string>& UIProfileQuitViewBinder::AllPaths() {
  static const std::vector<std::string> paths = {"bg_close_go",           "main_rect",           "main_rect/tittle_tmpu",
                                                 "main_rect/festval_rect", "main_rect/close_btn", "main_rect/desc_rect",
                                                 "main_rect/desc_rect/desc_tmpu", "main_rect/stay_btn", "main_rect/stay_btn/stay_tmpu",
                                                 "main_rect/quit_btn",    "main_rect/quit_btn/quit_tmpu"};
  return paths;
}

void UIProfileQuitView::OnInit() {
  for (const std::string& p : AllPaths()) BindObject(p);
  OnClickOf("main_rect/close_btn", &UIProfileQuitView::OnCloseClick);
  // A click beside the panel closes without the button sound, with the same effect as quitting.
  OnClickOf("bg_close_go", &UIProfileQuitView::CloseSelf);
  // The button named stay_btn saves: it leads to OnSaveClick and its caption uses the save
  // button's key "ProfileBtn".
  OnClickOf("main_rect/stay_btn", &UIProfileQuitView::OnSaveClick);
  OnClickOf("main_rect/quit_btn", &UIProfileQuitView::OnQuitClick);
  GameUtil::AdjustPopupPanel(festval_rect());
}

void UIProfileQuitView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(T("main_rect/tittle_tmpu"), "ProfileQuitTittle");
  lang.SetText(T("main_rect/desc_rect/desc_tmpu"), "ProfileQuitDesc");
  lang.SetText(T("main_rect/stay_btn/stay_tmpu"), "ProfileBtn");
  lang.SetText(T("main_rect/quit_btn/quit_tmpu"), "QuitQuitBtn");
}

void UIProfileQuitView::CloseSelf() { UIMgr::Instance().CloseView(ViewIds::ProfileQuit); }

// The confirmation closes first and the action runs after it. The test is needed because calling
// an empty std::function throws.
void UIProfileQuitView::OnSaveClick() {
  GameUtil::PlayButtonClick();
  CloseSelf();
  if (save_) save_();
}

void UIProfileQuitView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  CloseSelf();
}

// The profile view was closed before this one opened, so closing here without the action leaves
// the store as it was and the choice is dropped.
void UIProfileQuitView::OnQuitClick() {
  GameUtil::PlayButtonClick();
  CloseSelf();
}

void ProfileQuitViewController::OnParams(const Params& params) {
  // Hands over the action that CloseProfile packed into the parameters; the view keeps it until
  // the save click.
  if (UIProfileQuitView* v = view()) v->SetSaveAction(params.onSave.action);
}

void RegisterProfileViews(ComponentRegistry& registry) {
  registry.Register<UIProfileView>("UIProfileView");
  registry.Register<UIProfileQuitView>("UIProfileQuitView");
  registry.Register<UIProfilePortraitNode>("UIProfilePortraitNode");
  registry.Register<UIProfileFrameNode>("UIProfileFrameNode");
  // The view ids are the ones that CloseProfile and CloseSelf give to UIMgr, so a controller has
  // to be registered under each.
  ViewRegistry::Register<ProfileViewController>(ViewIds::Profile);
  ViewRegistry::Register<ProfileQuitViewController>(ViewIds::ProfileQuit);
}
