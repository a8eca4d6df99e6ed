#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QStyle>

#include "velbric/messages.h"
#include "velbric/print_qt.h"
#include "velbric/test_home.h"
#include "velbric/test_windows.h"
#include "velbric/text.h"

using namespace velbric;

TEST(Messages, QtFilterFromTableFilter) {
  // The input alternates label and pattern between bars. A label that already carries its pattern
  // does not get it twice, and "*.*" turns into Qt's "*", so "All Files(*.*)|*.*" gives "All
  // Files(*)".
  EXPECT_EQ(QtFileFilter(QStringLiteral("Velbric Program (*.bas)|*.bas|Dravanelle Program (*.dvf)|*.dvf|All Files(*.*)|*.*")),
            QStringLiteral("Velbric Program (*.bas);;Dravanelle Program (*.dvf);;All Files(*)"));
  // Each pattern list shows once, also in the other tables.
  EXPECT_EQ(QtFileFilter(QString::fromUtf8("Velbric 프로그램 (*.bas)|*.bas|모든 파일(*.*)|*.*")),
            QString::fromUtf8("Velbric 프로그램 (*.bas);;모든 파일(*)"));
  // Here the label names no pattern, so the list is appended in brackets, with Qt's blanks in
  // place of the semicolons.
  EXPECT_EQ(QtFileFilter(QStringLiteral("Pictures|*.bmp;*.jpg")), QStringLiteral("Pictures (*.bmp *.jpg)"));
  EXPECT_EQ(QtFileFilter(QString()), QString());
}

TEST(Messages, ScriptedServiceAnswersAndRecords) {
  {
    ScriptedMessages scripted;
    // Constructing the object is enough to install it: Messages() hands out this very instance
    // until it is destroyed.
    EXPECT_EQ(&Messages(), &scripted);
    scripted.answers = {MessageService::Answer::No};
    scripted.inputs = {QStringLiteral("typed")};
    scripted.files = {QStringLiteral("/tmp/a.bas")};
    EXPECT_EQ(Messages().message(nullptr, QStringLiteral("Save?"), MessageService::Buttons::YesNoCancel,
                                 MessageService::Icon::Question, QStringLiteral("Title")),
              MessageService::Answer::No);
    // Queue empty: the first button.
    EXPECT_EQ(Messages().message(nullptr, QStringLiteral("Again"), MessageService::Buttons::RetryCancel),
              MessageService::Answer::Retry);
    EXPECT_EQ(Messages().inputBox(nullptr, QStringLiteral("Prompt")), QStringLiteral("typed"));
    // The single scripted input was used up by the call before. An empty input queue answers like
    // a cancelled box, unlike message(), which falls back to a button.
    EXPECT_EQ(Messages().inputBox(nullptr, QStringLiteral("Prompt")), std::nullopt);
    EXPECT_EQ(Messages().openFile(nullptr, QStringLiteral("Open"), QStringLiteral("A|*.a")), QStringLiteral("/tmp/a.bas"));
    EXPECT_EQ(Messages().saveFile(nullptr, QStringLiteral("Save"), QStringLiteral("A|*.a")), std::nullopt);
    // Two messages, two input boxes and two file dialogs: calls answered from an empty queue are
    // recorded too. Index 4 below is therefore the openFile call.
    ASSERT_EQ(scripted.shown.size(), 6u);
    EXPECT_EQ(scripted.shown[0].title, QStringLiteral("Title"));
    EXPECT_EQ(scripted.shown[0].icon, MessageService::Icon::Question);
    // The filter is recorded in the table's bar form, before any conversion for Qt.
    EXPECT_EQ(scripted.shown[4].filter, QStringLiteral("A|*.a"));
    EXPECT_EQ(scripted.messageTexts(), (QStringList{QStringLiteral("Save?"), QStringLiteral("Again")}));
    {
      // Scripted services nest: the inner one takes over for its scope, and its end brings back
      // the outer one rather than the real service.
      ScriptedMessages inner;
      EXPECT_EQ(&Messages(), &inner);
    }
    EXPECT_EQ(&Messages(), &scripted);
  }
  EXPECT_EQ(dynamic_cast<ScriptedMessages*>(&Messages()), nullptr);
}

namespace {
// Presses a key or a button of the next message box that opens.
void AnswerNextBox(std::function<void(QMessageBox*)> act) {
  // A zero timer fires once the event loop turns, which for a blocking call is the loop of the box
  // itself. The action is captured by value because this function has returned by then.
  QTimer::singleShot(0, [act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return act(box);
    // No visible box yet, so try again on the next turn. Returning after the first match above
    // keeps the action to a single run.
    AnswerNextBox(act);
  });
}
}  // namespace

