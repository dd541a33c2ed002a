/*
 * Walks a fixed series of folders below the base folder, checks each file's contents and passes it
 * to a catalogue hook or, for configurations, stores it in a map. LoadAllNow and LoadAll both
 * drive RunStep by step number, and the steps reach LoadFile through LoadFolder or
 * LoadGoodsBundles. The base folder and the hooks have to be set before a load, as the steps use
 * whatever the shared state holds at that moment. The GetConfig functions read the map that step 0
 * fills.
 */
#include "src/core/config/ExternalResLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/JsonText.h"
#include "engine/core/Strings.h"
#include "src/core/Log.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/config/NumberText.h"

namespace fs = std::filesystem;

namespace {

bool IsPng(const std::string& b) { return b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }
bool IsJpg(const std::string& b) { return b.size() >= 3 && b.compare(0, 3, "\xFF\xD8\xFF") == 0; }
// Bytes 4 to 7 are the RIFF size field and are not compared. The length test comes first because
// compare at offset 8 throws std::out_of_range on a string shorter than that.
bool IsWav(const std::string& b) { return b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WAVE") == 0; }
// OBJ text has no signature, so a zero byte is what marks a file as binary. An empty file passes.
bool IsText(const std::string& b) { return b.find('\0') == std::string::npos; }
bool IsJsonValue(const std::string& b) { return nlohmann::json::accept(b); }

bool EndsWith(const std::string& s, const std::string& suffix) {
  // The size test keeps the subtraction from wrapping below zero when the suffix is longer than
  // the text.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string NameOf(const fs::path& p) { return p.stem().string(); }

void Reject(const ExternalFile& f, const char* what) {
  Log::WarningFormat("ExternalResLoader: {0} is not {1}, skipped", f.path, std::string(what));
}

// Hands the file to a catalogue hook; logs when no entry took it.
void Hand(const std::function<bool(const std::string&, const std::string&)>& hook, const ExternalFile& f) {
  // An unset hook drops the file without a log line, unlike a hook that returns false.
  if (!hook) return;
  try {
    if (!hook(f.name, f.bytes)) Log::InfoFormat("ExternalResLoader: no entry named {0}, {1} dropped", f.name, f.path);
  } catch (const std::exception& e) {
    Log::ErrorFormat("ExternalResLoader: {0} failed: {1}", f.path, std::string(e.what()));
  }
}

}  // namespace

void ExternalResLoader::SetCatalogue(ExternalResCatalogue catalogue) { Catalogue() = std::move(catalogue); }

// "C:\game\data\" becomes "C:/game/data" and then "C:/game"; with the last slash left on, the cut
// would give the data folder itself. A bare "data" gives ".", and "/data" gives an empty base,
// which still forms a root path once "/ExternalPic/" is appended.
std::string ExternalResLoader::BaseFolderOf(const std::string& dataDir) {
  std::string d = dataDir;
  std::replace(d.begin(), d.end(), '\\', '/');
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  auto pos = d.rfind('/');
  if (pos == std::string::npos) return ".";
  return d.substr(0, pos);
}

namespace {
// Clears the loading flag when the load ends, also when its routine is stopped half-way.
struct LoadingGuard {
  LoadingGuard() { ExternalResLoader::SetLoading(true); }
  ~LoadingGuard() { ExternalResLoader::SetLoading(false); }
  // A copy's destructor would clear the flag while the load is still running.
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;
};
}  // namespace

// An exception that reaches this level ends the current step only, so the callers' loops go on to
// the next one. The handlers may capture cat by reference because they run before LoadFolder
// returns.
void ExternalResLoader::RunStep(int step) {
  const ExternalResCatalogue& cat = Catalogue();
  try {
    switch (step) {
      case 0:
        LoadFolder("/ExternalConfig/", [](const ExternalFile& f) {
          std::string message;
          try {
            auto j = engine::ParseJson(f.bytes);
            if (j.is_object()) {
              // Files in different subfolders can share a name, and the sorted listing decides
              // which comes first: a/x.json beats b/x.json. The map is not emptied between loads,
              // so a repeated load in the same context keeps the earlier values.
              Configs().emplace(f.name, std::move(j));  // the first file of a name wins
              return;
            }
            message = "not a JSON object";
          } catch (const nlohmann::json::exception& e) {
            message = e.what();
          }
          Log::ErrorFormat("加载外部配置错误, 文件名:{0} msg:{1}\n{2}", f.name, message, std::string("at ExternalResLoader.LoadAll"));
        }, {".json"});
        break;
      case 1:
        LoadFolder("/ExternalPic/", [&](const ExternalFile& f) {
          if (!IsPng(f.bytes) && !IsJpg(f.bytes)) return Reject(f, "a PNG or JPG image");
          Hand(cat.replaceTexture, f);
        }, {".png", ".jpg"});
        break;
      case 2:
        LoadFolder("/ExternalAudio/", [&](const ExternalFile& f) {
          if (!IsWav(f.bytes)) return Reject(f, "a WAV sound");
          Hand(cat.replaceAudio, f);
        }, {".wav"});
        break;
      case 3:
        LoadFolder("/ExternalSprite/", [&](const ExternalFile& f) {
          if (!IsPng(f.bytes)) return Reject(f, "a PNG image");
          Hand(cat.replaceSprite, f);
        }, {".png"});
        break;
      case 4:
        LoadFolder("/ExternalEntitySprite/", [&](const ExternalFile& f) {
          if (!IsPng(f.bytes)) return Reject(f, "a PNG image");
          Hand(cat.putEntitySprite, f);
        }, {".png"});
        break;
      case 5:
        LoadGoodsBundles("/ExternalGoods/");
        break;
      case 6:
        LoadFolder("/ExternalBoxTexture/", [&](const ExternalFile& f) {
          if (!IsPng(f.bytes) && !IsJpg(f.bytes)) return Reject(f, "a PNG or JPG image");
          Hand(cat.appendBoxTexture, f);
        }, {".png", ".jpg"});
        break;
      default: break;
    }
  } catch (const std::exception& e) {
    // The log counts from 1, so case 0 appears as step 1.
    Log::ErrorFormat("ExternalResLoader: step {0} failed: {1}", std::to_string(step + 1), std::string(e.what()));
  }
}

void ExternalResLoader::LoadAllNow() {
  // Built before the mode check, so that the early return also leaves the flag false.
  LoadingGuard guard;
  if (!DeveloperMode::IsOn()) return;
  for (int step = 0; step < kStepCount; ++step) RunStep(step);
}

engine::Routine ExternalResLoader::LoadAll() {
  // Lives in the coroutine's frame, so the flag stays set across the yields and is cleared when
  // the routine finishes or is destroyed.
  LoadingGuard guard;
  if (!DeveloperMode::IsOn()) co_return;
  for (int step = 0; step < kStepCount; ++step) {
    RunStep(step);
    // Also yields after the last step, so the flag drops only once the routine is resumed again or
    // destroyed.
    co_yield engine::NextFrame{};
  }
}

namespace {
// Regular files below `dir` (no links followed), sorted so that the order is the same on every run.
std::vector<fs::path> ListFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
  // Errors come back through ec instead of exceptions. A failure ends the walk, and the files
  // found up to then are still sorted and returned.
  for (; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec so that a failed query on one entry skips that entry and does not end the
    // walk.
    std::error_code sec;
    // is_regular_file follows links, so without this test a link to a file elsewhere would be
    // listed.
    if (it->is_symlink(sec)) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(sec)) files.push_back(it->path());
  }
  if (ec) Log::WarningFormat("ExternalResLoader: cannot list {0}: {1}", dir.string(), ec.message());
  std::sort(files.begin(), files.end());
  return files;
}

// Creates the folder when it is missing, so that the listing that follows finds one. On failure
// the path is returned all the same and ListFiles reports its own error.
fs::path Folder(const std::string& folder) {
  fs::path dir = ExternalResLoader::BaseFolder() + folder;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) Log::WarningFormat("ExternalResLoader: cannot create {0}: {1}", dir.string(), ec.message());
  return dir;
}
}  // namespace

