#pragma once
// Setting up the editor controls: the dialect's language, the program-wide hot keys and the
// appearance settings of kvx2.ini ([Colors], [Options] selbounds/leftmargin, [Data], [Font]).
#include <QString>

#include "velbric/settings.h"

namespace velbric {

class EditorControl;
namespace compiler {
class VELBRICv2;
}

// Registers the language "Velbric" from the compiler's command table: the English keyword of
// every command and, with the Korean string table, the Korean one after it.
void RegisterBasicLanguage(compiler::VELBRICv2& basic);

// Removes every hot key of the editor commands the IDE handles itself (197, 140, 198, 161,
// 129, 139, 160), last binding first.
void FreeEditorHotKeys();

// The editor's appearance as the settings hold it, and back.
EditorAppearance ReadEditorAppearance(const EditorControl& editor);
void ApplyEditorAppearance(EditorControl& editor, const EditorAppearance& appearance);

// Applies the settings file's editor keys to `editor` (keys that cannot be read leave the
// editor as it was from that key on).
void LoadEditorSettings(EditorControl& editor, const QString& settingsFile);
// Writes the editor keys from `editor`.
bool SaveEditorSettings(const EditorControl& editor, const QString& settingsFile);

}  // namespace velbric
