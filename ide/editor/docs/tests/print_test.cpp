// File > Print Program File (Ctrl+P): straight to the default printer without a dialog; a
// message where there is no default printer or the job cannot start, and nothing else changes.
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

#include "docs_fixture.h"
#include "velbric/docs/plain_print.h"
#include "velbric/editor_control.h"

using namespace velbric;
using velbric::test::ReadAll;
using velbric::test::WriteAll;

namespace {

// The default printer of the test: none, or one whose pages go to a PDF file.
class TestPrinter : public DefaultPrinter {
 public:
  std::optional<QString> pdf;
  bool select(QPrinter& printer) const override {
    if (!pdf) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*pdf);
    return true;
  }
};

// Every file of a folder, by name, with its size and time of change.
QStringList Listing(const QString& dir) {
  QStringList out;
  for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
    out << f.fileName() + ' ' + QString::number(f.size()) + ' ' +
               QString::number(f.lastModified().toMSecsSinceEpoch());
  return out;
}

int PdfPages(const QByteArray& pdf) { return int(pdf.count("/Type /Page")) - int(pdf.count("/Type /Pages")); }

class PrintTest : public velbric::test::DocsFixture {
 protected:
  void SetUp() override {
    DocsFixture::SetUp();
    SetDefaultPrinterLookup(&printer);
  }
  void TearDown() override {
    SetDefaultPrinterLookup(nullptr);
    DocsFixture::TearDown();
  }
  // A saved program of `lines` lines, open and active.
  QString openProgram(int lines) {
    QByteArray text;
    for (int i = 0; i < lines; ++i) text += "MOVE G6A, 100, 100, 100, 100, 100, 100 ' line " + QByteArray::number(i) + "\r\n";
    const QString p = path("walk.bas");
    WriteAll(p, text);
    docs->openDocument(p);
    return p;
  }
  enum class How { CtrlP, FileMenu };
  void print(How how) {
    if (how == How::CtrlP) QTest::keyClick(active()->rt, Qt::Key_P, Qt::ControlModifier);
    else main->menuItem("prints")->trigger();
  }

  TestPrinter printer;
};

TEST_F(PrintTest, NoDefaultPrinterOrAJobThatCannotStartIsToldAndNothingChanges) {
  struct Case {
    const char* name;
    How how;
    bool hasPrinter;
    const char* message;
  };
  const Case cases[] = {
      {"no default printer, Ctrl+P", How::CtrlP, false, "There is no default printer: the program was not printed."},
      {"no default printer, File menu", How::FileMenu, false,
       "There is no default printer: the program was not printed."},
      {"job cannot start, Ctrl+P", How::CtrlP, true, "The default printer could not print the program."},
      {"job cannot start, File menu", How::FileMenu, true, "The default printer could not print the program."},
  };
  const QString program = openProgram(3);
  // The printer's output would go into a folder that is a file: the job cannot start.
  const QString unwritable = program + "/out.pdf";
  const QString ini = main->settingsPath();
  const QByteArray iniBefore = ReadAll(ini);
  const QStringList filesBefore = Listing(dir);
  const QStringList homeBefore = Listing(QFileInfo(ini).path());
  const QList<int> openBefore = docs->openSlots();
  const QString text = active()->rt->Text();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printer.pdf = c.hasPrinter ? std::optional<QString>(unwritable) : std::nullopt;
    messages->shown.clear();
    print(c.how);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(messages->shown[0].icon, MessageService::Icon::Warning);
    EXPECT_EQ(messages->shown[0].buttons, MessageService::Buttons::Ok);
    EXPECT_FALSE(active()->Changed);
    EXPECT_EQ(docs->openSlots(), openBefore);
    EXPECT_EQ(active()->fileName, program);
    EXPECT_EQ(active()->rt->Text(), text);
    EXPECT_EQ(Listing(dir), filesBefore);
    EXPECT_EQ(Listing(QFileInfo(ini).path()), homeBefore);
    EXPECT_EQ(ReadAll(ini), iniBefore);
  }
}

TEST_F(PrintTest, TheDefaultPrinterGetsEveryPageWithoutADialog) {
  openProgram(200);
  const QString pdf = path("printed.pdf");
  printer.pdf = pdf;
  print(How::CtrlP);
  EXPECT_TRUE(messages->shown.empty());
  const QByteArray out = ReadAll(pdf);
  ASSERT_TRUE(out.startsWith("%PDF")) << out.left(20).constData();
  // 200 lines in the document window's font do not fit one page.
  EXPECT_GE(PdfPages(out), 2);
  EXPECT_FALSE(active()->Changed);
}

// The print system's own lookup, where this machine has no printer (as the fault was seen).
TEST_F(PrintTest, WithoutAnyPrinterInstalledTheMenuCommandSaysSo) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
  SetDefaultPrinterLookup(nullptr);
  openProgram(3);
  const QStringList filesBefore = Listing(dir);
  main->menuItem("prints")->trigger();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("There is no default printer: the program was not printed."));
  EXPECT_EQ(Listing(dir), filesBefore);
}

}  // namespace