int ExternalResLoader::LoadFolder(const std::string& folder, const FileHandler& onFile,
                                  const std::vector<std::string>& fileTypes) {
  fs::path dir = Folder(folder);
  int handed = 0;
  for (const fs::path& p : ListFiles(dir)) {
    // Lowered for the comparison only; the file is opened under its original path. "A.PNG"
    // therefore matches ".png" even where file names are case-sensitive.
    std::string lower = engine::strings::ToLowerAscii(p.generic_string());
    bool accepted = fileTypes.empty() ||
                    std::any_of(fileTypes.begin(), fileTypes.end(), [&](const std::string& t) { return EndsWith(lower, engine::strings::ToLowerAscii(t)); });
    if (!accepted) continue;
    // Counts files that could be read, including those the handler rejected or threw on.
    if (LoadFile(p.generic_string(), onFile)) ++handed;
  }
  return handed;
}

bool ExternalResLoader::LoadFile(const std::string& path, const FileHandler& onFile) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::WarningFormat("ExternalResLoader: cannot read {0}", path);
    return false;
  }
  std::ostringstream ss;
  // An empty file sets the fail bit on ss and not on in, so it goes on with empty bytes and the
  // handler's format check decides.
  ss << in.rdbuf();
  if (!in && !in.eof()) {
    Log::WarningFormat("ExternalResLoader: cannot read {0}", path);
    return false;
  }
  ExternalFile file{path, NameOf(fs::path(path)), ss.str()};
  if (onFile) {
    // The result tells only whether the file was read, so a handler's exception is logged and true
    // is still returned.
    try {
      onFile(file);
    } catch (const std::exception& e) {
      Log::ErrorFormat("ExternalResLoader: {0} failed: {1}", path, std::string(e.what()));
    }
  }
  return true;
}

