/*
 * Produces benchmark input, one kind in memory and one on disk. BigProgram cycles through a fixed
 * list of statements until the text has the wanted number of lines, and WriteKvx2Settings writes a
 * fixed settings text followed by numbered filler sections. They share no state.
 */
#include "velbric/bench/programs.h"

#include <fstream>

namespace velbric::bench {

std::string BigProgram(int lines) {
  static const char* const body[] = {
      "MAIN:",
      "DIM I AS BYTE",
      "FOR I = 1 TO 10",
      "MOVE G6A, 100, 76, 145, 93, 100, 100",
      "IF I > 5 THEN",
      "PRINT \"\xEC\x95\x88\xEB\x85\x95\" ' \xED\x95\x9C\xEA\xB8\x80 comment",
      "ENDIF",
      "DELAY 100",
      "NEXT I",
      "GOSUB WALK_STEP",
      "{ a block comment }",
      "GOTO MAIN",
  };
  std::string text;
  // The twelve statements with their line ends take 200 bytes, about 17 a line, so 32 a line
  // leaves room to append without reallocating.
  text.reserve(std::size_t(lines) * 32);
  for (int i = 0; i < lines; ++i) {
    // The list wraps round: 14 lines are the twelve statements, then MAIN: and the DIM line again.
    text += body[i % (sizeof body / sizeof body[0])];
    text += "\r\n";
  }
  return text;
}

static const char kFullIni[] =
    "[Port]\r\nLPTnum = 888\r\nCommPort = 1\r\nCOMMtimeout = 3000\r\nTx_0 = 60000\r\nTx_P = 20000\r\n"
    "Tx_1 = 15000\r\nTx_TimeOut = 150000\r\nRx_TimeOut = 150000\r\n"
    "[Controller]\r\nConType = 3\r\nConID = 2\r\nInterface = 1\r\n"
    "[Window]\r\nwindowstate=0\r\nleft=1980\r\ntop=1980\r\nwidth=10080\r\nheight=5640\r\ntoolbar=1\r\nstatusbar=1\r\n"
    "[Path]\r\nJobDIR=/tmp\r\n[View]\r\nTooltip=1\r\nAllfileList=0\r\n"
    "[AImotor]\r\nMotorID=0\r\nSpeed=6\r\nPgain=5\r\nDgain=5\r\nOverCurrent=8\r\nResolution=0\r\n"
    "[FrmNav]\r\nWidth=2000\r\nVert=2000\r\nFileWidth=1000\r\nSizeWidth=1000\r\nDateWidth=1000\r\n"
    "LabelWidth=1000\r\nLineWidth=1000\r\nView=1\r\n[Frm32]\r\nDispMode=0\r\n[MotorWindow]\r\nLeft=0\r\nTop=0\r\n"
    "[Function]\r\nSpeechRecog=1\r\n[Gantrel]\r\nInsert_G24=1\r\n"
    "[Options]\r\nSelBounds = 1\r\nleftmargin = 0\r\nwhitespace = 0\r\nhlline = 0\r\n"
    "[Data]\r\nnumbering = 1\r\nlttips = 1\r\nnumberingstyle = 10\r\nnumberingstart = 1\r\n"
    "[Font]\r\nBold = False\r\nItalic = False\r\nSize = 9.75\r\nstrike = False\r\nunder = False\r\nName = Courier\r\n";

bool WriteKvx2Settings(const std::string& path, int extraMb) {
  std::ofstream ini(path, std::ios::binary);
  ini << kFullIni;
  // Filler goes out in whole sections, so it may pass the wanted size by less than one section;
  // with extraMb 0 the loop never runs.
  for (long written = 0, n = 0; written < extraMb * (1L << 20); ++n) {
    const std::string section = "[Other" + std::to_string(n) + "]\r\nkey=some value of another program\r\n";
    ini << section;
    written += long(section.size());
  }
  return bool(ini);
}

}  // namespace velbric::bench
