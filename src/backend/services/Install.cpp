#include "src/backend/services/Install.h"

#include "src/backend/services/VelmoraHelper.h"

namespace backend_services {
namespace {

// The player layer's saves reach the single instance, which is made on the first of them or at
// the boot's login, whichever comes first: by then the device facts it reads are known.
class FirstUseBackend : public PlayerBackend {
 public:
  void SaveData(const VelmoraDataFields& fields) override { VelmoraHelper::GetInstance().SaveData(fields); }
  void SaveDataWithCallback(const VelmoraDataFields& fields) override {
    VelmoraHelper::GetInstance().SaveDataWithCallback(fields);
  }
  void SaveGroupData(int groupCategory, const VelmoraDataFields& fields) override {
    VelmoraHelper::GetInstance().SaveGroupData(groupCategory, fields);
  }
  std::string CurrentTeamId() const override { return VelmoraHelper::GetInstance().CurrentTeamId(); }
  std::string CurrentTeamName() const override { return VelmoraHelper::GetInstance().CurrentTeamName(); }
};

}  // namespace

void Install(GameContext& game) {
  if (VelmoraHelper::HasInstance()) Port<PlayerBackend>::Install(&VelmoraHelper::GetInstance());
  else Port<PlayerBackend>::Install(&game.Get<FirstUseBackend>());
  game.Installed("src/backend/services");
}

}  // namespace backend_services
