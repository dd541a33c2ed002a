#pragma once
// Something UpdateMgr ticks once per frame.

class IUpdatable {
 public:
  // The per-frame update.
  virtual void OnUpdate() = 0;

 protected:
  IUpdatable() = default;
  IUpdatable(const IUpdatable&) = default;
  IUpdatable& operator=(const IUpdatable&) = default;
  // Takes the object off the update manager's lists, so one that is destroyed without calling
  // Remove is never ticked through a dangling pointer.
  virtual ~IUpdatable();
};
