#pragma once
// The IDE's settings in kvx2.ini: the application settings read once at start-up and written
// once at exit, the two view options, and the editor's appearance.
//
// Every key is read or written by a call of its own (ReadIni/WriteIni), nothing is cached,
// and the path is built anew on each call. Reading rules for every key:
//  - a number is the leading decimal number of the value; a value that does not begin with
//    a number reads as 0;
//  - 16-bit and 32-bit integers are the number rounded half to even; a result outside the
//    type's signed range is not stored: the holder keeps the value it had;
//  - single-precision values (positions and sizes in twips) are the number as a float;
//  - a flag is true when the number is not 0 ([Function] SpeechRecog: only when it is 1);
//  - a text is the value as it stands (at most 254 bytes).
// Writing: integers as decimal text, floats as their shortest decimal text without an
// exponent, flags as "1"/"0", texts as they are. Writes that fail are skipped silently.
//
// The structs hold plain values; the windows apply them. "Holder keeps its value" means the
// field keeps what the caller put in before loading: seed the struct with the window's or
// control's current (design) state, load, then apply every field.
#include <array>
#include <cstdint>
#include <string>

namespace velbric {

// Positions and sizes are kept in twips; 15 twips make one pixel at 96 dots per inch.
inline constexpr double kTwipsPerPixel = 15.0;

// AddBackslash(ProgramFolder()) + "kvx2.ini".
std::string SettingsFilePath();

// [AImotor]: the last settings of the smart-servo settings window.
struct AiMotorSettings {
  int16_t MotorID = 0, Speed = 0, Pgain = 0, Dgain = 0, OverCurrent = 0, Resolution = 0;
};

// [FrmNav]: the navigator pane: splitter top, pane width, three file-list and two
// label-list column widths (twips), and whether the pane is shown.
struct NavPaneLayout {
  int16_t Vert = 0, Width = 0, FileWidth = 0, SizeWidth = 0, DateWidth = 0, LabelWidth = 0, LineWidth = 0;
  bool View = false;
};

// [Port]: the parallel-port values handed to the port library. StatusPort is always
// DataPort + 1 and is not stored.
struct PortValues {
  int16_t DataPort = 0;  // key LPTnum
  int16_t StatusPort = 0;
  int32_t Tx_0 = 0, Tx_P = 0, Tx_1 = 0, Tx_TimeOut = 0, Rx_TimeOut = 0;
};

// [Controller]: stored as read; start-up then selects the model from ConType.
struct ControllerValues {
  int16_t ConType = 0, ConID = 0, Interface = 0;
};

// Everything LoadAppSettings reads and SaveAppSettings writes. The defaults are the state at
// program start: the module values 0 or false, the main window's controls as designed.
struct AppSettings {
  // [Window]: main window bounds (twips) and state (0 normal, 1 minimised, 2 maximised).
  // The bounds are those of the normal window; apply them before the state.
  float Left = 0, Top = 0, Width = 12600, Height = 7785;
  int16_t WindowState = 0;       // a stored value outside 0..2 is not applied
  bool ToolbarVisible = true;    // file toolbar and the check of View > Menu Tool Bar
  bool StatusbarVisible = true;  // status bar
  // [Path] JobDIR: the working folder (see ChangeToJobDir). Saved from the navigator's folder.
  std::string JobDir;
  PortValues Port;
  int16_t CommPort = 1;         // [Port] COMMport: serial port number 1..16 (others not applied)
  int32_t CommTimeout = 5000;   // [Port] COMMtimeout: reply time-out in ms, 0..65535 (others not applied)
  ControllerValues Controller;
  bool SyntaxTip = true;        // [View] Tooltip: check of View > Syntax Tip
  bool AllFileList = false;     // [View] AllfileList: check of View > Display All File Format
  AiMotorSettings AiMotor;
  // [FrmNav]. On save, View is written as given: set it from View > Assist Window first.
  NavPaneLayout Nav;
  int16_t DispMode = 0;             // [Frm32] DispMode, 0 or 1
  float MotorWindowLeft = 0;        // [MotorWindow] Left (twips)
  float MotorWindowTop = 0;         // [MotorWindow] Top
  bool SpeechRecog = false;         // [Function] SpeechRecog: kept and written back
  bool Insert_G24 = false;          // [Gantrel] Insert_G24: humanoid window opens with G24 chosen
};

// Reads the forty application keys in their order; each key that cannot be applied leaves
// its field unchanged. A missing file gives every key its default.
void LoadAppSettings(AppSettings& s, const std::string& file);
void LoadAppSettings(AppSettings& s);
// Writes the forty keys: windowstate first, then the bounds (pass the normal bounds of the
// window: restore a minimised or maximised window before reading them), and in [FrmNav]
// Width before Vert. Returns false when any write failed (callers ignore it).
bool SaveAppSettings(const AppSettings& s, const std::string& file);
bool SaveAppSettings(const AppSettings& s);

// Makes `jobDir` the current folder; a folder that does not exist (or a Windows drive path)
// leaves the current folder where it was. Returns whether it changed.
bool ChangeToJobDir(const std::string& jobDir);

// [Options] whitespace and hlline: the two view options and the checks of View > Display
// White Space and View > Highlight Selected Line.
struct ViewOptions {
  bool ShowWhiteSpace = false;
  bool HighlightLine = false;
};
void LoadViewOptions(ViewOptions& v, const std::string& file);
void LoadViewOptions(ViewOptions& v);
bool SaveViewOptions(const ViewOptions& v, const std::string& file);
bool SaveViewOptions(const ViewOptions& v);

// The editor's appearance: [Colors], [Options] selbounds and leftmargin, [Data], [Font].
// A colour is red + 256 * green + 65536 * blue, or -1 for the editor's own default colour.
inline constexpr int kEditorColourCount = 31;
struct EditorColourKey {
  const char* key;
  int index;            // colour index of the editor's scheme
  int32_t defaultValue;
};
// The 31 [Colors] keys in the order in which they are read and written.
extern const std::array<EditorColourKey, kEditorColourCount> kEditorColourKeys;

struct EditorAppearance {
  std::array<int32_t, kEditorColourCount> Colours{};  // by colour index 0..30
  bool SelectionBoundsOn = false;
  bool MarginVisible = false;
  bool NumberingOn = false;
  bool LineTipsOn = false;
  int32_t NumberingStyle = 0;
  int32_t NumberingFirst = 0;
  bool Bold = false, Italic = false, Strikethrough = false, Underline = false;
  double Size = 0;         // points; a fraction is kept
  std::string FontName;    // left unchanged by loading when the key is "0" or empty
};

// The appearance an empty settings file gives, with `fontName` as the editor's own font.
EditorAppearance DefaultEditorAppearance(const std::string& fontName);

// Loads the keys in order onto `a` (seed it with the editor's current appearance). The first
// key that cannot be applied (a colour or number outside 32 bits, a font size not above 0)
// ends the loading: it and every later key leave `a` as it was. Returns false then.
bool LoadEditorSettings(EditorAppearance& a, const std::string& file);
bool LoadEditorSettings(EditorAppearance& a);
// Writes the 43 keys from the active document's editor; call it only when a document is
// active. Returns false when any write failed (callers ignore it).
bool SaveEditorSettings(const EditorAppearance& a, const std::string& file);
bool SaveEditorSettings(const EditorAppearance& a);

// Writing rules, shared with the windows that write single keys.
std::string SettingsFloatText(double value);  // shortest decimal text, no exponent
std::string FontSizeText(double points);      // at most four decimals, no trailing zeros

}  // namespace velbric
