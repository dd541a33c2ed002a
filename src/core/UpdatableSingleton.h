#pragma once
// Base of the managers that tick every frame: a Singleton that registers itself with UpdateMgr
// at priority 2 on Init and leaves on Stop.
//
//   class SoundMgr : public UpdatableSingleton<SoundMgr> {
//     void OnTick() override { ... }
//   };
//   SoundMgr::Instance().Init();
#include "src/core/IUpdatable.h"
#include "src/core/Singleton.h"
#include "src/core/UpdateMgr.h"

template <typename T>
class UpdatableSingleton : public Singleton<T>, public IUpdatable {
 public:
  // The per-frame update: runs the subclass's OnTick.
  void OnUpdate() override { OnTick(); }

  // Registers once (ticked from the next frame); a second call does nothing.
  virtual void Init() {
    if (registered) return;
    registered = true;
    UpdateMgr::Instance().Add(this, 2);
  }

  // Unregisters; does nothing while not registered.
  virtual void Stop() {
    if (!registered) return;
    registered = false;
    if (UpdateMgr* mgr = UpdateMgr::InstanceIfAlive()) mgr->Remove(this);
  }

  bool IsRegistered() const { return registered; }

 protected:
  UpdatableSingleton() = default;
  // The subclass's work for one frame.
  virtual void OnTick() = 0;

  bool registered = false;
};
