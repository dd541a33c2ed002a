/*
 * Turns JSON into MessagePack and back, so tests can feed hand-made bodies to the readers and
 * compare written requests with JSON literals. Bytes packs one whole value, Raw writes token by
 * token, and Values lists what a body holds. SdkLogCapture gathers log lines under a mutex, and
 * GameConfig supplies the fixed settings from which requests are filled.
 */
#pragma once
// Shared helpers of the backend tests: building MessagePack bodies and capturing the library log.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <msgpack.hpp>
#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "tests/support/LogCapture.h"

namespace backend_test {

// MessagePack bytes of a JSON value: null -> nil, arrays -> arrays, objects -> maps with str keys.
// (Integer keys of a map are written with MapOf below.)
inline void Pack(msgpack::packer<msgpack::sbuffer>& pk, const nlohmann::json& j) {
  // Unsigned is tested before integer because is_number_integer is true for unsigned values too;
  // in the other order, a number above the int64 range would be read as a negative one.
  if (j.is_null()) pk.pack_nil();
  else if (j.is_boolean()) j.get<bool>() ? pk.pack_true() : pk.pack_false();
  else if (j.is_number_unsigned()) pk.pack_uint64(j.get<uint64_t>());
  else if (j.is_number_integer()) pk.pack_int64(j.get<int64_t>());
  else if (j.is_number_float()) pk.pack_double(j.get<double>());
  else if (j.is_string()) pk.pack(j.get<std::string>());
  else if (j.is_array()) {
    pk.pack_array(static_cast<uint32_t>(j.size()));
    for (const auto& e : j) Pack(pk, e);
  } else {
    pk.pack_map(static_cast<uint32_t>(j.size()));
    for (auto it = j.begin(); it != j.end(); ++it) {
      pk.pack(it.key());
      Pack(pk, it.value());
    }
  }
}

// nlohmann reads a braced list as an object if every element is a two-element list starting with a
// string, otherwise as an array. So {200, {"u1", "d"}} packs as an array within an array, while
// {{"k", 1}} packs as a map.
inline std::vector<uint8_t> Bytes(const nlohmann::json& j) {
  msgpack::sbuffer buf;
  msgpack::packer<msgpack::sbuffer> pk(buf);
  Pack(pk, j);
  return std::vector<uint8_t>(buf.data(), buf.data() + buf.size());
}

// A raw writer for bodies that JSON cannot describe (int-keyed maps, odd layouts).
struct Raw {
  msgpack::sbuffer buf;
  msgpack::packer<msgpack::sbuffer> pk{buf};
  // Arr and Map write just a header; the caller then adds n values, or n keys with their values.
  // Nothing checks this, so a test can also build bodies that break the count.
  Raw& Arr(uint32_t n) { pk.pack_array(n); return *this; }
  Raw& Map(uint32_t n) { pk.pack_map(n); return *this; }
  Raw& Int(int64_t v) { pk.pack_int64(v); return *this; }
  Raw& Str(const std::string& s) { pk.pack(s); return *this; }
  Raw& Nil() { pk.pack_nil(); return *this; }
  Raw& Bool(bool b) { b ? pk.pack_true() : pk.pack_false(); return *this; }
  Raw& Json(const nlohmann::json& j) { Pack(pk, j); return *this; }
  std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(buf.data(), buf.data() + buf.size()); }
};

// Every top-level value of a request body as JSON.
inline nlohmann::json Values(const std::vector<uint8_t>& body) {
  nlohmann::json out = nlohmann::json::array();
  // unpack moves off past the value it read, so the loop ends once the body is used up; a
  // truncated body makes it throw.
  size_t off = 0;
  std::function<nlohmann::json(const msgpack::object&)> conv = [&](const msgpack::object& o) -> nlohmann::json {
    switch (o.type) {
      case msgpack::type::NIL: return nullptr;
      case msgpack::type::BOOLEAN: return o.via.boolean;
      case msgpack::type::POSITIVE_INTEGER: return o.via.u64;
      case msgpack::type::NEGATIVE_INTEGER: return o.via.i64;
      case msgpack::type::STR: return std::string(o.via.str.ptr, o.via.str.size);
      case msgpack::type::ARRAY: {
        nlohmann::json a = nlohmann::json::array();
        for (uint32_t i = 0; i < o.via.array.size; ++i) a.push_back(conv(o.via.array.ptr[i]));
        return a;
      }
      // Maps and floats end up here, so a comparison can tell that one is present but not what it
      // holds.
      default: return "<other>";
    }
  };
  while (off < body.size()) out.push_back(conv(msgpack::unpack(reinterpret_cast<const char*>(body.data()), body.size(), off).get()));
  return out;
}

// Captures the client library's own log lines (its log handler), not the engine log.
class SdkLogCapture {
 public:
  SdkLogCapture() {
    velmora::VelmoraSdk::RegisterLogEventHandleFunc([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    });
  }
  // Returns a copy, so the searches below walk it without the lock even if another thread adds
  // lines meanwhile.
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  bool Has(const std::string& line) const {
    for (const auto& l : Lines())
      if (l == line) return true;
    return false;
  }
  // rfind with start position 0 can match only at the beginning of the line.
  bool HasPrefix(const std::string& prefix) const {
    for (const auto& l : Lines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  bool Contains(const std::string& part) const {
    for (const auto& l : Lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

inline std::string SettingsPath() { return std::string(GAME_SOURCE_DIR) + "/assets/settings/backend.json"; }

// A configuration like the one the game builds.
inline std::shared_ptr<velmora::SdkConfig> GameConfig(const std::string& host, int port) {
  // The request tests repeat many of these values in their expected bodies, so a change here has
  // to be made there too.
  auto c = std::make_shared<velmora::SdkConfig>();
  c->hostName = host;
  c->port = port;
  c->projectId = "Brevalle";
  c->version = "1.2.3";
  c->resVersion = "1.0.0";
  c->platformId = 2;
  c->channelId = 1;
  c->userCategory = "A";
  c->country = "de";
  c->language = "DE";
  c->origin = "default";
  c->campaign = "campaign_1";
  return c;
}

}  // namespace backend_test
