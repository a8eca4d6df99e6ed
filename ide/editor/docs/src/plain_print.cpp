/*
 * Prints a plain text on a QPrinter by laying it out in a QTextDocument and drawing that layout
 * one page at a time, and picks the printer a job goes to. DefaultPrinterLookup gives the
 * installed lookup or, while none is set, one built on the system's default printer; the installed
 * pointer is not owned, so its object must outlive its use.
 */
#include "velbric/docs/plain_print.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace velbric {
namespace {
const DefaultPrinter* installed = nullptr;
}  // namespace

bool DefaultPrinter::select(QPrinter& printer) const {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  printer.setPrinterName(info.printerName());
  return true;
}

const DefaultPrinter& DefaultPrinterLookup() {
  static const DefaultPrinter system;
  return installed ? *installed : system;
}

void SetDefaultPrinterLookup(const DefaultPrinter* lookup) { installed = lookup; }

bool PrintPlainText(QPrinter& printer, const QString& text, const QFont& font) {
  // The pages look as QTextDocument::print lays out a plain text: 2 cm margins and the page
  // number at the foot. The painter is begun here, not inside QTextDocument::print, so that
  // a job the printer refuses is known.
  if (printer.pageLayout().margins(QPageLayout::Millimeter).isNull())
    printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  QTextDocument doc;
  doc.documentLayout()->setPaintDevice(&printer);
  doc.setDefaultFont(font);
  doc.setDocumentMargin(0);
  doc.setPlainText(text);
  // 2 cm in the printer's dots: at 254 dpi, 254 * 2 / 2.54 is 200.
  const qreal marginX = printer.logicalDpiX() * 2 / 2.54, marginY = printer.logicalDpiY() * 2 / 2.54;
  const QSizeF body(printer.width(), printer.height());
  const QSizeF page(body.width() - 2 * marginX, body.height() - 2 * marginY);
  doc.setPageSize(page);
  const QFont numberFont(font, &printer);
  const qreal numberBase = body.height() - marginY + QFontMetricsF(numberFont).ascent() + 5 * printer.logicalDpiY() / 72.0;
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette.setColor(QPalette::Text, Qt::black);
  bool printed = true;
  for (int i = 0; i < doc.pageCount() && printed; ++i) {
    if (i > 0) printed = printer.newPage();
    const QRectF view(QPointF(0, i * page.height()), page);
    painter.save();
    // Page i is the slice of one long layout that starts i page heights down; taking view.top()
    // off brings that slice up to the top margin, and the clip keeps its neighbours off the sheet.
    painter.translate(marginX, marginY - view.top());
    painter.setClipRect(view);
    context.clip = view;
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
    const QString number = QString::number(i + 1);
    painter.setFont(numberFont);
    painter.drawText(QPointF(body.width() - marginX - painter.fontMetrics().horizontalAdvance(number), numberBase), number);
  }
  // end() stands first so that the job is closed even after a newPage() that failed.
  return painter.end() && printed;
}

}  // namespace velbric
