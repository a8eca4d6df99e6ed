#pragma once
// Names and texts from outside the program (a file name, a setting, the controller's answer,
// what the user typed) are shown exactly as given. A label that shows one is made with
// Qt::PlainText, so that it is never read as markup; a window title, the caption of a tab,
// button or menu item and a tool tip take it through these, because the toolkit reads "[*]" in
// a title as the place of its modified mark, "&" in a caption as the mark of an access key,
// and a tool tip that looks like markup as markup.
#include <QString>

namespace velbric {

// The title to give a window so that it shows `text`.
QString AsWindowTitle(const QString& text);
// What a window title shows (of a window without unsaved changes): AsWindowTitle undone.
QString ShownTitle(const QString& title);
// The caption to give a tab, button or menu item so that it shows `text`.
QString AsCaption(const QString& text);
// The tool tip to give a widget or tab so that it shows `text`: the text itself where the
// toolkit would not take it for markup, else the text escaped, its blanks and line feeds kept.
QString AsToolTip(const QString& text);

}  // namespace velbric
