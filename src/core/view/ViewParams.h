#pragma once
// The controller base of views that take typed Params (the descriptors, packing and unpacking:
// src/core/ViewParams.h).
#include "engine/core/Args.h"
#include "src/core/ViewParams.h"
#include "src/core/view/ViewController.h"

// The controller of a view that takes Params: the array of each open is unpacked here, once, and
// handed to OnParams.
template <class TView, ViewWithParams V>
class ParamsViewController : public ViewController<TView> {
 public:
  using Params = typename V::Params;

  void SetArgs(const engine::Args& args) final { OnParams(ViewParams::Unpack<Params>(args, V::kId)); }
  bool TakeOpenWhileOpen(const engine::Args& args) final {
    return TakeParamsWhileOpen(ViewParams::Unpack<Params>(args, V::kId));
  }

 protected:
  // On every open, right after IsOpen is set.
  virtual void OnParams(const Params& params) = 0;
  // Another open arrived while the view is open: true when the controller keeps the params to
  // show later, false lets the manager refuse the open.
  virtual bool TakeParamsWhileOpen(const Params& params) { return false; }
};
