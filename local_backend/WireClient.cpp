/*
 * Speaks the backend's MessagePack format over one blocking HTTP client. Login and Save lay out
 * their values in a fixed order and hand them to Post, which scrambles them for PostBytes; that
 * one sends the bytes and decodes the reply. A lost connection, a status other than 200 or an
 * undecodable body shows as missing fields in the Reply.
 */
#include "local_backend/WireClient.h"

#include <httplib.h>

#include <msgpack.hpp>

#include "src/backend/client/HttpTools.h"

namespace local_backend {

WireClient::WireClient(const std::string& host, int port, double timeoutSeconds)
    : http_(std::make_unique<httplib::Client>(host, port)) {
  // The timeout is split into whole seconds and leftover microseconds: 2.5 becomes 2500000, then 2
  // and 500000.
  const auto usec = static_cast<time_t>(timeoutSeconds * 1e6);
  http_->set_keep_alive(true);
  http_->set_tcp_nodelay(true);
  http_->set_connection_timeout(usec / 1000000, usec % 1000000);
  http_->set_read_timeout(usec / 1000000, usec % 1000000);
  http_->set_write_timeout(usec / 1000000, usec % 1000000);
}

WireClient::~WireClient() = default;

WireClient::Reply WireClient::PostBytes(const std::string& path, const std::string& bytes) {
  Reply reply;
  auto res = http_->Post(("/velmoraServer/" + path).c_str(), bytes, "application/x-msgpack");
  if (!res) return reply;
  reply.status = res->status;
  if (res->status != 200) return reply;
  // Encode also undoes the scramble, so the call that Post uses on requests turns the reply back
  // into plain bytes.
  reply.plain = velmora::HttpTools::Encode(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(res->body.data()), res->body.size()));
  // When unpacking throws or the first element is no integer, plain is still kept and only code
  // stays empty.
  try {
    size_t off = 0;
    auto h = msgpack::unpack(reinterpret_cast<const char*>(reply.plain.data()), reply.plain.size(), off);
    const msgpack::object& o = h.get();
    if (o.type == msgpack::type::ARRAY && o.via.array.size > 0) reply.code = o.via.array.ptr[0].as<int>();
  } catch (const std::exception&) {
  }
  return reply;
}

WireClient::Reply WireClient::Post(const std::string& path, const velmora::MsgWriter& body) {
  std::vector<uint8_t> scrambled = velmora::HttpTools::Encode(body.Bytes());
  return PostBytes(path, std::string(scrambled.begin(), scrambled.end()));
}

std::string WireClient::Login(const std::string& device) {
  velmora::MsgWriter w;
  w.Str(kProjectId);
  w.Str("DE");
  w.Int(2);
  w.Int(1);
  w.Str("1.2.3");
  w.Str(device);
  w.Str("A");
  w.Str("default");
  w.Str("campaign_1");
  w.Str("deviceId");
  Reply r = Post("v1/userUidLogin", w);
  // An empty code also differs from 200, so a failed post ends here before plain is unpacked.
  if (r.code != 200) return "";
  try {
    size_t off = 0;
    auto h = msgpack::unpack(reinterpret_cast<const char*>(r.plain.data()), r.plain.size(), off);
    const msgpack::object& o = h.get();
    const msgpack::object& record = o.via.array.ptr[1];
    return record.via.array.ptr[0].as<std::string>();
  } catch (const std::exception&) {
    return "";
  }
}

std::optional<int> WireClient::Save(const std::string& userId, const std::string& document) {
  velmora::MsgWriter w;
  w.Str(kProjectId);
  w.Str(userId);
  w.Str(document);
  w.Int(2);
  return Post("v2/userSaveData", w).code;
}

}  // namespace local_backend