TEST(Messages, WidgetBoxReturnsTheButtonClicked) {
  AnswerNextBox([](QMessageBox* box) {
    EXPECT_EQ(box->text(), QStringLiteral("Do you save this program ?"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Save"));
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
  });
  EXPECT_EQ(Messages().message(nullptr, QStringLiteral("Do you save this program ?"), MessageService::Buttons::YesNoCancel,
                               MessageService::Icon::Question, QStringLiteral("Save")),
            MessageService::Answer::No);
}

// Esc answers Cancel when there is one, and never Yes on a Yes/No box.
TEST(Messages, WidgetBoxEscapeAnswers) {
  struct Case {
    MessageService::Buttons buttons;
    MessageService::Answer onEscape;
  };
  // With a lone Ok button, Escape has nothing else to answer and gives Ok.
  const Case cases[] = {{MessageService::Buttons::YesNoCancel, MessageService::Answer::Cancel},
                        {MessageService::Buttons::YesNo, MessageService::Answer::No},
                        {MessageService::Buttons::OkCancel, MessageService::Answer::Cancel},
                        {MessageService::Buttons::Ok, MessageService::Answer::Ok}};
  for (const Case& c : cases) {
    AnswerNextBox([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(Messages().message(nullptr, QStringLiteral("x"), c.buttons), c.onEscape);
  }
}

// The standard buttons speak the user's language, as the platform's message box does.
TEST(Messages, WidgetBoxButtonsInTheUiLanguage) {
  // Set before the box is built, and taken back after the call so that later tests see the
  // system's language again.
  SetUiLanguageOverride(UiLanguage::Korean);
  QStringList captions;
  // Capturing by reference is sound here, since message() does not return before the click and the
  // captions outlive it.
  AnswerNextBox([&](QMessageBox* box) {
    for (QAbstractButton* b : box->buttons()) captions << b->text();
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
  });
  EXPECT_EQ(Messages().message(nullptr, QStringLiteral("x"), MessageService::Buttons::YesNoCancel),
            MessageService::Answer::Yes);
  SetUiLanguageOverride(std::nullopt);
  // The order of the buttons depends on the platform's style, so both lists are sorted and only
  // the captions count.
  captions.sort();
  QStringList want{QStringLiteral("예(&Y)"), QStringLiteral("아니요(&N)"), QStringLiteral("취소")};
  want.sort();
  EXPECT_EQ(captions, want);
}

TEST(Messages, WidgetInputBox) {
  // This timer looks once and does not rearm, so the dialog must already be visible when its loop
  // first runs.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible()) {
        EXPECT_EQ(d->labelText(), QStringLiteral("Motor ID :"));
        EXPECT_EQ(d->textValue(), QStringLiteral("5"));
        // Replacing the default "5" shows that the call returns the edited value and not the one
        // it was given.
        d->setTextValue(QStringLiteral("7"));
        d->accept();
      }
  });
  EXPECT_EQ(Messages().inputBox(nullptr, QStringLiteral("Motor ID :"), QStringLiteral("AI"), QStringLiteral("5")),
            QStringLiteral("7"));
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible()) d->reject();
  });
  // A rejected box gives no value at all, which callers can tell from an accepted empty text.
  EXPECT_EQ(Messages().inputBox(nullptr, QStringLiteral("Motor ID :")), std::nullopt);
}

// The input box's prompt as given, never read as markup.
TEST(Messages, WidgetInputBoxShowsItsPromptAsGiven) {
  // Read as markup, this would show as a bold "Motor" followed by "& ID :"; the tags and the
  // entity must stay visible instead.
  const QString prompt = QStringLiteral("<b>Motor</b> &amp; ID :");
  QString shown;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible()) {
        for (const QLabel* l : d->findChildren<QLabel*>())
          if (l->isVisible() && !l->text().isEmpty()) shown = velbric::test::ShownText(l);
        d->reject();
      }
  });
  EXPECT_EQ(Messages().inputBox(nullptr, prompt, QStringLiteral("AI")), std::nullopt);
  EXPECT_EQ(shown, prompt);
}

