#pragma once
// A virtualised leaderboard of one backend group (UI_COMMON_GROUP_RANK_WIDGET): the members of a
// server-ranked group as the service layer caches them, in a vertical scroll view "rank_sr". The
// host supplies the slot records (IGroupRankEntry, made and released by its own factory, usually
// through TypePool) and the row views (IGroupRankNode, made by its NodeCreator). Only slots in
// sight hold a row view; idle views wait in a pool (its room kept for every view made) and are never
// destroyed here. The player's own row stays pinned to the bottom of the view, unclipped and drawn
// last, while its place is below. Each filling lets every slot ready what its row will need on a
// row view of the list (IGroupRankEntry::Prepare), so a scroll that brings a slot in makes nothing.
//
//   widget->Init(1, [] { return TypePool::Get<CupRankEntry>(); },
//                [](IGroupRankEntry* e) { TypePool::Release(static_cast<CupRankEntry*>(e)); },
//                [](engine::RectTransform* parent) { return MakeCupRow(parent); }, rowSize);
//   widget->SetViewSize(listSize, bottomInset);
//   widget->Open();                        // Refresh(true)
//   FrameTask::Start(widget->PlayEnterAnimation());
//   widget->Close();
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"

// A row view of the list.
class IGroupRankNode {
 public:
  virtual ~IGroupRankNode() = default;
  virtual engine::RectTransform* GetRect() = 0;
  virtual void SetMaskable(bool maskable) = 0;
};

// One slot of the list: its data, target position and, while in sight, a row view.
class IGroupRankEntry {
 public:
  virtual ~IGroupRankEntry() = default;
  virtual glm::vec2 GetPosition() const = 0;
  virtual void SetPosition(glm::vec2 position) = 0;
  virtual IGroupRankNode* GetNode() const = 0;
  virtual void SetNode(IGroupRankNode* node) = 0;
  // Writes the slot's data into its row view; nothing without one.
  virtual void Refresh() = 0;
  virtual void SetData(int rank, glm::vec2 target, const VelmoraDefine::VelmoraData& data, bool isMe, const std::string& encryptUserId,
                       const std::string& teamId, const std::string& teamName) = 0;
  // Readies what the slot's row will need once in sight (a made-up name, its glyphs), using `sample`,
  // one of the list's row views; called after every filling.
  virtual void Prepare(IGroupRankNode* sample) {}
};

class UICommonGroupRankWidgetBinder : public engine::Component {
 public:
  static constexpr const char* kScroll = "rank_sr";
  static constexpr const char* kViewport = "rank_sr/viewport";
  static constexpr const char* kContent = "rank_sr/viewport/group_rank_node_rect";

  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  // The scroll view (made on first use: vertical, content inside the viewport). Hosts forward
  // their row views' drags to it.
  engine::ScrollRect* GetRankScrollRect();
  engine::RectTransform* GetContent() { return binder_.Rect(kContent); }
  engine::RectTransform* GetViewport() { return binder_.Rect(kViewport); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
  engine::Ref<engine::ScrollRect> scroll_;
};

class UICommonGroupRankWidget : public UICommonGroupRankWidgetBinder {
 public:
  using NodeCreator = std::function<IGroupRankNode*(engine::RectTransform* parent)>;
  using EntryFactory = std::function<IGroupRankEntry*()>;
  using EntryRelease = std::function<void(IGroupRankEntry*)>;

  static constexpr float kTopMargin = 15.f, kBottomMargin = 15.f, kSpacing = 10.f;
  static constexpr float kFlyIn = 0.4f, kStagger = 0.05f, kGap = 0.4f, kPinnedInsetExtra = 20.f;

  void Init(int groupSlot, EntryFactory factory, EntryRelease release, NodeCreator creator, glm::vec2 rowSize);
  void SetViewSize(glm::vec2 viewSize, float extraHeight);
  void Open();
  void Refresh(bool show);
  void Close();
  engine::Routine PlayEnterAnimation();
  bool IsAnimating() const { return animating_; }
  void OnScroll();

  // ---- read by tests ----
  const std::vector<IGroupRankEntry*>& entries() const { return entries_; }
  IGroupRankEntry* ownEntry() const { return own_; }
  size_t idleNodes() const { return idle_.size(); }
  float pinLimit() const { return pinLimit_; }
  float extraHeight() const { return extraHeight_; }
  glm::vec2 rowSize() const { return rowSize_; }
  engine::RectTransform* scrollRect() const { return scrollRect_.GetAlive(); }

 protected:
  void OnDestroy() override;

 private:
  // A queued row view with the handle that tells whether its object still exists.
  struct IdleNode {
    IGroupRankNode* node = nullptr;
    engine::Ref<engine::GameObject> go;
  };
  IGroupRankNode* TakeNode();
  void ReleaseNode(IGroupRankNode* node);

  int groupSlot_ = 0;
  EntryFactory factory_;
  EntryRelease release_;
  NodeCreator creator_;
  std::vector<IGroupRankEntry*> entries_;
  std::vector<IGroupRankEntry*> incoming_;  // OnScroll's list, kept so a drag allocates nothing
  std::vector<IdleNode> idle_;              // reserved for every row view made: giving one back never grows it
  size_t nodesMade_ = 0;
  IGroupRankEntry* own_ = nullptr;
  float ownY_ = 0.f;
  glm::vec2 rowSize_{0.f};
  float pinLimit_ = 0.f;
  engine::Ref<engine::RectTransform> scrollRect_;
  float extraHeight_ = 0.f;
  bool animating_ = false;
  engine::SequencePtr sequence_;
  int scrollListener_ = 0;
};

void RegisterGroupRankWidget(ComponentRegistry& registry);
