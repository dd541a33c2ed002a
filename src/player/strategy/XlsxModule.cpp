// The spreadsheet module: workbooks written with libxlsxwriter, read with minizip and pugixml.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include <minizip/unzip.h>
#include <pugixml.hpp>
#include <xlsxwriter.h>

#include "src/player/strategy/ExcelModule.h"

namespace {

// ---- writing ----

void WriteAll(const std::string& path, const ExcelWorkbook& workbook) {
  lxw_workbook* wb = workbook_new(path.c_str());
  if (!wb) throw std::runtime_error("cannot create workbook " + path);
  lxw_format* blank = workbook_add_format(wb);  // keeps empty cells, so rows keep their length
  lxw_error err = LXW_NO_ERROR;
  for (size_t s = 0; s < workbook.size() && err == LXW_NO_ERROR; ++s) {
    const auto& [name, rows] = workbook[s];
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
    if (!ws) {
      // The call returns no error code of its own, so one is set here to reach the throw after the
      // workbook is closed.
      err = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
      break;
    }
    for (size_t r = 0; r < rows.size() && err == LXW_NO_ERROR; ++r) {
      for (size_t c = 0; c < rows[r].size() && err == LXW_NO_ERROR; ++c) {
        const std::string& cell = rows[r][c];
        auto row = static_cast<lxw_row_t>(r);
        auto col = static_cast<lxw_col_t>(c);
        // The library ignores a blank cell written without a format, hence the blank format.
        // Without it a row "a", "" would read back as one cell, and a strategy row could come up
        // short of columns.
        err = cell.empty() ? worksheet_write_blank(ws, row, col, blank)
                           : worksheet_write_string(ws, row, col, cell.c_str(), nullptr);
      }
    }
  }
  // Closing writes the file and frees wb, so it must also run after a failed cell. The first error
  // is the one reported; closeErr counts only when the cells went well.
  lxw_error closeErr = workbook_close(wb);
  if (err == LXW_NO_ERROR) err = closeErr;
  if (err != LXW_NO_ERROR) throw std::runtime_error("cannot write workbook " + path + ": " + lxw_strerror(err));
}

// ---- reading ----

struct Zip {
  // Owned by this struct: the destructor closes the archive on every way out of ReadAll, including
  // the throws.
  unzFile f = nullptr;
  ~Zip() {
    if (f) unzClose(f);
  }
  // The member's bytes, or none when the archive lacks it.
  std::optional<std::string> Read(const std::string& name) {
    // Locating makes the member current, and the open, read and close calls below act on that
    // current member, so members are read one at a time.
    if (unzLocateFile(f, name.c_str(), 0) != UNZ_OK) return std::nullopt;
    if (unzOpenCurrentFile(f) != UNZ_OK) throw std::runtime_error("cannot open " + name);
    std::string out;
    char buf[16384];
    int n;
    while ((n = unzReadCurrentFile(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    // Closed before n is examined, so the member is closed on the error path as well. n is 0 at
    // the end of the data and negative on a read error.
    unzCloseCurrentFile(f);
    if (n < 0) throw std::runtime_error("cannot read " + name);
    return out;
  }
};

pugi::xml_document ParseXml(const std::string& text, const std::string& what) {
  pugi::xml_document doc;
  // parse_ws_pcdata keeps text made only of whitespace, which pugixml drops by default; a cell
  // holding a single space would otherwise come back empty. load_buffer copies the text, so the
  // document does not depend on it afterwards.
  auto result = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
  if (!result) throw std::runtime_error("bad " + what + ": " + result.description());
  return doc;
}

// All <t> texts below a node, in order (plain and rich-text runs alike, phonetic runs left out).
std::string Texts(const pugi::xml_node& node) {
  std::string out;
  for (pugi::xml_node child : node.children()) {
    std::string n = child.name();
    if (n == "t") out += child.text().get();
    else if (n == "r") out += Texts(child);
  }
  return out;
}

// "BC12" -> column index 54 (0-based); -1 when the reference has no letters.
long ColumnOf(const char* ref) {
  long col = 0;
  bool any = false;
  for (; *ref >= 'A' && *ref <= 'Z'; ++ref) {
    // Base 26 with digits 1 to 26: for "BC", B gives 2, then C gives 2 * 26 + 3 = 55, and the
    // return subtracts 1.
    col = col * 26 + (*ref - 'A' + 1);
    any = true;
    // 16384 is column XFD, the last one a sheet can have. Testing inside the loop also keeps a
    // long run of letters from overflowing col.
    if (col > 16384) return -1;
  }
  return any ? col - 1 : -1;
}

std::string ResolveTarget(const std::string& target) {
  // Archive member names have no leading slash, and other targets are relative to xl/. Both
  // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml".
  if (!target.empty() && target[0] == '/') return target.substr(1);
  return "xl/" + target;
}

ExcelWorkbook ReadAll(const std::string& path) {
  ExcelWorkbook workbook;
  Zip zip;
  zip.f = unzOpen64(path.c_str());
  if (!zip.f) throw std::runtime_error("not a workbook: " + path);

  auto wbXml = zip.Read("xl/workbook.xml");
  if (!wbXml) throw std::runtime_error("not a workbook: " + path);
  std::map<std::string, std::string> targets;
  if (auto rels = zip.Read("xl/_rels/workbook.xml.rels")) {
    auto doc = ParseXml(*rels, "workbook relations");
    for (pugi::xml_node rel : doc.child("Relationships").children("Relationship"))
      targets[rel.attribute("Id").value()] = ResolveTarget(rel.attribute("Target").value());
  }
  std::vector<std::string> shared;
  if (auto ss = zip.Read("xl/sharedStrings.xml")) {
    auto doc = ParseXml(*ss, "shared strings");
    // Cells refer to these by position, so an entry without text must still be added.
    for (pugi::xml_node si : doc.child("sst").children("si")) shared.push_back(Texts(si));
  }

  auto wbDoc = ParseXml(*wbXml, "workbook");
  int index = 0;
  for (pugi::xml_node sheet : wbDoc.child("workbook").child("sheets").children("sheet")) {
    std::string name = sheet.attribute("name").value();
    std::string rid = sheet.attribute("r:id").value();
    // Without a matching relation the name is derived from the position: the first sheet falls
    // back to sheet1.xml.
    std::string target = targets.count(rid) ? targets[rid] : "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml";
    ++index;
    ExcelRows rows;
    // A sheet whose member is absent stays in the workbook with no rows.
    auto sheetXml = zip.Read(target);
    if (sheetXml) {
      auto doc = ParseXml(*sheetXml, "sheet " + name);
      size_t nextRow = 0;
      for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row")) {
        // The row number is optional; a row without one follows the row before it. After a row
        // numbered 5 (index 4), an unnumbered row gets index 5.
        size_t r = nextRow;
        if (auto a = row.attribute("r")) {
          long v = a.as_int(0);
          if (v < 1 || v > 1048576) throw std::runtime_error("bad row number in sheet " + name);
          r = static_cast<size_t>(v - 1);
        }
        // Only grows, so rows given out of order do not cut off later ones, and skipped rows stay
        // as empty lists. The reference below is taken after the resize, which may move the rows.
        if (rows.size() < r + 1) rows.resize(r + 1);
        std::vector<std::string>& cells = rows[r];
        size_t nextCol = 0;
        for (pugi::xml_node c : row.children("c")) {
          size_t col = nextCol;
          if (auto ref = c.attribute("r")) {
            long v = ColumnOf(ref.value());
            if (v < 0) throw std::runtime_error("bad cell reference in sheet " + name);
            col = static_cast<size_t>(v);
          }
          std::string type = c.attribute("t").value();
          std::string text;
          if (type == "s") {
            // A missing or unreadable index becomes -1 and fails the range check.
            long i = c.child("v").text().as_int(-1);
            if (i < 0 || static_cast<size_t>(i) >= shared.size()) throw std::runtime_error("bad shared string in sheet " + name);
            text = shared[static_cast<size_t>(i)];
          } else if (type == "inlineStr") {
            text = Texts(c.child("is"));
          } else if (type == "b") {
            text = c.child("v").text().as_int(0) ? "TRUE" : "FALSE";
          } else {
            // Other types keep the stored text unformatted; a cell without a value gives an empty
            // text.
            text = c.child("v").text().get();
          }
          // Fills skipped columns with empty texts: a row whose first cell is C1 gets three cells,
          // the first two empty.
          if (cells.size() < col + 1) cells.resize(col + 1);
          cells[col] = std::move(text);
          nextCol = col + 1;
        }
        nextRow = r + 1;
      }
    }
    workbook.emplace_back(std::move(name), std::move(rows));
  }
  return workbook;
}

const ExcelModuleApi kApi{kExcelModuleVersion, &ReadAll, &WriteAll};

}  // namespace

// C linkage keeps the symbol name unmangled and default visibility exports it, so it can be looked
// up by name. The table returned is static, so the caller must not free it.
extern "C" __attribute__((visibility("default"))) const ExcelModuleApi* GameExcelModule() { return &kApi; }
