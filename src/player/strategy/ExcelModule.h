#pragma once
// The spreadsheet reader and writer live in a module of their own (XlsxModule.cpp, built as
// libgame_excel.so beside the program), loaded on the first use of a makers' tool: a player's
// session never maps the xlsx, zip and XML libraries. Module and program are built together; the version tells a stale module.
#include "src/player/strategy/ExcelUtil.h"

struct ExcelModuleApi {
  int version;
  // Every sheet of the workbook at `path` (which exists); std::runtime_error when it is no workbook.
  ExcelWorkbook (*readAll)(const std::string& path);
  // Writes the sheets, their names given, to `path`; std::runtime_error on failure.
  void (*writeAll)(const std::string& path, const ExcelWorkbook& workbook);
};

inline constexpr int kExcelModuleVersion = 1;
inline constexpr const char* kExcelModuleFile = "libgame_excel.so";
inline constexpr const char* kExcelModuleEntry = "GameExcelModule";
