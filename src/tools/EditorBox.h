#pragma once
// The editing scene's picture of one box placement: a main sprite of its kind, a selection mark and,
// for four kinds, a small part with a value label (red when the value is a level's override, green
// when it is the map's). One class per box kind, made by the editor box class name the box registry
// gives ("EditorNormalBox" ...). The map editor pools them per kind.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/ui/TextMesh.h"
#include "src/core/res/ResNameFwd.h"
#include "src/tools/EditorBoxParts.h"

class EditorBox {
 public:
  virtual ~EditorBox() = default;

  // Serial of the placement the box stands for (0: none).
  std::optional<int> PlacementSerial;
  const std::string& Kind() const { return kind_; }

  // Builds the objects under parent once.
  virtual void CreateView(engine::Transform* parent);
  virtual void DestroyView();
  // Shows the values of the kind's parameters; a missing or short list counts 0.
  virtual void SetParams(const std::vector<int>* params, bool overridden) {}
  virtual std::string GetSpriteName() const = 0;

  void SetActive(bool active);
  bool IsActive() const;
  void SetLocalPosition(float x, float y, float z);
  void SetAlpha(float a);
  void SetSortingOrder(int n);
  void SetSelected(bool selected);
  bool IsSelected() const;

  engine::GameObject* root() const { return root_.GetAlive(); }
  engine::SpriteRenderer* mainRenderer() const { return main_.GetAlive(); }
  // The label of the kind's part (nullptr for kinds without one).
  engine::TextMesh* label() const { return texts_.empty() ? nullptr : texts_.front().GetAlive(); }
  // The kind's part (nullptr for kinds without one, or when its template is missing).
  EditorBoxPart* part() const { return part_.GetAlive(); }
  // Every sprite renderer of the box: main, selection mark, then the part's in draw order.
  std::vector<engine::SpriteRenderer*> renderers() const;
  float alpha() const { return alpha_; }
  // The editor sprite name the main renderer shows.
  const std::string& mainSpriteName() const { return spriteName_; }

  // A new box of an editor box class; nullptr for an unknown name.
  static std::unique_ptr<EditorBox> Create(const std::string& editorBoxType);
  static int Param(const std::vector<int>* params, size_t i) { return params && i < params->size() ? (*params)[i] : 0; }

 protected:
  void SetMainSprite(const std::string& name);
  // Instantiates the kind's part template under "main" and takes in its renderers and label.
  void AddPart(PrefabName name);
  // Shows a value on the part (nothing without one).
  void ShowPart(int value, bool overridden);

 private:
  friend std::unique_ptr<EditorBox> MakeEditorBox(const std::string&);
  std::string kind_;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::GameObject> mark_;
  engine::Ref<engine::SpriteRenderer> main_;
  engine::Ref<EditorBoxPart> part_;
  std::vector<engine::Ref<engine::SpriteRenderer>> renderers_;
  std::vector<engine::Ref<engine::TextMesh>> texts_;
  std::string spriteName_;
  float alpha_ = 1.f;
};
