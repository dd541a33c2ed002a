#pragma once
// A shelf of the board: stacked layers of goods slots (layer 0 in front), drawn from a kind's
// template, with one slot collider per front slot for the drag, locks that close it to the player,
// the lock chain, the match test, the elimination of a matched front layer and the layer advance.
// The ten kinds derive from it (BoxKinds.h); a static registry maps each BoxType to its class.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "src/board/BoardHost.h"
#include "src/core/res/ResNameFwd.h"
#include "src/levels/LevelRecords.h"

// The board speaks of the level records' box kinds and placements by their plain names.
using levels::BoxPlacement;
using levels::BoxType;

class Goods;
class GoldGuardToken;
class GoodsBox;
class LockBoxChain;

// A layer: a list of entries, each a goods or empty (nullptr). Layers come from ListPool<Goods*>.
using GoodsLayer = std::vector<Goods*>;

struct GoodsBoxMeta {
  int TypeId = 0;
  std::string EditorBoxType;  // class name of the map editor's preview of the kind
  std::string EditorBoxSp;
  std::string BoxName;
  int W = 0;
  int H = 0;
};

// One registered box class: its meta and how to make one.
struct GoodsBoxClass {
  GoodsBoxMeta Meta;
  std::function<std::unique_ptr<GoodsBox>()> Create;
};

class GoodsBox {
 public:
  static constexpr float ColliderDepth = -0.75f;
  static constexpr const char* LockBoxPlacement = "v_lock_box";

  GoodsBox();
  virtual ~GoodsBox();
  GoodsBox(const GoodsBox&) = delete;
  GoodsBox& operator=(const GoodsBox&) = delete;

  BoxPlacement Placement;
  bool AddedInPlay = false;
  int Column = 0;
  int Row = 0;
  bool IsActive = false;
  engine::Ref<engine::GameObject> RootObject;
  std::vector<int> Params;
  std::vector<GoodsLayer*> Layers;
  std::vector<std::vector<engine::Ref<engine::Transform>>> Anchors;
  int BusyCount = 0;
  int BlockCount = 0;
  engine::Ref<LockBoxChain> ChainView;
  int ChainLinks = 0;

  // ---- registry ----
  static const std::vector<GoodsBoxClass>& BoxClasses();
  static const GoodsBoxMeta* FindMeta(std::optional<BoxType> type, const GoodsBoxClass** boxClass = nullptr);
  static const GoodsBoxMeta* GetMetaWithType(int type, const GoodsBoxClass** boxClass);
  static const GoodsBoxMeta* GetMeta(int type);
  static const GoodsBoxMeta* FindMetaByEditorClass(std::string_view editorClass, const GoodsBoxClass** boxClass);
  static const GoodsBoxMeta* GetMetaByEditorClass(std::string_view editorClass);
  // A new box of the kind that the type names; none (and the lookup's log line) for an unknown type.
  static std::unique_ptr<GoodsBox> Create(int type);
  // The meta of this box's own kind.
  virtual BoxType GetBoxType() const = 0;

  // ---- virtual operations ----
  virtual bool IsOpen() const { return ChainLinks <= 0; }
  virtual void Clear();
  virtual int GetSlotCount() const = 0;
  virtual int GetFixedGoodsCount() const = 0;
  virtual int GetLayerLimit() const { return 0; }
  virtual int GetShownLayerCount() const { return 2; }
  virtual std::optional<float> GetColliderPadX(int slot) const { return std::nullopt; }
  virtual std::optional<float> GetColliderPadY(int slot) const { return std::nullopt; }
  virtual bool SitsOnRowBase() const { return true; }
  virtual void SetParams(const std::vector<int>& list) { Params = list; }
  virtual void OnLayersChanged() {}
  virtual void OnFilled();
  virtual void OnEliminationNotice(const GoodsList* goods, bool byProp);
  virtual void Tick() {}
  virtual void OnRewardedVideoFinished(std::string_view placement);
  virtual bool TryRequestVideoUnlock();
  virtual void BuildView(engine::Transform* parent) = 0;
  virtual float GetSlotWidth() const { return 0.5f; }
  virtual float GetSlotHeight() const { return 1.11f; }
  virtual void OnEmptied() {}

