#pragma once
// File > Print: the program's text goes straight to the system's default printer, without a
// dialog, in the document window's font. Where there is no default printer, or the printer
// cannot start the job, the command says so instead of doing nothing.
#include <QFont>
#include <QString>

class QPrinter;

namespace velbric {

// Which printer is the default. The print system answers; tests install their own, which
// may send the pages to a PDF file or to a place that cannot be written.
class DefaultPrinter {
 public:
  virtual ~DefaultPrinter() = default;
  // Sets `printer` up for the default printer; false when the system has none.
  virtual bool select(QPrinter& printer) const;
};

// The lookup in use: the print system's unless one was installed.
const DefaultPrinter& DefaultPrinterLookup();
// Installs `lookup` (not owned); nullptr returns to the print system's.
void SetDefaultPrinterLookup(const DefaultPrinter* lookup);

// Texts of the two messages.
inline constexpr int kTextNoDefaultPrinter = 3020;
inline constexpr int kTextPrintNotStarted = 3021;

// Prints `text` on `printer` in `font`, page after page, with 2 cm margins and the page
// number at each page's foot.
// False when the printer could not start (or finish) the job.
bool PrintPlainText(QPrinter& printer, const QString& text, const QFont& font);

}  // namespace velbric