int ExternalResLoader::LoadGoodsBundles(const std::string& folder) {
  fs::path dir = Folder(folder);
  int appended = 0;
  const ExternalResCatalogue& cat = Catalogue();
  for (const fs::path& p : ListFiles(dir)) {
    std::string name = NameOf(p);
    // The prefix is case-sensitive while the extension is not: "goods_a.JSON" is taken,
    // "Goods_a.json" is skipped. The prefix stays in the name given to the hook.
    if (name.rfind("goods_", 0) != 0) continue;
    std::string ext = engine::strings::ToLowerAscii(p.extension().string());
    if (ext != ".json" && ext != ".obj") continue;
    LoadFile(p.generic_string(), [&](const ExternalFile& f) {
      bool ok = ext == ".json" ? IsJsonValue(f.bytes) : IsText(f.bytes);
      if (!ok) return Reject(f, ext == ".json" ? "a JSON goods model" : "an OBJ goods model");
      // Counts only models the hook took, unlike LoadFolder, so the result is 0 when no hook is
      // set.
      if (cat.appendGoods && cat.appendGoods(f.name, f.bytes)) ++appended;
    });
  }
  return appended;
}

// A missing configuration, a missing key and a null all give an empty text, which the typed
// readers below turn into 0 or false.
std::string ExternalResLoader::GetConfigText(const std::string& config, const std::string& key) {
  auto it = Configs().find(config);
  if (it == Configs().end()) return {};
  auto member = it->second.find(key);
  if (member == it->second.end()) return {};
  const nlohmann::json& v = *member;
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  // DoubleText writes 2.0 as "2" where dump would write "2.0", so GetConfigInt can read a
  // whole-valued float.
  if (v.is_number_float()) return config_text::DoubleText(v.get<double>());
  // Booleans become "true" or "false", which GetConfigBool relies on; arrays and objects become
  // compact JSON.
  return v.dump();
}

// Works on the text form, so the number 42 and the string "42" read alike. A result of 0 can also
// mean a missing or unreadable value.
int ExternalResLoader::GetConfigInt(const std::string& config, const std::string& key) {
  return engine::strings::ParseInt32(GetConfigText(config, key), engine::strings::Blanks::Trim).value_or(0);
}

// Trimmed first because ParseDouble refuses blanks. The value is parsed as a double and then
// narrowed.
float ExternalResLoader::GetConfigFloat(const std::string& config, const std::string& key) {
  return static_cast<float>(config_text::ParseDouble(engine::strings::Trim(GetConfigText(config, key))).value_or(0.0));
}

// The boolean true and a string such as " True " count as true; the number 1 reads as "1" and
// gives false.
bool ExternalResLoader::GetConfigBool(const std::string& config, const std::string& key) {
  return engine::strings::ToLowerAscii(engine::strings::Trim(GetConfigText(config, key))) == "true";
}
