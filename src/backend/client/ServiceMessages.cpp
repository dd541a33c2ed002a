/*
 * Writes the service requests and reads their replies. In a reply only the position tells one
 * field from the next, so the reads must keep their order. Requests take the project id from
 * Config() when they are written, except data events, which carry their own. Most replies go
 * through ReadFrame, and no payload is read after a nil or a code other than 200.
 */
#include "src/backend/client/ServiceMessages.h"

#include "src/backend/client/LaunchMessages.h"
#include "src/backend/client/WireConfig.h"

namespace velmora {
using namespace wire;

void Req_QueryServerTime::Serialize(MsgWriter& w) const {
  LogSerialize("Req_QueryServerTime");
  w.Str(Config().projectId, "projectId");
  w.Flush();
}

void Res_QueryServerTime::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_QueryServerTime");
  // ReadFrame is not used here: the time is read whatever the code is, so a reply with another
  // code must still carry it.
  r.ReadArrayHeader();
  code = r.ReadInt32();
  curServerTime = r.ReadInt64();
}

// Shared opening of the configuration and version requests; a change here alters both.
static void WriteClientHead(MsgWriter& w, const Text& userId) {
  const SdkConfig& c = Config();
  w.Str(c.projectId, "projectId");
  w.Int(c.platformId);
  w.Int(c.channelId);
  w.Str(c.version, "version");
  w.Str(userId, "userId");
  w.Str(c.language, "language");
}

void Req_QueryConfigInfo::Serialize(MsgWriter& w) const {
  LogSerialize("Req_QueryConfigInfo");
  WriteClientHead(w, userId);
  w.ArrayHeader(static_cast<uint32_t>(configMd5Dict.size()));
  for (const auto& [category, md5] : configMd5Dict) {
    // Each entry is a pair. std::map walks in ascending category, so {7: "b", 2: "a"} gives an
    // outer header of 2, then [2, "a"] and [7, "b"].
    w.ArrayHeader(2);
    w.Int(category);
    w.Str(md5, "md5");
  }
  w.Flush();
}

void Res_QueryConfigInfo::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_QueryConfigInfo");
  // Cleared before the frame check, so a reused object does not show the last reply's entries when
  // this one fails.
  configInfoList.clear();
  if (!ReadFrame(r, code)) return;
  uint32_t n = r.ReadArrayHeader();
  for (uint32_t i = 0; i < n; ++i) configInfoList.push_back(ReadConfigInfo(r));
}

void Req_QueryVersionUpdateInfo::Serialize(MsgWriter& w) const {
  LogSerialize("Req_QueryVersionUpdateInfo");
  WriteClientHead(w, userId);
  w.Flush();
}

void Res_QueryVersionUpdateInfo::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_QueryVersionUpdateInfo");
  if (!ReadFrame(r, code)) return;
  isUpdate = r.ReadBool();
  mode = r.ReadInt32();
  title = r.ReadText();
  content = r.ReadText();
}

void Res_OperationStatus::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_OperationStatus");
  r.ReadArrayHeader();
  code = r.ReadInt32();
}

void Req_CreateTransaction::Serialize(MsgWriter& w) const {
  LogSerialize("Req_CreateTransaction");
  w.Str(Config().projectId, "projectId");
  w.Str(userId, "userId");
  w.Str(productId, "productId");
  w.Int(payType);
  w.Flush();
}

void Res_CreateTransaction::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_CreateTransaction");
  if (!ReadFrame(r, code)) return;
  transactionInfo = r.ReadText();
}

void Req_QueryTransaction::Serialize(MsgWriter& w) const {
  LogSerialize("Req_QueryTransaction");
  w.Str(Config().projectId, "projectId");
  w.Str(userId, "userId");
  w.Str(transactionId, "transactionId");
  w.Flush();
}

void Res_QueryTransaction::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_QueryTransaction");
  if (!ReadFrame(r, code)) return;
  transactionId = r.ReadText();
  productId = r.ReadText();
}

void Req_QueryMultiTransaction::Serialize(MsgWriter& w) const {
  LogSerialize("Req_QueryMultiTransaction");
  // Checked before the first write, so an absent list leaves nothing in the writer. An empty list
  // passes and goes out as a header of 0.
  if (!transactionIdList) throw EncodeError("cannot write an absent id list: transactionIdList");
  w.Str(Config().projectId, "projectId");
  w.Str(userId, "userId");
  w.ArrayHeader(static_cast<uint32_t>(transactionIdList->size()));
  for (const auto& id : *transactionIdList) w.Str(id, "transactionId");
  w.Flush();
}

void Res_QueryMultiTransaction::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_QueryMultiTransaction");
  if (!ReadFrame(r, code)) return;
  // Made present only once the frame is accepted: a present but empty list means success with no
  // transactions.
  transactionInfos.emplace();
  uint32_t n = r.ReadArrayHeader();
  for (uint32_t i = 0; i < n; ++i) {
    // Each element has its own array header, which must be consumed before its three fields; the
    // count is not checked.
    r.ReadArrayHeader();
    TransactionInfo t;
    t.id = r.ReadText();
    t.productId = r.ReadText();
    t.status = r.ReadInt32();
    transactionInfos->push_back(std::move(t));
  }
}

void Req_WeChatQuerySession::Serialize(MsgWriter& w) const {
  LogSerialize("Req_WeChatQuerySession");
  w.Str(Config().projectId, "projectId");
  w.Str(code, "code");
  w.Flush();
}

void Res_WeChatQuerySession::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_WeChatQuerySession");
  if (!ReadFrame(r, code)) return;
  openId = r.ReadText();
}

void Req_DataEvent::Serialize(MsgWriter& w) const {
  LogSerialize("Req_DataEvent");
  w.ArrayHeader(static_cast<uint32_t>(dataEventList.size()));
  for (const auto& e : dataEventList) {
    // Must match the number of fields written below. Two events give a header of 2, then twice a
    // header of 4 and four texts.
    w.ArrayHeader(4);
    w.Str(e.projectId, "projectId");
    w.Str(e.userId, "userId");
    w.Str(e.baseData, "baseData");
    w.Str(e.eventData, "eventData");
  }
  w.Flush();
}

void Res_DataEvent::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_DataEvent");
  r.ReadArrayHeader();
  code = r.ReadInt32();
}

void Res_DownloadArchive::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_DownloadArchive");
  if (!ReadFrame(r, code)) return;
  uploadCode = r.ReadText();
}

}  // namespace velmora
