// Save As and the first save of an untitled document, through the real file dialog and
// message boxes: one file stays in one tab, and an existing file is asked about once, in the
// program's own words.
#include <QAction>
#include <QDir>
#include <unistd.h>

#include "docs_fixture.h"
#include "velbric/test_dialogs.h"

using namespace velbric;
using velbric::test::DialogAnswerer;
using velbric::test::ReadAll;
using velbric::test::WriteAll;

namespace {

class SaveAsTest : public velbric::test::DocsFixture {
 protected:
  void SetUp() override {
    DocsFixture::SetUp();
    messages.reset();  // the real dialogs and boxes, answered by typing and clicks
  }
  static std::string overwriteQuestion(const QString& file) {
    return (file + " is exist already.\nDo you overwrite ?").toStdString();
  }
  static std::string heldByAnotherTab(const QString& file) {
    return (file + " is open in another tab. Choose another name.").toStdString();
  }
  // The texts of the boxes shown, one a line.
  static std::string Said(const DialogAnswerer& user) { return user.boxTexts.join("\n--\n").toStdString(); }
};

// Save As and a first save onto a file another tab holds, under any name that leads to it (the
// same path, a symbolic link, another hard link, a path through ".."), write nothing: a message
// says the file is open in another tab and the dialog comes back. A name of its own then saves.
TEST_F(SaveAsTest, AFileAnotherTabHoldsIsNotWrittenFromThisOne) {
  const QString a = path("a.bas"), b = path("b.bas");
  WriteAll(a, "' a\r\nEND\r\n");
  WriteAll(b, "' b\r\nEND\r\n");
  ASSERT_TRUE(QDir().mkpath(path("sub")));
  ASSERT_TRUE(QFile::link(b, path("link.bas")));
  ASSERT_EQ(::link(QFile::encodeName(b).constData(), QFile::encodeName(path("hard.bas")).constData()), 0);
  docs->openDocument(a);
  const int aSlot = docs->ActiveDoc;
  docs->openDocument(b);
  const int bSlot = docs->ActiveDoc;
  type("X");  // b changed, not saved
  ASSERT_TRUE(docs->doc(bSlot)->Changed);
  docs->newDocument();
  const int untitledSlot = docs->ActiveDoc;
  type("' new");

  const struct {
    const char* name;
    int slot;
    const char* command;
  } commands[] = {{"Save As of a.bas", aSlot, "saveas"}, {"first save of Untitled", untitledSlot, "save"}};
  for (const auto& c : commands) {
    for (const QString& name : {b, path("link.bas"), path("hard.bas"), dir + "/sub/../b.bas"}) {
      SCOPED_TRACE((c.name + QStringLiteral(" onto ") + name).toStdString());
      docs->activateDocument(c.slot);
      const QString textBefore = docs->doc(c.slot)->rt->Text();
      const QString fileBefore = docs->doc(c.slot)->fileName;
      DialogAnswerer user;
      user.names = {name};  // then the dialog that comes back is cancelled
      main->menuItem(c.command)->trigger();
      EXPECT_EQ(Said(user), heldByAnotherTab(QDir::cleanPath(name)));  // the dialog hands the name on clean
      EXPECT_EQ(user.fileDialogTitles.size(), 2);
      EXPECT_EQ(ReadAll(b), "' b\r\nEND\r\n");
      EXPECT_EQ(ReadAll(a), "' a\r\nEND\r\n");
      FrmDoc* d = docs->doc(c.slot);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->fileName, fileBefore);
      EXPECT_EQ(d->rt->Text(), textBefore);
      EXPECT_TRUE(d->Changed || c.slot == aSlot);
      EXPECT_EQ(docs->doc(bSlot)->fileName, b);
      EXPECT_TRUE(docs->doc(bSlot)->Changed);
      EXPECT_EQ(docs->openSlots().size(), 4);  // Untitled1 of the start too
    }
  }

  // After the message, a name no tab holds saves there.
  docs->activateDocument(aSlot);
  {
    DialogAnswerer user;
    user.names = {b, path("c.bas")};
    main->menuItem("saveas")->trigger();
    EXPECT_EQ(Said(user), heldByAnotherTab(b));
  }
  EXPECT_EQ(ReadAll(path("c.bas")), "' a\r\nEND\r\n");
  EXPECT_EQ(docs->doc(aSlot)->fileName, path("c.bas"));
  EXPECT_EQ(ReadAll(b), "' b\r\nEND\r\n");

  // A tab's own file is no other tab's: Save As onto it asks the overwrite question and saves.
  type("Y");
  {
    DialogAnswerer user;
    user.names = {path("c.bas")};
    main->menuItem("saveas")->trigger();
    EXPECT_EQ(Said(user), overwriteQuestion(path("c.bas")));
  }
  EXPECT_EQ(ReadAll(path("c.bas")), "Y' a\r\nEND\r\n");
}

// Save As and the first save onto an existing file ask the program's overwrite question only,
// not the file dialog's own as well: No brings the dialog back, Yes saves.
TEST_F(SaveAsTest, AnExistingFileIsAskedAboutOnceInTheProgramsWords) {
  const QString existing = path("e.bas");
  for (const char* command : {"saveas", "save"}) {
    SCOPED_TRACE(command);
    WriteAll(existing, "' old\r\nEND\r\n");
    docs->newDocument();
    type("' new");
    DialogAnswerer user;
    user.names = {existing, existing};
    user.buttons = {QMessageBox::No, QMessageBox::Yes};
    main->menuItem(command)->trigger();
    EXPECT_EQ(Said(user), overwriteQuestion(existing) + "\n--\n" + overwriteQuestion(existing));
    EXPECT_EQ(user.fileDialogTitles.size(), 2);
    EXPECT_EQ(ReadAll(existing), "' new");
    EXPECT_EQ(active()->fileName, existing);
    EXPECT_FALSE(active()->Changed);
    main->menuItem("close")->trigger();  // one tab for the file
  }
}

}  // namespace