  // ---- life cycle ----
  void Build(engine::Transform* parent);
  void SetLocalPosition(float x, float y, float z);
  void SetActive(bool active);
  engine::Transform* GetRoot() const;
  const std::vector<int>& GetParams() const { return Params; }

  // ---- layers ----
  const std::vector<GoodsLayer*>& GetLayers() const { return Layers; }
  GoodsLayer* GetLayer(int layer) const;
  int GetLayerCount() const { return static_cast<int>(Layers.size()); }
  Goods* GetGoods(int layer, int slot) const;
  engine::Transform* GetSlotAnchor(int layer, int slot) const;
  void PutGoodsAt(Goods* goods, int layer, int slot);
  void AppendGoods(Goods* goods);
  bool IsLayerAllowed(int layer) const;
  bool IsLayerEmpty(int layer) const;
  static bool IsGoodsListEmpty(const GoodsLayer* list);
  bool IsEmpty() const;
  void RemoveEmptyLayers();
  void TakeAllGoods(std::vector<Goods*>& list);
  bool MoveFrontGoods(int fromSlot, GoodsBox* toBox, int toSlot);
  static bool TryGetTripleName(const GoodsLayer* list, std::string& name);
  bool TryGetLayerMatch(int layer, std::string& name) const;
  // Goods in all layers.
  int CountGoods() const;

  // ---- locks ----
  void AddLock(bool blocking);
  void RemoveLock(bool blocking);
  bool IsLocked() const { return BusyCount > 0 || BlockCount > 0; }
  bool IsBusy() const { return BusyCount > 0; }
  bool IsBlocked() const { return BlockCount > 0; }

  // ---- lock chain ----
  void AttachLockChain(int links);
  void RefreshChain();
  bool TryBreakChainLink();
  int GetChainLinks() const { return ChainLinks; }

  // ---- views and elimination ----
  void RefreshViews(bool snap);
  bool TryEliminate(GoodsBox* sourceBox);
  void StartLayerAdvance();
  void PlayAllPop();
  bool AreAllGoodsIdle() const;
  static bool AreLayersIdle(const std::vector<GoodsLayer*>& layers);
  static bool AreGoodsIdle(const GoodsLayer* list);
  static engine::Routine WaitLayersIdle(const std::vector<GoodsLayer*>* layers);
  static engine::Routine WaitGoodsIdle(const GoodsLayer* list);

  // Changes on every Clear: the routines of the box end when it is not the one they started with.
  uint32_t Generation() const { return *life_; }
  // Routines running on the box now (eliminations and advances).
  int RunningRoutines() const;

 protected:
  // Instantiates a template under the root; none (and a log line) when the catalogue lacks it.
  engine::GameObject* InstantiateUnderRoot(PrefabName name, engine::Transform* parent);
  // Fills Anchors from the "poss" child of a kind's template: row r takes children [r*n, r*n+n).
  void TakeAnchors(engine::GameObject* view, int rows, int perRow);
  engine::GameObject* BoxView() const { return boxView_.GetAlive(); }

 private:
  friend struct GoodsBoxRoutines;
  // Desktop builds: every mesh material under the root takes the catalogue's box texture of its
  // main texture's name, when the catalogue has one.
  void UseCatalogueTextures();
  void CreateSlotColliders();
  void ReleaseLayer(GoodsLayer* layer);
  bool StartRoutine(engine::Routine routine);
  // Lowers BlockCount once, on the step of ChainLinks from above 0 to 0 or less.
  void UnblockChain();

  // The box's generation, shared with its routines as a weak handle: a routine whose box was
  // cleared (generation changed) or deleted (handle expired) touches nothing more.
  std::shared_ptr<uint32_t> life_ = std::make_shared<uint32_t>(1);
  // Blocks that attached chains added and that the chain's end has not lowered yet.
  int chainBlocks_ = 0;
  engine::Ref<engine::GameObject> boxView_;
};

