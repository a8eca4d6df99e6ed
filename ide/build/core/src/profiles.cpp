/*
 * Keeps the fixed table of controller models and leads from a model number to the command words
 * that model accepts. ProfileRowFor picks the row, CommandSetFileName builds a file name from its
 * stem and the interface language, and ReadCommandSetFile finds that file, decodes it and has
 * ParseCommandList split it into words. The table is built once and stays constant, so a reference
 * to a row remains valid for the whole run.
 */
#include "velbric/profiles.h"

#include <cctype>

#include "velbric/codepage.h"
#include "velbric/paths.h"
#include "velbric/savefile.h"

namespace velbric::build {

// A row's position must equal its conType, because ProfileRowFor uses the number directly as an
// index.
const std::array<ProfileRow, 10>& ControllerProfileTable() {
  static const std::array<ProfileRow, 10> rows{{
      {0, "QX-A1 Parallel", "mnuQXA1P", 1046, 1, 0, false, true, false, 0, 0, 0, false, "qxa1"},
      {1, "QX-A1 Serial", "mnuQXA1S", 1078, 1, 1, true, true, false, 0, 0, 0, false, "qxa1"},
      {2, "QX-M1 Serial", "mnuQXM1", 1079, 1, 1, false, false, false, 0, 0, 0, false, "qxm1"},
      {3, "QX-B1 Serial", "mnuQXB1S", 1047, 2, 1, true, true, false, 0, 0, 0, true, "qxb1"},
      {4, "QX-B2 Serial", "mnuQXB2", 1077, 2, 1, true, true, true, 1083, 7000, 60, true, "qxb1"},
      {5, "QX-M2 Serial", "mnuQXM2", 1081, 2, 1, false, false, false, 0, 0, 0, false, "qxm2"},
      {6, "QX-A2 Serial", "mnuQXA2", 1082, 3, 1, false, true, false, 0, 0, 0, false, "qxb1"},
      {7, "QX-B1F Serial", "mnuQXB1F", 1086, 2, 1, true, true, false, 0, 0, 0, true, "qxb1"},
      {8, "QX-B2F Serial", "mnuQXB2F", 1087, 2, 1, true, true, true, 1083, 7000, 60, true, "qxb1"},
      {9, "Pimu Serial", "mnuQXPimu", 1088, 2, 1, true, true, true, 1097, 7025, 61, true, "qxb1"},
  }};
  return rows;
}

const ProfileRow& ProfileRowFor(long conType) {
  const auto& rows = ControllerProfileTable();
  // Numbers outside 0 to 9 fall back to row 3, so callers get a usable row for -1 or 10 alike.
  if (conType < 0 || conType > 9) return rows[3];
  return rows[static_cast<std::size_t>(conType)];
}

ControllerProfile ProfileOf(const ProfileRow& row) { return {row.conType, row.conId, row.interface}; }

std::string ControllerModelList(std::string_view indent) {
  std::string list;
  for (const ProfileRow& row : ControllerProfileTable())
    list.append(indent).append(std::to_string(row.conType)).append("  ").append(row.name).append("\n");
  return list;
}

std::string CommandSetFileName(const ProfileRow& row, bool koreanUi) {
  return std::string(row.commandSet) + (koreanUi ? ".cmd" : "e.cmd");
}

std::vector<std::string> ParseCommandList(std::string_view text) {
  std::vector<std::string> items;
  std::string cur;
  auto flush = [&] {
    std::size_t b = 0, e = cur.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (b < e && blank(cur[b])) ++b;
    while (e > b && blank(cur[e - 1])) --e;
    std::string item = cur.substr(b, e - b);
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
    // The cast keeps bytes above 127 from reaching toupper as negative values, for which its
    // behaviour is undefined.
    for (char& c : item) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Blanks inside the quotes do not count either.
    b = 0;
    e = item.size();
    while (b < e && blank(item[b])) ++b;
    while (e > b && blank(item[e - 1])) --e;
    item = item.substr(b, e - b);
    if (!item.empty()) items.push_back(item);
    cur.clear();
  };
  for (char c : text) {
    // A "\r\n" pair ends two items; the second is empty and flush drops it, as it does blank lines
    // and doubled commas.
    if (c == ',' || c == '\n' || c == '\r') {
      flush();
    } else {
      cur += c;
    }
  }
  // The last item may have no separator after it.
  flush();
  return items;
}

CommandSetFile ReadCommandSetFile(const std::string& fileName) {
  CommandSetFile f;
  for (const std::string& folder : {ProgramFolder(), ResourceFolder()}) {
    const std::string candidate = AddBackslash(folder) + fileName;
    // The first folder that has the file decides. If reading it then fails, path is set, read is
    // false and items stays empty; the second folder is not tried.
    if (!FileExists(candidate)) continue;
    f.path = candidate;
    std::string bytes;
    f.read = ReadFileBytes(candidate, bytes);
    if (f.read) f.items = ParseCommandList(DecodeProgramBytes(bytes));
    break;
  }
  return f;
}

}  // namespace velbric::build
