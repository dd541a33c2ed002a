#pragma once
// The level-start popup's race banners and their host: UILimitTimeActivityBanner creates each
// banner kind on first need (templates ui_sky_race_banner, ui_space_mission_banner), shows one with
// a short slide, hides the others, and reports the shown banner's height. A banner shows the start
// button (not joined), the claim panel (a reward waits) or the racers along a track.
//
// A banner that is hidden while its join runs only stops listening: the join belongs to the race
// manager and finishes there (its counters and analytics included).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/ids/view/SpaceMissionRank.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/ILimitTimeActivityBanner.h"
#include "src/core/view/IPortraitWidget.h"
#include "src/events/races/GroupRace.h"

class UISpaceMissionBox;

class IActivityBanner {
 public:
  virtual ~IActivityBanner() = default;
  virtual void Init() = 0;
  virtual void RefreshTexts() = 0;
  virtual engine::RectTransform* GetRoot() = 0;
  virtual float GetHeight() = 0;
  virtual void Refresh() = 0;
  virtual void OnHidden() = 0;
  virtual void SetWidth(float width) = 0;
};

// One racer on a banner's track.
class UIRaceBannerRankNode : public engine::Component {
 public:
  std::string NormalBg, SelfBg, NormalProBg, SelfProBg;
  glm::vec4 NameColor{0.35f, 0.16f, 0.08f, 1.f}, SelfNameColor{0.21f, 0.29f, 0.08f, 1.f};

  ChildBinder& binder() { return binder_; }
  engine::RectTransform* root_rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  void Init();
  // The place, the racer's look, the count out of the target.
  void FillCommon(const std::string& name, int portraitId, int frameId, bool gold, int count, int target, bool own);

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
  IPortraitWidget* portrait_ = nullptr;
  engine::Ref<engine::GameObject> portraitObject_;
};

class UISkyRaceBannerRankNode : public UIRaceBannerRankNode {
 public:
  std::vector<std::string> RankImgs;
  void Fill(int place, int portraitId, int frameId, const std::string& name, bool gold, int count, int target, bool own);
};

class UISpaceMissionBannerRankNode : public UIRaceBannerRankNode {
 public:
  void Fill(int place, int portraitId, int frameId, const std::string& name, bool gold, int count, int target, bool own);
};

// What the two banners share: the three panels, the racer nodes, the join.
class UIRaceBannerBase : public engine::Component, public IActivityBanner {
 public:
  enum class State { Start = 0, Rank = 1, Claim = 2 };

  ChildBinder& binder() { return binder_; }
  engine::RectTransform* GetRoot() override { return dynamic_cast<engine::RectTransform*>(&transform()); }
  float GetHeight() override { return GetRoot() ? GetRoot()->sizeDelta().y : 0.f; }
  void OnHidden() override;

  State state() const { return state_; }
  bool joining() const { return joinTask_.IsRunning(); }
  int shownNodes() const;
  UIRaceBannerRankNode* node(int i) { return i >= 0 && i < static_cast<int>(nodes_.size()) ? nodes_[i].GetAlive() : nullptr; }
  float nodeWidth() const { return nodeWidth_; }
  void OnStartClick();
  void OpenRankView();

 protected:
  void OnDestroy() override { binder_.Forget(); }
  void InitCommon(PrefabName nodeTemplate);
  void SetState(State s);
  void SetSyncing(bool syncing);
  virtual GroupRace& Race() = 0;
  // Opens the race's rank view, telling it which view opened it.
  virtual void OpenRank(ViewId opener) const = 0;
  virtual bool PlaysClickOnStart() const = 0;
  virtual void ShowState() = 0;
  // Sorts the rows by place, highest place number first (the leader last), and fills the nodes.
  void FillNodes(const std::vector<GroupRace::RankRow>& rows);
  virtual void FillNode(UIRaceBannerRankNode* node, const GroupRace::RankRow& row) = 0;
  virtual void LayoutNodes() = 0;

  ChildBinder binder_;
  std::vector<engine::Ref<UIRaceBannerRankNode>> nodes_;
  std::vector<GroupRace::RankRow> sorted_;
  float nodeWidth_ = 0.f;
  State state_ = State::Start;
  FrameTaskRef joinTask_;

 private:
  static engine::Routine JoinBody(engine::Ref<UIRaceBannerBase> self, GroupRace* race);
};

class UISkyRaceBanner : public UIRaceBannerBase {
 public:
  void Init() override;
  void RefreshTexts() override;
  void Refresh() override;
  void SetWidth(float width) override;

 protected:
  GroupRace& Race() override;
  void OpenRank(ViewId opener) const override;
  bool PlaysClickOnStart() const override { return false; }
  void ShowState() override;
  void FillNode(UIRaceBannerRankNode* node, const GroupRace::RankRow& row) override;
  void LayoutNodes() override;
  void RefreshClaimText();
};

class UISpaceMissionBanner : public UIRaceBannerBase {
 public:
  void Init() override;
  void RefreshTexts() override;
  void Refresh() override;
  void SetWidth(float width) override;

 protected:
  GroupRace& Race() override;
  void OpenRank(ViewId opener) const override;
  bool PlaysClickOnStart() const override { return true; }
  void ShowState() override;
  void FillNode(UIRaceBannerRankNode* node, const GroupRace::RankRow& row) override;
  void LayoutNodes() override;
  void RefreshStageTexts();

 private:
  engine::Ref<UISpaceMissionBox> box_;
};

class UILimitTimeActivityBanner : public engine::Component, public ILimitTimeActivityBanner {
 public:
  enum class Kind { None = 0, SkyRace = 1, SpaceMission = 2 };

  void Init() override;
  void RefreshTexts() override;
  void SetWidth(float width) override;
  void ShowForLevel(bool raceLevel) override;
  void ShowNone() override { ShowKind(Kind::None); }
  float GetCurrentHeight() override;
  void ShowKind(Kind kind);

  IActivityBanner* current() const { return current_; }
  IActivityBanner* Find(Kind kind) const;
  size_t created() const { return banners_.size(); }
  bool sliding() const { return sequence_ != nullptr && sequence_->IsActive(); }

 private:
  void EnsureBanner(Kind kind);
  void PlayShow(IActivityBanner* banner);
  void KillSequence();
  engine::RectTransform* root_rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }

  std::vector<std::pair<Kind, IActivityBanner*>> banners_;
  std::vector<engine::Ref<engine::GameObject>> objects_;
  IActivityBanner* current_ = nullptr;
  engine::SequencePtr sequence_;
  float width_ = 0.f;
};

void RegisterRaceBanners(ComponentRegistry& registry);
