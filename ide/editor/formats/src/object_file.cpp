/*
 * Builds an object file's bytes in memory, header, variable records and image in that order, and
 * hands them to WriteFileAtomic in one piece. Field keeps the text columns at a fixed width, so
 * later offsets do not depend on the text.
 */
#include <cctype>

#include "velbric/codepage.h"
#include "velbric/formats.h"
#include "velbric/savefile.h"

namespace velbric::formats {
namespace {

// Low byte first, so 300 goes out as 2C 01.
void PutU16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// CP949 text cut to `width` bytes (never inside a double-byte letter), padded with blanks.
std::string Field(const std::string& utf8, std::size_t width) {
  std::string bytes = Utf8ToCp949(utf8);
  std::size_t i = 0;
  while (i < bytes.size()) {
    // A byte from 0x80 up is taken as the first of a two-byte letter. With width 100 and 99 bytes
    // taken, such a letter would reach 101, so it is left out and a blank fills the column.
    std::size_t n = static_cast<unsigned char>(bytes[i]) >= 0x80 ? 2 : 1;
    if (i + n > width) break;
    i += n;
  }
  bytes.resize(i);
  bytes.append(width - i, ' ');
  return bytes;
}

}  // namespace

std::string ObjectFileBytes(const ObjectFileData& data) {
  std::string out(25, '\0');
  out += Field(data.remark, 100);
  PutU16(out, static_cast<unsigned>(data.variables.size()));
  PutU16(out, static_cast<unsigned>(data.image.size()));
  for (const auto& v : data.variables) {
    out += Field(v.name, 32);
    PutU16(out, static_cast<unsigned>(v.position));
    out += static_cast<char>(v.type & 0xFF);
  }
  out.append(reinterpret_cast<const char*>(data.image.data()), data.image.size());
  return out;
}

std::string ObjectFilePath(const std::string& programPath) {
  std::size_t nameStart = programPath.find_last_of("\\/");
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  std::size_t dot = programPath.rfind('.');
  // Counting its dot, .bas is four characters long.
  if (dot != std::string::npos && dot >= nameStart && programPath.size() - dot == 4) {
    std::string ext = programPath.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "bas") return programPath.substr(0, dot + 1) + "obj";
  }
  return programPath + ".obj";
}

bool WriteObjectFile(const std::string& path, const ObjectFileData& data, std::string* error) {
  return WriteFileAtomic(path, ObjectFileBytes(data), error);
}

}  // namespace velbric::formats