// A box is wide enough for its whole title as a window manager writes it: in a bold face
// beside the window's icon and its buttons (here at least five lines' heights together), so
// a short text never leaves the title cut.
TEST(Messages, WidgetBoxesAreWideEnoughForTheirTitles) {
  struct Case {
    const char* title;
    const char* text;
  };
  const Case cases[] = {{"Download Error", "Problems on downloading."},
                        {"Controller Information Error", "-4"},
                        {"\xEB\x8B\xA4\xEC\x9A\xB4\xEB\xA1\x9C\xEB\x93\x9C \xEC\x98\xA4\xEB\xA5\x98 \xEC\xB0\xBD", "OK"}};
  // Example: a title 150 pixels wide in bold, with a font height of 16, needs 150 + 5 * 16 = 230
  // pixels.
  const auto needed = [](const QWidget* box) {
    QFont bold = box->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 5 * QFontMetrics(box->font()).height();
  };
  for (const Case& c : cases) {
    int width = 0, need = 0;
    AnswerNextBox([&](QMessageBox* box) {
      // Measured while the box is open, before Escape ends it; the comparison waits until the call
      // has returned.
      width = box->width();
      need = needed(box);
      QTest::keyClick(box, Qt::Key_Escape);
    });
    Messages().message(nullptr, QString::fromUtf8(c.text), MessageService::Buttons::Ok, MessageService::Icon::None,
                       QString::fromUtf8(c.title));
    EXPECT_GE(width, need) << c.title;

    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible()) {
          width = d->width();
          need = needed(d);
          QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    Messages().inputBox(nullptr, QString::fromUtf8(c.text), QString::fromUtf8(c.title));
    EXPECT_GE(width, need) << "input box " << c.title;
  }
}

// The open and save dialogs' detail columns show each file's name, size and type whole
// (not "29....KiB").
TEST(Messages, FileDialogColumnsShowSizesAndTypesWhole) {
  const QString dir = QString::fromStdString(velbric::test::MakeTempDir("filedialog"));
  // Sizes of every kind of text: bytes, KiB with three figures, MiB, GiB (a sparse file).
  const std::pair<const char*, qint64> files[] = {{"walk_program_number_one.bas", 298000},
                                                  {"w.bas", 29800},
                                                  {"wave.bas", 2980000},
                                                  {"big.bas", 2980000000LL},
                                                  {"tiny.bas", 298}};
  // Resizing sets the length without writing content. 298 stays in bytes, 29800 is about 29.1 KiB,
  // 298000 about 291 KiB, 2980000 about 2.8 MiB and 2980000000 about 2.8 GiB, which no longer fits
  // a signed 32-bit integer.
  for (const auto& [name, size] : files) {
    QFile f(dir + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
  }
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    QStringList cut;
    // Stays false if the listing never completes, so an empty list of cut texts cannot pass for
    // success.
    bool checked = false;
    int tries = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QFileDialog* d = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* fd = qobject_cast<QFileDialog*>(w); fd && fd->isVisible()) d = fd;
      if (!d) return;
      // The view is found by the object name it has in Qt's own widget dialog; a native platform
      // dialog would offer no such child.
      auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(view, nullptr);
      const QAbstractItemModel* model = view->model();
      const QModelIndex root = view->rootIndex();
      // Once the folder is listed with its sizes (and the dialog has fitted its columns).
      bool ready = model->rowCount(root) == int(std::size(files));
      // Column 1 holds the size. The file model fills in its rows in the background, so the row
      // count alone does not prove the texts are there.
      for (int r = 0; ready && r < model->rowCount(root); ++r) ready = !model->index(r, 1, root).data().toString().isEmpty();
      // At 20 ms a poll, 500 tries give the listing about ten seconds. After that the code goes on
      // with ready false, so the dialog still gets closed and the test fails instead of hanging.
      if (!ready && ++tries < 500) return;
      if (!checked && ready && tries++ < 3) return;  // one more turn for the fitting
      poll.stop();
      checked = ready;
      const QFontMetrics fm(view->font());
      // Item views pad a cell's text by the focus frame margin plus one pixel on each side; a
      // margin of 2 makes 2 * (2 + 1) = 6 pixels in all.
      const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
      for (int r = 0; r < model->rowCount(root); ++r)
        for (int c = 1; c <= 2; ++c) {
          const QString text = model->index(r, c, root).data().toString();
          if (view->columnWidth(c) < fm.horizontalAdvance(text) + margins) cut << text;
        }
      // Escape ends the blocking call below, which then returns no file name.
      QTest::keyClick(d, Qt::Key_Escape);
    });
    // Started before the dialog opens, since its ticks are delivered by the dialog's event loop.
    poll.start(20);
    const auto chosen = save ? Messages().saveFile(nullptr, QStringLiteral("Save As..."), QStringLiteral("Velbric Program (*.bas)|*.bas"), dir)
                             : Messages().openFile(nullptr, QStringLiteral("Open"), QStringLiteral("Velbric Program (*.bas)|*.bas"), dir);
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
  }
}
