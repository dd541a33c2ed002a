// Every reply reader of the backend client over arbitrary bytes. The first byte picks the reader,
// the rest is the (already unscrambled) reply body. A reader may refuse a body only with
// DecodeError; anything else (another exception, a crash, a leak, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Logger.h"
#include "src/backend/client/AccountMessages.h"
#include "src/backend/client/GroupMessages.h"
#include "src/backend/client/LaunchMessages.h"
#include "src/backend/client/Message.h"
#include "src/backend/client/ServiceMessages.h"
#include "src/backend/client/TeamMessages.h"
#include "src/backend/client/VelmoraSdk.h"

using namespace velmora;

namespace {
// Gives each message type the same plain function signature, so that one table can hold them all.
// The message is new for each call and dropped afterwards, so its fields carry nothing from one
// input to the next; a DecodeError goes through to the caller.
template <typename T>
void Reader(std::span<const uint8_t> body) {
  MsgCursor cursor(body);
  T message;
  message.Deserialize(cursor);
}

using ReaderFn = void (*)(std::span<const uint8_t>);
// The position in this table is what the input's first byte selects. Reordering entries, or
// inserting one before the end, makes saved inputs reach other readers; adding one at the end
// still shifts first bytes at or above the old count, through the remainder.
constexpr ReaderFn kReaders[] = {
    Reader<Res_CompleteTeamTreasure>,
    Reader<Res_CreateTransaction>,
    Reader<Res_DataEvent>,
    Reader<Res_DownloadArchive>,
    Reader<Res_EmailQuery>,
    Reader<Res_FameInfo>,
    Reader<Res_GroupInfo>,
    Reader<Res_GroupSaveData>,
    Reader<Res_Launch>,
    Reader<Res_OperationStatus>,
    Reader<Res_QueryConfigInfo>,
    Reader<Res_QueryMultiTransaction>,
    Reader<Res_QueryServerTime>,
    Reader<Res_QueryTransaction>,
    Reader<Res_QueryUserData>,
    Reader<Res_QueryUserTeamData>,
    Reader<Res_QueryVersionUpdateInfo>,
    Reader<Res_SeniorGroup>,
    Reader<Res_SeniorGroupAward>,
    Reader<Res_TeamAddAdmin>,
    Reader<Res_TeamApplyHelps>,
    Reader<Res_TeamBattleInfo>,
    Reader<Res_TeamChat>,
    Reader<Res_TeamCreate>,
    Reader<Res_TeamEdit>,
    Reader<Res_TeamGivingLife>,
    Reader<Res_TeamJoin>,
    Reader<Res_TeamKickMember>,
    Reader<Res_TeamLeave>,
    Reader<Res_TeamQuery>,
    Reader<Res_TeamQueryInfo>,
    Reader<Res_TeamQueryMsg>,
    Reader<Res_TeamRemoveAdmin>,
    Reader<Res_TeamSearch>,
    Reader<Res_TeamTreasureInfo>,
    Reader<Res_TeamWelfareMsg>,
    Reader<Res_TopInfo>,
    Reader<Res_UserDelete>,
    Reader<Res_UserLogin>,
    Reader<Res_UserOverrideData>,
    Reader<Res_UserRegister>,
    Reader<Res_UserSaveData>,
    Reader<Res_UserUidBind>,
    Reader<Res_UserUidLogin>,
    Reader<Res_WeChatQuerySession>,
};
constexpr size_t kReaderCount = sizeof(kReaders) / sizeof(kReaders[0]);
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Logger::SetSink([](engine::LogLevel, std::string_view) {});
  VelmoraSdk::SetLogStatus(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One byte for the choice and at least one for the body, so an empty body is not tried.
  if (size < 2) return 0;
  try {
    // With 45 readers, a first byte of 47 leaves 2 and picks Res_DataEvent; bytes 0 and 45 both
    // pick the first entry.
    kReaders[data[0] % kReaderCount](std::span<const uint8_t>(data + 1, size - 1));
  } catch (const DecodeError&) {
  }
  return 0;
}
