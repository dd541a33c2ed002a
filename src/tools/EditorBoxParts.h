#pragma once
// The value parts of four editor box kinds: small templates instantiated under an editor box's
// "main" object. Each carries one component whose fields name its sprite renderers and its label
// by child path; Show writes the value into the label, red when it is a level's override and
// green when it is the map's own.
//   EditorLockBoxChain   the lock box's chains, the padlock circle and the round count on it
//   EditorRoundBoxTimes  the round box's badge and its round count
//   EditorSingleBoxPro   the single boxes' plate and goods count
//   EditorSwitchBoxTime  the switch box's plate and its time as minutes:seconds
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "engine/ui/TextMesh.h"
#include "src/core/view/ChildBinder.h"

class ComponentRegistry;

class EditorBoxPart : public engine::Component {
 public:
  // The part's sprite renderers in draw order, and its label (nullptr when its path is missing).
  virtual std::vector<engine::SpriteRenderer*> Sprites() = 0;
  virtual engine::TextMesh* Label() = 0;
  virtual void Show(int value, bool overridden) = 0;

  ChildBinder& binder() { return Bound(); }
  static engine::Color LabelColour(bool overridden);

 protected:
  engine::SpriteRenderer* Sprite(const std::string& path) { return Bound().Get<engine::SpriteRenderer>(path); }
  engine::TextMesh* Text(const std::string& path) { return Bound().Get<engine::TextMesh>(path); }
  // Writes the text in the override colour, keeping the label's opacity (the box's fade).
  void ShowText(engine::TextMesh* label, std::string text, bool overridden);

 private:
  // Bound on first use, so a part made under an inactive box binds as well.
  ChildBinder& Bound() {
    if (!binder_.root()) binder_.SetRoot(gameObject());
    return binder_;
  }
  ChildBinder binder_;
};

class EditorLockBoxChain : public EditorBoxPart {
 public:
  std::string chainSpPath, circleSpPath, lockRountTmpPath;
  engine::SpriteRenderer* ChainSp() { return Sprite(chainSpPath); }
  engine::SpriteRenderer* CircleSp() { return Sprite(circleSpPath); }
  engine::TextMesh* LockRountTmp() { return Text(lockRountTmpPath); }
  std::vector<engine::SpriteRenderer*> Sprites() override { return {ChainSp(), CircleSp()}; }
  engine::TextMesh* Label() override { return LockRountTmp(); }
  void Show(int value, bool overridden) override { ShowText(LockRountTmp(), std::to_string(value), overridden); }
};

// A plate and a label on it: the round, single and switch boxes' parts.
class EditorPlatePart : public EditorBoxPart {
 public:
  std::string platePath, labelPath;
  std::vector<engine::SpriteRenderer*> Sprites() override { return {Sprite(platePath)}; }
  engine::TextMesh* Label() override { return Text(labelPath); }
  void Show(int value, bool overridden) override { ShowText(Label(), std::to_string(value), overridden); }
};

class EditorRoundBoxTimes : public EditorPlatePart {
 public:
  engine::SpriteRenderer* TimesBg() { return Sprite(platePath); }
  engine::TextMesh* TimesTmp() { return Label(); }
};

class EditorSingleBoxPro : public EditorPlatePart {
 public:
  engine::SpriteRenderer* Bg() { return Sprite(platePath); }
  engine::TextMesh* CountTmp() { return Label(); }
};

class EditorSwitchBoxTime : public EditorPlatePart {
 public:
  engine::SpriteRenderer* Bg() { return Sprite(platePath); }
  engine::TextMesh* TimeTmp() { return Label(); }
  // value in seconds, shown as "mm:ss" (negative counts 0; minutes are not wrapped into hours).
  void Show(int value, bool overridden) override;
};

// The four part classes, and the sprite renderer and text mesh of their templates ("editorSprite"
// names an editor sprite).
void RegisterEditorBoxParts(ComponentRegistry& registry);
