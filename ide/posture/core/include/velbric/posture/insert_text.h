#pragma once
// The lines the posture windows insert into the program at the caret: group MOVE lines of
// the 32-servo window, MOVE lines of the small windows and the labelled POS lines of the arm
// windows. The keywords are English in every UI language.
#include <string>
#include <vector>

namespace velbric::posture {

// One servo as the line sees it: its knob value, and whether it is powered.
struct ServoField {
  int Value = 100;
  bool Powered = false;
};

// A powered servo's value right-aligned in three characters; three blanks when unpowered.
std::string MoveField(const ServoField& servo);
// The fields joined by ", ", then CR LF.
std::string MoveFields(const std::vector<ServoField>& servos);
// "MOVE G8A,100, 100,  95, ..." with no blank after the prefix's comma.
std::string GroupMoveLine(const std::string& prefix, const std::vector<ServoField>& servos);
// "MOVE 100,  90,    , ...": the small windows' line.
std::string MoveLine(const std::vector<ServoField>& servos);

// Trim: blanks removed at both ends (only the blank character, as the windows' Trim does).
std::u16string TrimBlanks(const std::u16string& s);
// The leading number of a text as the windows read a typed or shown number: blanks are
// skipped, then an optional sign, digits, a decimal point and digits, an exponent; 0 when
// the text starts with no number.
double LeadingNumber(const std::u16string& s);
// A number as the windows write it back into a text box: integral values without a
// decimal point, others with up to 15 significant digits; no leading blank.
std::u16string NumberText(double v);

// The POS label: the trimmed prefix, then the trimmed counter left-padded with "0" and cut
// to its rightmost `digits` characters (empty for 0 digits), then ": POS ".
std::u16string PosLabel(const std::u16string& prefixText, const std::u16string& countText, int digits);
// The counter after an insertion: its leading number plus 1.
std::u16string NextPosCount(const std::u16string& countText);
// The whole POS line: label and the fields.
std::u16string PosLine(const std::u16string& prefixText, const std::u16string& countText, int digits,
                       const std::vector<ServoField>& servos);

// Where the caret goes after an insertion: one line below where the selection ended, at the
// column where it ended.
struct CaretPlace {
  int Line = 0;
  int Column = 0;
};
inline CaretPlace CaretAfterInsert(int endLine, int endColumn) { return {endLine + 1, endColumn}; }

}  // namespace velbric::posture
