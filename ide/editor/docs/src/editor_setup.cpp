/*
 * Feeds the BASIC command table to the editor as a language, drops some of the editor's global hot
 * keys and carries an editor's look between the control and a settings file. EditorAppearance is
 * the plain value in the middle: loading reads the control into it, lets the file loader work on
 * it and applies the result, while saving reads the control and hands the value to the file
 * writer. Colours, margin, numbering, tips and font travel together, so a field added to one
 * direction is needed in the other.
 */
#include "velbric/docs/editor_setup.h"

#include <QFont>

#include "velbric/compiler/VELBRICv2.h"
#include "velbric/editor_control.h"
#include "velbric/editor_globals.h"
#include "velbric/ini.h"
#include "velbric/text.h"

namespace velbric {

void RegisterBasicLanguage(compiler::VELBRICv2& basic) {
  // Text 1 is read as an integer within the 16-bit range. Korean is chosen for the value 1 alone;
  // text that gives no number means not Korean.
  const std::optional<long long> lang = IniInteger(LoadText(1).toStdString(), -32768, 32767);
  const bool korean = lang && *lang == 1;
  const int total = basic.TotalCommands;
  const EditorLanguage language = MakeBasicLanguage(
      total,
      [&basic](int i) {
        // GetCommandString leaves its answer in EngCmd and KorCmd of the shared object, so both
        // are converted before the next index is asked for.
        basic.GetCommandString(int16_t(i));
        return std::pair<QString, QString>(QString::fromStdU16String(basic.EngCmd),
                                           QString::fromStdU16String(basic.KorCmd));
      },
      korean);
  EditorGlobals::RegisterLanguage(QLatin1String(kBasicLanguageName), language);
}

void FreeEditorHotKeys() {
  for (int command : {197, 140, 198, 161, 129, 139, 160}) {
    const int n = EditorGlobals::HotKeyCount(command);
    // Counting down keeps the remaining indices valid: with three keys, 2, 1 and 0 are removed in
    // turn and no removal shifts one still to come.
    for (int i = n - 1; i >= 0; --i) EditorGlobals::RemoveHotKey(EditorGlobals::HotKeyAt(command, i));
  }
}

EditorAppearance ReadEditorAppearance(const EditorControl& editor) {
  EditorAppearance a;
  for (int i = 0; i < kEditorColourCount; ++i) a.Colours[std::size_t(i)] = int32_t(editor.GetColour(i));
  a.SelectionBoundsOn = editor.SelectionBoundsOn();
  a.MarginVisible = editor.MarginVisible();
  a.NumberingOn = editor.NumberingOn();
  a.LineTipsOn = editor.LineTipsOn();
  a.NumberingStyle = editor.NumberingStyle();
  a.NumberingFirst = editor.NumberingFirst();
  const QFont f = editor.Font();
  a.Bold = f.bold();
  a.Italic = f.italic();
  a.Strikethrough = f.strikeOut();
  a.Underline = f.underline();
  // Qt reports -1 for a font sized in pixels; 8 points stand in for it.
  a.Size = f.pointSizeF() > 0 ? f.pointSizeF() : 8.0;
  a.FontName = f.family().toStdString();
  return a;
}

void ApplyEditorAppearance(EditorControl& editor, const EditorAppearance& a) {
  for (int i = 0; i < kEditorColourCount; ++i) editor.SetColour(i, a.Colours[std::size_t(i)]);
  editor.setSelectionBoundsOn(a.SelectionBoundsOn);
  editor.setMarginVisible(a.MarginVisible);
  editor.setNumberingOn(a.NumberingOn);
  editor.setLineTipsOn(a.LineTipsOn);
  editor.setNumberingStyle(a.NumberingStyle);
  editor.setNumberingFirst(a.NumberingFirst);
  QFont f = editor.Font();
  f.setBold(a.Bold);
  f.setItalic(a.Italic);
  if (a.Size > 0) f.setPointSizeF(a.Size);
  f.setStrikeOut(a.Strikethrough);
  f.setUnderline(a.Underline);
  // An empty name or "0" leaves the control's present family in place.
  if (!a.FontName.empty() && a.FontName != "0") f.setFamily(QString::fromStdString(a.FontName));
  editor.setEditorFont(f);
}

void LoadEditorSettings(EditorControl& editor, const QString& settingsFile) {
  // The loader starts from the look the control has now, not from a blank value.
  EditorAppearance a = ReadEditorAppearance(editor);
  LoadEditorSettings(a, settingsFile.toStdString());
  ApplyEditorAppearance(editor, a);
}

bool SaveEditorSettings(const EditorControl& editor, const QString& settingsFile) {
  return SaveEditorSettings(ReadEditorAppearance(editor), settingsFile.toStdString());
}

}  // namespace velbric
