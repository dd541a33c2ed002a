#include "src/backend/services/VelmoraBase.h"

#include "engine/core/Engine.h"
#include "src/core/UpdateMgr.h"

namespace {
std::unique_ptr<VelmoraBase>& Slot() {
  static std::unique_ptr<VelmoraBase> instance;
  return instance;
}
void Register(VelmoraBase* v) {
  if (v && engine::Engine::CurrentOrNull()) UpdateMgr::Instance().Add(v, 2);
}
}  // namespace

void VelmoraBase::SaveData(const VelmoraDataFields& fields) { calls_.push_back(Call{CallKind::SaveData, -1, fields}); }
void VelmoraBase::SaveDataWithCallback(const VelmoraDataFields& fields) {
  calls_.push_back(Call{CallKind::SaveDataWithCallback, -1, fields});
}
void VelmoraBase::SaveGroupData(int groupCategory, const VelmoraDataFields& fields) {
  calls_.push_back(Call{CallKind::SaveGroupData, groupCategory, fields});
}

VelmoraBase& VelmoraHelper::GetInstance() {
  auto& slot = Slot();
  if (!slot) {
    slot = std::make_unique<VelmoraBase>();
    Register(slot.get());
  }
  // Installed again each time: a test's reset of the ports does not leave the instance unreached.
  Port<PlayerBackend>::Install(slot.get());
  return *slot;
}

void VelmoraHelper::SetInstance(std::unique_ptr<VelmoraBase> instance) {
  Slot() = std::move(instance);
  Register(Slot().get());
  Port<PlayerBackend>::Install(Slot().get());
}

void VelmoraHelper::ResetForTests() {
  Port<PlayerBackend>::Install(nullptr);
  Slot().reset();
}
