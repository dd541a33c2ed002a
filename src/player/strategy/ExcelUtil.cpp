#include "src/player/strategy/ExcelUtil.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "src/core/Log.h"
#include "src/player/strategy/ExcelModule.h"

namespace fs = std::filesystem;

namespace {

struct ModuleState {
  std::mutex mutex;
  std::string path;  // "" = the module beside the running program
  const ExcelModuleApi* api = nullptr;
  std::string problem;  // why the last attempt failed; "" before any
  std::string triedPath;
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

std::string DefaultModulePath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return kExcelModuleFile;  // the loader's search path
  return (exe.parent_path() / kExcelModuleFile).string();
}

// The module's functions, loaded on first use (and again after the path changed); throws
// std::runtime_error, after one log line per path, when it cannot be loaded.
const ExcelModuleApi& Module() {
  ModuleState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  const std::string path = s.path.empty() ? DefaultModulePath() : s.path;
  if (s.api && s.triedPath == path) return *s.api;
  if (s.triedPath != path) {
    s.triedPath = path;
    s.api = nullptr;
    s.problem.clear();
    // Kept loaded for the rest of the run: its code may be on the stack of a later call.
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      using Entry = const ExcelModuleApi* (*)();
      auto entry = reinterpret_cast<Entry>(dlsym(handle, kExcelModuleEntry));
      const ExcelModuleApi* api = entry ? entry() : nullptr;
      if (!api) s.problem = std::string("no ") + kExcelModuleEntry + " in it";
      else if (api->version != kExcelModuleVersion)
        s.problem = "version " + std::to_string(api->version) + ", this program needs " + std::to_string(kExcelModuleVersion);
      else s.api = api;
    } else {
      const char* why = dlerror();
      s.problem = why ? why : "unknown error";
    }
    if (!s.api) Log::Error("ExcelUtil: the spreadsheet module " + path + " cannot be loaded (" + s.problem + "); workbooks are not read or written");
  }
  if (!s.api) throw std::runtime_error("the spreadsheet module is not available: " + s.problem);
  return *s.api;
}

}  // namespace

void ExcelUtil::SetModulePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().path = path;
}

bool ExcelUtil::ModuleAvailable() {
  try {
    Module();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string ExcelUtil::PreparePath(const std::string& path, bool deleteExisting) {
  fs::path p(path);
  if (deleteExisting && fs::exists(p)) fs::remove(p);
  if (p.has_parent_path() && !fs::exists(p.parent_path())) fs::create_directories(p.parent_path());
  return path;
}

std::string ExcelUtil::SheetName(int index) { return "Sheet" + std::to_string(index + 1); }

// The workbook is written beside the old file and renamed over it, so a failed write keeps the old
// sheet.
void ExcelUtil::WriteAll(const std::string& path, const ExcelWorkbook& workbook) {
  const ExcelModuleApi& module = Module();
  PreparePath(path, false);
  ExcelWorkbook named = workbook;
  for (size_t s = 0; s < named.size(); ++s)
    if (named[s].first.empty()) named[s].first = SheetName(static_cast<int>(s));
  const std::string temp = path + ".writing";
  std::error_code ec;
  try {
    module.writeAll(temp, named);
  } catch (...) {
    fs::remove(temp, ec);
    throw;
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw std::runtime_error("cannot replace workbook " + path);
  }
}

void ExcelUtil::WriteSheet(const std::string& path, const ExcelRows& rows) {
  WriteAll(path, ExcelWorkbook{{std::string(), rows}});
}

ExcelWorkbook ExcelUtil::ReadAll(const std::string& path) {
  PreparePath(path, false);
  if (!fs::exists(path)) return {};
  return Module().readAll(path);
}

ExcelRows ExcelUtil::ReadFirstSheet(const std::string& path) {
  ExcelWorkbook all = ReadAll(path);
  if (all.empty()) return {};
  return std::move(all.front().second);
}
