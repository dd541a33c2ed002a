/*
 * Splits each piece of the profile screen into a binder, which maps template paths to typed
 * children, and a class on top of it with the state and behaviour. UIProfileView owns the pending
 * choice and pushes it down to the grid nodes and the preview card; the nodes keep just their id
 * and display flags. The controllers connect game events, the back key and the parameters to the
 * views. Nodes, card and border are held by engine::Ref, so a destroyed object reads as null and
 * has to be tested before use.
 */
#pragma once
// The profile view (ViewIds::Profile, UI_PROFILE): the player picks a portrait and a frame on two
// grid pages (the third, badges, is not open yet) while a short profile previews the choice. The
// choice is kept in the view until saved; saving stores PortraitId and FrameId and announces each
// (OnPortraitChange, then OnFrameChange). Leaving with unsaved choices asks first through the
// confirmation ViewIds::ProfileQuit (UI_PROFILE_QUIT). The gold frame is locked without the
// gold-portrait privilege: a click on it shows a hint bubble and changes nothing.
//
// Grid nodes: UIProfilePortraitNode (UI_PROFILE_PORTRAIT_NODE) and UIProfileFrameNode
// (UI_PROFILE_FRAME_NODE).
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/ProfileQuit.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/core/view/ViewRegistry.h"
#include "src/ui/main/dialogs/MainPopup.h"

// Declared only, to keep their headers out of this one; the members that refer to them are
// therefore stored as engine::Component and cast in the source file.
class IPortraitBorder;
class UICommonProfileShort;

// ---- grid nodes ----

