// Fuzz target: a program file read as velbricc reads it (in pieces, comment lines left out or
// emptied) compiles to exactly what the whole text compiles to: the same error, error line
// and message, the same image and variables, and with the line table asked for, the same
// line table. The first byte picks the model, whether the line table is asked for and the
// size of the pieces read (small, so lines and line ends cross them).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "program_reader.h"
#include "velbric/profiles.h"

using velbric::compiler::VELBRICv2;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

VELBRICv2* NewControl() {
  auto* b = new VELBRICv2;
  b->SetClock([] { return velbric::compiler::CompileClock{2008, 3, 5, 14, 7, 9}; });
  b->SetDelayHandler([](int32_t) {});
  return b;
}

// The program file, rewritten for every input.
const std::string& FilePath() {
  static const std::string path = [] {
    std::string p = "/tmp/fuzz_program_reader_XXXXXX";
    const int fd = mkstemp(p.data());
    Check(fd >= 0);
    close(fd);
    return p;
  }();
  return path;
}

void WriteFile(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(FilePath().c_str(), "wb");
  Check(f != nullptr);
  Check(std::fwrite(data, 1, size, f) == size);
  Check(std::fclose(f) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static VELBRICv2* const lean = NewControl();
  static VELBRICv2* const whole = NewControl();
  const uint8_t pick = data[0];
  const bool tables = pick & 1;
  const std::size_t piece = 1 + ((pick >> 1) & 7);
  const int16_t conType = static_cast<int16_t>((pick >> 4) % 10);
  for (VELBRICv2* b : {lean, whole}) {
    b->Con_Type = conType;
    b->Con_ID = static_cast<uint8_t>(velbric::build::ProfileRowFor(conType).conId);
    b->cmdLang = (pick & 0x80) ? 1 : 0;
  }
  WriteFile(data + 1, size - 1);
  std::string error;
  const bool leanRead = velbric::velbricc::CompileProgramFile(FilePath(), *lean, tables, error, piece);
  const bool wholeRead = velbric::velbricc::CompileWholeText(FilePath(), *whole, error);
  Check(leanRead == wholeRead);
  if (!wholeRead) return 0;
  Check(lean->Bas_Error == whole->Bas_Error);
  Check(lean->Bas_Error_Line == whole->Bas_Error_Line);
  Check(lean->Bas_Error_Msg == whole->Bas_Error_Msg);
  Check(lean->TotalBytes == whole->TotalBytes);
  Check(lean->ObjCode == whole->ObjCode);
  Check(lean->TotalVars == whole->TotalVars);
  Check(lean->VarNAME == whole->VarNAME);
  if (tables) {
    Check(lean->TotalLines == whole->TotalLines);
    Check(lean->LineObjPos == whole->LineObjPos);
    Check(lean->LineStartPos == whole->LineStartPos);
    Check(lean->LineLength == whole->LineLength);
  }
  return 0;
}
