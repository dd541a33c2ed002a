/*
 * Turns account requests into a run of written values and reads the replies back into fields. Each
 * Serialize logs its name, takes the shared values from Config() at that moment, adds the
 * request's own fields and ends with Flush. Integers are written without a name, so the order of
 * the calls is the message format and must not change.
 */
#include "src/backend/client/AccountMessages.h"

#include "src/backend/client/WireConfig.h"

namespace velmora {
using namespace wire;

void Req_UserRegister::Serialize(MsgWriter& w) const {
  LogSerialize("Req_UserRegister");
  const SdkConfig& c = Config();
  w.Str(c.projectId, "projectId");
  w.Str(Upper(c.country), "country");
  w.Int(c.platformId);
  w.Int(c.channelId);
  w.Str(c.version, "version");
  w.Str(c.userCategory, "userCategory");
  w.Str(c.origin, "origin");
  w.Str(c.campaign, "campaign");
  w.Flush();
}

void Req_UserUidLogin::Serialize(MsgWriter& w) const {
  LogSerialize("Req_UserUidLogin");
  const SdkConfig& c = Config();
  w.Str(c.projectId, "projectId");
  w.Str(Upper(c.country), "country");
  w.Int(c.platformId);
  w.Int(c.channelId);
  w.Str(c.version, "version");
  w.Str(uid, "uid");
  w.Str(c.userCategory, "userCategory");
  w.Str(c.origin, "origin");
  w.Str(c.campaign, "campaign");
  w.Str(uidCategory, "uidCategory");
  w.Flush();
}

// The platform follows the version here but precedes it in the register request, so the two cannot
// share one helper without changing a message.
void Req_UserLogin::Serialize(MsgWriter& w) const {
  LogSerialize("Req_UserLogin");
  const SdkConfig& c = Config();
  w.Str(c.projectId, "projectId");
  w.Str(userId, "userId");
  w.Str(c.version, "version");
  w.Int(c.platformId);
  w.Flush();
}

void Req_UserUidBind::Serialize(MsgWriter& w) const {
  LogSerialize("Req_UserUidBind");
  const SdkConfig& c = Config();
  w.Str(c.projectId, "projectId");
  w.Str(userId, "userId");
  w.Str(uidCategory, "uidCategory");
  w.Str(uid, "uid");
  w.Str(c.version, "version");
  w.Int(c.platformId);
  w.Int(c.channelId);
  w.Flush();
}

// Save and override write identical fields through this helper, so the body alone does not tell
// the two requests apart.
static void WriteUserData(MsgWriter& w, const Text& userId, const Text& data) {
  const SdkConfig& c = Config();
  w.Str(c.projectId, "projectId");
  w.Str(userId, "userId");
  w.Str(data, "data");
  w.Int(c.platformId);
  w.Flush();
}

void Req_UserSaveData::Serialize(MsgWriter& w) const {
  LogSerialize("Req_UserSaveData");
  WriteUserData(w, userId, data);
}

void Req_UserOverrideData::Serialize(MsgWriter& w) const {
  LogSerialize("Req_UserOverrideData");
  WriteUserData(w, userId, data);
}

static void WriteUserOnly(MsgWriter& w, const Text& userId) {
  const SdkConfig& c = Config();
  w.Str(c.projectId, "projectId");
  w.Str(userId, "userId");
  w.Int(c.platformId);
  w.Flush();
}

void Req_QueryUserData::Serialize(MsgWriter& w) const {
  LogSerialize("Req_QueryUserData");
  WriteUserOnly(w, userId);
}

void Req_UserDelete::Serialize(MsgWriter& w) const {
  LogSerialize("Req_UserDelete");
  WriteUserOnly(w, userId);
}

// ReadFrame fills code and tells whether a record follows. On false nothing more is read, and
// serverUserInfo stays empty on a new object.
void UserInfoResponse::Deserialize(MsgCursor& r) {
  LogDeserialize(name_);
  if (!ReadFrame(r, code, payloadCode_)) return;
  serverUserInfo = ReadServerUserInfo(r);
}

// No record follows here, so ReadFrame is not used: the array header is consumed first to bring
// the cursor to the code.
void Res_UserDelete::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_UserDelete");
  r.ReadArrayHeader();
  code = r.ReadInt32();
}

}  // namespace velmora