class UIProfilePortraitNodeBinder : public engine::Component {
 public:
  // Paths are relative to the node's own object, which Bind sets as root; the accessors need Bind
  // to have run, and Init does that first.
  static constexpr const char* kPortraitImg = "portrait_img";
  static constexpr const char* kSelect = "select_go";
  static constexpr const char* kSelectFlag = "select_flag_go";
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::UIImage* portrait_img() { return binder_.Get<engine::UIImage>(kPortraitImg); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  // Lets go of the bound children together with the object they belong to.
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIProfilePortraitNode : public UIProfilePortraitNodeBinder {
 public:
  void Init(int index);
  // The index in the portrait catalog, used as the id that is compared with and saved as
  // PortraitId.
  int GetPortraitId() const { return index_; }
  void SetSelected(bool selected);
  bool selected() const { return selected_; }

 private:
  int index_ = 0;
  bool selected_ = false;
};

class UIProfileFrameNodeBinder : public engine::Component {
 public:
  static constexpr const char* kSelect = "select_go";
  static constexpr const char* kBorder = "border_rect";
  static constexpr const char* kLock = "lock_go";
  static constexpr const char* kNewFlag = "new_flag_go";
  // Lies below the new flag, so the text is hidden along with it.
  static constexpr const char* kNewText = "new_flag_go/new_tmpu";
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::GameObject* Child(std::string_view path) { return binder_.Object(path); }
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIProfileFrameNode : public UIProfileFrameNodeBinder {
 public:
  void Init(int frameId);
  int GetFrameId() const { return frameId_; }
  void Localize();
  void SetSelected(bool selected);
  void SetNew(bool isNew);
  void SetLocked(bool locked);
  // The state of the last SetLocked call, not a fresh look at the privilege.
  bool IsLocked() const { return locked_; }
  IPortraitBorder* border() const;

 private:
  int frameId_ = 0;
  bool locked_ = false;
  // The border hung into this node by Init, held weakly; empty when the catalog gave none.
  engine::Ref<engine::Component> border_;
};

// ---- the profile view ----

class UIProfileViewBinder : public MainPopupView {
 public:
  // Every path the view binds (tests check them against the template).
  static const std::vector<std::string>& AllPaths();
  // Shorthands for binding a path as object, rectangle or text. The path has to be spelled as in
  // the template.
  engine::GameObject* O(std::string_view path) { return BindObject(path); }
  engine::RectTransform* R(std::string_view path) { return Bind<engine::RectTransform>(path); }
  engine::RichText* T(std::string_view path) { return Bind<engine::RichText>(path); }
  engine::RectTransform* portrait_rect() { return R("main_rect/inner_rect/pages_rect/avatar_page_rect/portrait_sr/viewport/portrait_rect"); }
  engine::RectTransform* frame_rect() { return R("main_rect/inner_rect/pages_rect/frame_page_rect/frame_sr/viewport/frame_rect"); }
  engine::RectTransform* portrait_sr() { return R("main_rect/inner_rect/pages_rect/avatar_page_rect/portrait_sr"); }
  engine::RectTransform* frame_sr() { return R("main_rect/inner_rect/pages_rect/frame_page_rect/frame_sr"); }
};

class UIProfileView : public UIProfileViewBinder {
 public:
  // The values are used as indexes into the path arrays of the source file, and its loops run over
  // three tabs, so a new tab needs an entry in each array and longer loops.
  enum class Tab { Avatar = 0, Frame = 1, Badge = 2 };
  // Margins and gaps of both grids. Columns, GridHeight and BuildGrid all calculate with them, so
  // a change here moves cells and scroll height together.
  static constexpr float kTop = 25.f, kBottom = 25.f, kLeft = 0.f, kRight = 0.f, kSpacingX = 23.f, kSpacingY = 17.f;

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;

  void BuildPortraitGrid();
  void BuildFrameGrid();
  int GetPortraitColumns() const;
  int GetFrameColumns() const;
  // floor((width − left − right + spacing) / (spacing + cell width)), at least 1.
  static int Columns(float contentWidth, float cellWidth);
  // The grid's height for `count` cells of height h in `columns` columns.
  static float GridHeight(int count, int columns, float cellHeight);

  void SelectPortrait(int index);
  void SelectFrame(int frameId);
  void OnPortraitNodeClick(UIProfilePortraitNode* node);
  void OnFrameNodeClick(UIProfileFrameNode* node);
  bool HasChanges() const;
  void RefreshSaveButton();
  // Stores and announces but does not close; the callers take care of that.
  void Save();
  // With false the view closes without a question, whatever is pending.
  void CloseProfile(bool checkChanges);
  void OnCloseClick();
  void OnBackgroundClick();
  void OnSaveClick();
  void OnAvatarTabClick();
  void OnFrameTabClick();
  void OnBadgeTabClick();
  // Does nothing for the current tab, while ApplyTab writes the display from tab_ each time.
  void SetTab(Tab tab);
  void ApplyTab();
  bool OnBackKey();
  void OnNameChange();
  void OnGoldPortraitChange();
  void RefreshPortraitMarks();
  void RefreshFrameMarks();
  void RefreshFrameLocks();
  void RefreshNewFrameFlags();
  void ScrollToSelectedPortrait();

  int selectedPortrait() const { return portrait_; }
  int selectedFrame() const { return frame_; }
  Tab tab() const { return tab_; }
  const std::vector<engine::Ref<UIProfilePortraitNode>>& portraitNodes() const { return portraitNodes_; }
  const std::vector<engine::Ref<UIProfileFrameNode>>& frameNodes() const { return frameNodes_; }
  UICommonProfileShort* profileShort() const;

 private:
  // Defined in the source file, which holds both uses, one per node class.
  template <class Node>
  void BuildGrid(engine::RectTransform* content, engine::ScrollRect* scroll, const std::shared_ptr<class PrefabTemplate>& tpl,
                 glm::vec2 cell, int count, std::vector<engine::Ref<Node>>& out);
  engine::ScrollRect* ScrollOf(engine::RectTransform* sr, engine::RectTransform* content);

  // The pending choice, equal to the stored ids right after OnOpen and possibly ahead of them
  // until Save.
  int portrait_ = 0;
  int frame_ = 0;
  // Not reset by OnOpen, so a view object that is opened again shows the tab last used.
  Tab tab_ = Tab::Avatar;
  // In grid order, filled once during OnInit.
  std::vector<engine::Ref<UIProfilePortraitNode>> portraitNodes_;
  std::vector<engine::Ref<UIProfileFrameNode>> frameNodes_;
  std::shared_ptr<class PrefabTemplate> portraitTpl_, frameTpl_;
  // The fallback cell size for a template whose root size cannot be read.
  glm::vec2 portraitCell_{200.f}, frameCell_{200.f};
  engine::Ref<engine::Component> short_;
};

class ProfileViewController : public ViewController<UIProfileView> {
 public:
  void Show() override;
  void Hide() override;
  bool OnBackKey(ViewId) override {
    if (UIProfileView* v = view()) return v->OnBackKey();
    // Without a view there is nothing to close, so the key is left unhandled.
    return false;
  }
};

// ---- the leave confirmation ----

class UIProfileQuitViewBinder : public MainPopupView {
 public:
  static const std::vector<std::string>& AllPaths();
  engine::RichText* T(std::string_view path) { return Bind<engine::RichText>(path); }
  engine::RectTransform* festval_rect() { return Bind<engine::RectTransform>("main_rect/festval_rect"); }
};

class UIProfileQuitView : public UIProfileQuitViewBinder {
 public:
  void OnInit() override;
  void OnRefresh() override;
  // Replaces the action of an earlier question, which would otherwise save through a reference to
  // that call's view.
  void SetSaveAction(std::function<void()> save) { save_ = std::move(save); }
  void CloseSelf();
  void OnSaveClick();
  void OnCloseClick();
  void OnQuitClick();

 private:
  // Empty until the controller delivers parameters, hence the test before the call.
  std::function<void()> save_;
};

class ProfileQuitViewController : public ParamsViewController<UIProfileQuitView, UIViews::ProfileQuit> {
 public:
  void OnParams(const Params& params) override;
};

void RegisterProfileViews(ComponentRegistry& registry);
