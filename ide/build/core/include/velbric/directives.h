#pragma once
// Source directives handled before the compiler sees a program: '$DEVICE (the controller
// model) and '$INCLUDE (other program files pulled in, with a line map back to each file),
// both also in their Korean forms. Lines are UTF-8 without line ends.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velbric::build {

inline constexpr std::size_t kMaxProgramLines = 20000;

// Error box texts of the directives; they are Korean in every UI language.
extern const char* const kDirectiveErrorTitle;   // "구문처리 에러"
extern const char* const kDeviceErrorMessage;    // two lines joined by CR LF
extern const char* const kIncludeUsage;          // the line after an include error
extern const char* const kLimitErrorMessage;     // two lines joined by CR LF

struct DeviceScan {
  std::vector<int> rows;                // rows applied, in line order; the last one wins
  std::optional<std::size_t> errorLine;  // 0-based line of an unknown model word
};
// Reads the document's device lines. The scan stops at the first unknown model word.
DeviceScan ScanDeviceDirectives(const std::vector<std::string>& lines);

struct IncludeLine {
  int fileIndex = 0;    // 0 the document, n entry n of the file table
  long lineNo = 0;      // 0-based line within that file
  std::string text;     // the line as read; empty for an expanded directive
};

struct IncludeExpansion {
  // 0 when expanded; else the string id of the error: 5010 syntax, 5011 missing file,
  // 5012 too many lines.
  int errorId = 0;
  std::vector<std::string> files{std::string()};  // entry 0 is the document; names upper-cased
  std::vector<IncludeLine> map;
  std::string text;  // every line followed by CR LF
};

// Loads one included file as lines; nullopt when it is missing or cannot be read. `name` is
// the name as written between the quotes. `maxLines` bounds the reading: a loader may stop
// after maxLines + 1 lines, which is enough to tell that the limit is passed.
using IncludeLoader = std::function<std::optional<std::vector<std::string>>(const std::string& name, std::size_t maxLines)>;

IncludeExpansion ExpandIncludes(const std::vector<std::string>& documentLines, const IncludeLoader& load);

// The loader the IDE uses: `name` with '\' read as '/', relative to `folder`; when no file
// has that exact name, a name in the same folder that differs only in letter case. Only
// regular files up to 16 MB; the text is UTF-8 when valid, else CP949.
std::optional<std::vector<std::string>> LoadIncludeFile(const std::string& name, const std::string& folder,
                                                        std::size_t maxLines);

// Splits text at CR LF, LF or CR. A final line break adds no line.
std::vector<std::string> SplitTextLines(const std::string& text, std::size_t maxLines = SIZE_MAX);

// Upper-cases ASCII letters and trims blanks at both ends.
std::string UpperTrim(const std::string& s);
// Characters of a UTF-8 text.
std::size_t CharCount(const std::string& utf8);

}  // namespace velbric::build
