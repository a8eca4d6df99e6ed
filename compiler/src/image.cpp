// The object image: the code buffer, its header and the label references left in it.
#include <algorithm>
#include <ctime>

#include "codegen.h"
#include "velbric/codepage.h"
#include "velbric/compiler/VELBRICv2.h"

namespace velbric::compiler {

void Engine::EmitByteAtTheEnd(uint8_t b) {
  objPos_ = kObjBufferSize;
  PutObjByte(kObjBufferSize, b);
  if (control_.Bas_Error == 0) FailWithMessage(kErrProgramTooBig, msg::kMemoryError);
}

void Engine::EmitAddress(int32_t address) {
  EmitByte(LoByte(address));
  EmitByte(HiByte(address));
}

void Engine::PutObjByte(int32_t index, uint8_t b) {
  if (index < 0 || index > kObjBufferSize) return;
  objBuffer_[index] = b;
  if (index > objWritten_) objWritten_ = index;
}

void Engine::ClearObjBuffer() {
  // Only what a compile wrote: the rest is still zero. The code runs up to ObjPos (which only
  // grows in a compile); the bytes put elsewhere up to objWritten_.
  std::fill(objBuffer_.get(), objBuffer_.get() + std::max(objWritten_, objPos_) + 1, 0);
  objWritten_ = 0;
}

uint8_t Engine::GetObjByte(int32_t index) const {
  return index >= 0 && index <= kObjBufferSize ? objBuffer_[index] : 0;
}

void Engine::PatchAddress(int32_t index, int32_t address) {
  PutObjByte(index, LoByte(address));
  PutObjByte(index + 1, HiByte(address));
}

void Engine::AddLabelRef(uint8_t kind, int32_t tokenIndex) {
  LabelRef r;
  r.kind = kind;
  r.line = CurrentLine;
  r.name = tokens()[tokenIndex].text;
  r.patchPos = objPos_ + 1;
  labelRefs_.push_back(std::move(r));
  EmitByte(0);
  EmitByte(0);
}

LineTokenRange Engine::range(int32_t line) const { return lex.ranges.Range(line); }

int16_t Engine::ConType() const { return control_.Con_Type; }
uint8_t Engine::ConID() const { return control_.Con_ID; }

int32_t SymbolTable::Add(Symbol symbol) {
  const int32_t index = static_cast<int32_t>(items_.size());
  index_.Add(symbol.name, index);
  items_.push_back(std::move(symbol));
  return index;
}

void Engine::PublishVariable(const Symbol& variable) {
  VELBRICv2& c = control_;
  c.VarNAME.push_back(variable.name);
  c.VarPOS.push_back(variable.address);
  c.VarTYPE.push_back(variable.kind);
  c.VarDIM.push_back(variable.dim);
  c.TotalVars = static_cast<int16_t>(c.VarNAME.size() - 1);
}

namespace {

CompileClock LocalClock() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return CompileClock{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

// Program name (the part of Filename after its last separator, in CP949, blank-padded to
// eight bytes) and the compile date and time, buffer indices 1..14.
// A fault on the way leaves the affected bytes as they are (zero) and the compile goes on.
void Engine::WriteObjHeader() {
  try {
    const std::u16string& filename = control_.Filename;
    const size_t cut = filename.find_last_of(u"\\/");
    // Sixteen UTF-16 units give at least the eight bytes kept.
    std::u16string name = filename.substr(cut == std::u16string::npos ? 0 : cut + 1, 16);
    name.append(8, u' ');
    const std::string bytes = Utf16ToCp949(name);
    for (size_t i = 0; i < 8 && i < bytes.size(); ++i) PutObjByte(static_cast<int32_t>(1 + i), static_cast<uint8_t>(bytes[i]));
  } catch (...) {
  }
  try {
    const CompileClock t = clock_ ? clock_() : LocalClock();
    const int fields[6] = {((t.year % 100) + 100) % 100, t.month, t.day, t.hour, t.minute, t.second};
    static const int limits[6] = {99, 12, 31, 23, 59, 59};
    for (int i = 0; i < 6; ++i)
      if (fields[i] >= 0 && fields[i] <= limits[i]) PutObjByte(9 + i, static_cast<uint8_t>(fields[i]));
  } catch (...) {
  }
}

void Engine::CopyObjCode() {
  const int32_t n = control_.TotalBytes;
  control_.ObjCode.assign(objBuffer_.get(), objBuffer_.get() + n + 1);
}

}  // namespace velbric::compiler
