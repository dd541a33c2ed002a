// Archive upload and download of the local backend: a multipart form and a JSON body, neither
// MessagePack nor scrambled.
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "local_backend/Operations.h"

namespace local_backend {
using namespace ops;

namespace {
// Parses an uploaded multipart form, stores its file as an archive row, and serves that row back
// by user and project. An upload runs from ParseForm, which uses Param for the boundary and the
// part names, into a map by field name and then into the archives table. A download looks the row
// up with the ids from a JSON body. Both methods record the request before they judge it and hold
// dbMutex_ while they touch the database. The outcome travels in the reply itself: as body text
// for an upload, as a "code" header for a download.
struct FormPart {
  std::string name, filename, content;
};

// The value of a header parameter (`key="value"` or `key=value`); the key is matched without case.
std::optional<std::string> Param(const std::string& header, const std::string& key) {
  // The search runs on a lower-cased copy, but the value is cut from the original at the same
  // offsets, so a mixed-case boundary keeps its case and still matches the body.
  std::string lower = header;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string lead = key + "=";
  for (size_t at = lower.find(lead); at != std::string::npos; at = lower.find(lead, at + 1)) {
    if (at > 0 && lower[at - 1] != ';' && lower[at - 1] != ' ' && lower[at - 1] != '\t') continue;  // "filename="
    const size_t v = at + lead.size();
    if (v < header.size() && header[v] == '"') {
      const size_t end = header.find('"', v + 1);
      if (end == std::string::npos) return std::nullopt;
      return header.substr(v + 1, end - v - 1);
    }
    const size_t end = header.find_first_of("; \t\r\n", v);
    return header.substr(v, end == std::string::npos ? std::string::npos : end - v);
  }
  return std::nullopt;
}

// multipart/form-data with or without a CRLF after the close delimiter.
std::optional<std::vector<FormPart>> ParseForm(const std::string& contentType, const std::string& body) {
  auto boundary = Param(contentType, "boundary");
  if (!boundary || boundary->empty()) return std::nullopt;
  const std::string delim = "--" + *boundary;
  // The body must open with the delimiter; text before the first part makes the whole form
  // unreadable.
  if (body.compare(0, delim.size(), delim) != 0) return std::nullopt;
  std::vector<FormPart> parts;
  size_t pos = delim.size();
  while (body.compare(pos, 2, "--") != 0) {
    if (body.compare(pos, 2, "\r\n") != 0) return std::nullopt;
    pos += 2;
    size_t headEnd = body.find("\r\n\r\n", pos);
    if (headEnd == std::string::npos) return std::nullopt;
    std::string head = body.substr(pos, headEnd - pos);
    size_t start = headEnd + 4;
    // The CRLF before a delimiter belongs to the delimiter, so the content ends in front of it and
    // the file's bytes are kept exactly, its own line breaks included.
    size_t next = body.find("\r\n" + delim, start);
    if (next == std::string::npos) return std::nullopt;
    FormPart part;
    part.name = Param(head, "name").value_or("");
    part.filename = Param(head, "filename").value_or("");
    part.content = body.substr(start, next - start);
    parts.push_back(std::move(part));
    // Moves to just after the delimiter, where the loop expects "--" or CRLF. With boundary "ab"
    // the delimiter is 4 long, so pos lands 6 past next.
    pos = next + 2 + delim.size();
  }
  return parts;
}
}  // namespace

void LocalBackend::ServeUpload(const httplib::Request& req, httplib::Response& res) {
  auto form = ParseForm(req.get_header_value("X-Multipart-Content-Type"), req.body);
  // When two parts share a name, the later one wins. An unreadable form leaves the map empty and
  // is answered like missing fields.
  std::map<std::string, FormPart> parts;
  if (form)
    for (auto& p : *form) parts[p.name] = p;
  auto field = [&](const char* name) -> std::optional<std::string> {
    auto it = parts.find(name);
    if (it == parts.end()) return std::nullopt;
    return it->second.content;
  };
  auto userId = field("userId"), projectId = field("projectId");
  const bool hasFile = parts.count("file") > 0;
  Record("v1/uploadArchive", nlohmann::json::array({hasFile ? parts["file"].filename : "", userId.value_or(""),
                                                    projectId.value_or(""), field("uploadCode").value_or("")}));
  if (!hasFile || !userId || !projectId || userId->empty()) {
    res.set_content("1002", "text/plain");
    return;
  }
  std::string code = NewId("a");
  {
    std::lock_guard<std::mutex> lock(dbMutex_);
    if (db_->Query("SELECT 1 FROM users WHERE user_id = ?", {*userId}).empty()) {
      res.set_content(std::to_string(kUnknownUser), "text/plain");
      return;
    }
    db_->Query("INSERT OR REPLACE INTO archives VALUES(?, ?, ?, ?)",
               {*userId, *projectId, code, Blob{parts["file"].content}});
  }
  // The fault is taken after the row is stored, so an upload answered with a fault's result code
  // has still saved its archive.
  std::optional<Fault> fault = TakeFault("v1/uploadArchive");
  if (fault && fault->resultCode) {
    res.set_content(std::to_string(*fault->resultCode), "text/plain");
    return;
  }
  res.set_content("200#" + code + "\n", "text/plain");
}

void LocalBackend::ServeDownload(const httplib::Request& req, httplib::Response& res) {
  // With exceptions off, a body that doesn't parse is simply no object: both ids stay empty and
  // the lookup runs with them.
  auto body = nlohmann::json::parse(req.body, nullptr, false);
  std::string projectId, userId;
  if (body.is_object()) {
    projectId = body.value("projectId", std::string());
    userId = body.value("userId", std::string());
  }
  Record("v1/downloadArchive", nlohmann::json::array({projectId, userId}));
  std::lock_guard<std::mutex> lock(dbMutex_);
  auto rows = db_->Query("SELECT upload_code, bytes FROM archives WHERE user_id = ? AND project_id = ?",
                         {userId, projectId});
  if (rows.empty()) {
    res.set_header("code", "404");
    res.set_content("", "application/octet-stream");
    return;
  }
  res.set_header("code", "200");
  res.set_header("uploadCode", Sql::Text(rows[0][0]).value_or(""));
  res.set_content(Sql::Text(rows[0][1]).value_or(""), "application/octet-stream");
}

}  // namespace local_backend

