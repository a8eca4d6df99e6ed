// The widget message service (QMessageBox, QInputDialog, QFileDialog) and the scripted
// service used by headless tests.
#include "velbric/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTextEdit>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <limits>

#include "velbric/as_given.h"
#include "velbric/columns.h"
#include "velbric/text.h"

namespace velbric {
namespace {

using Answer = MessageService::Answer;
using Buttons = MessageService::Buttons;
using Icon = MessageService::Icon;

std::vector<Answer> AnswersOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return {Answer::Ok};
    case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
  }
  return {Answer::Ok};
}

QMessageBox::StandardButton StandardOf(Answer a) {
  switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Ignore: return QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon QtIcon(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The captions the platform gives the standard buttons in the user's language (Qt ships its
// own English ones only).
QString ButtonCaption(Answer a) {
  struct Row {
    Answer answer;
    const char* ko;
    const char* ja;
    const char* zh;
  };
  static const Row rows[] = {
      {Answer::Ok, "확인", "OK", "确定"},
      {Answer::Cancel, "취소", "キャンセル", "取消"},
      {Answer::Yes, "예(&Y)", "はい(&Y)", "是(&Y)"},
      {Answer::No, "아니요(&N)", "いいえ(&N)", "否(&N)"},
      {Answer::Retry, "다시 시도(&R)", "再試行(&R)", "重试(&R)"},
      {Answer::Abort, "중단(&A)", "中止(&A)", "中止(&A)"},
      {Answer::Ignore, "무시(&I)", "無視(&I)", "忽略(&I)"},
  };
  const UiLanguage lang = CurrentUiLanguage();
  if (lang == UiLanguage::English) return QString();
  for (const Row& r : rows)
    if (r.answer == a)
      return QString::fromUtf8(lang == UiLanguage::Korean ? r.ko : lang == UiLanguage::Japanese ? r.ja : r.zh);
  return QString();
}

// What closing the box (Esc or the close box) answers: Cancel when there is one, No for a
// Yes/No box, else the only or first button.
Answer CloseAnswer(Buttons buttons) {
  const auto all = AnswersOf(buttons);
  for (Answer a : all)
    if (a == Answer::Cancel) return a;
  for (Answer a : all)
    if (a == Answer::No) return a;
  return all.front();
}

// The width a box needs so that a window manager shows its whole title: the title in a bold
// face, as title bars commonly write it, beside the window's icon and its buttons (room of
// six lines' heights for them and the bar's padding). Never more than half the screen.
int TitleWidth(const QWidget& box, const QString& title) {
  QFont bold = box.font();
  bold.setBold(true);
  const int want = QFontMetrics(bold).horizontalAdvance(title) + 6 * QFontMetrics(box.font()).height();
  const QScreen* screen = box.screen();
  return screen ? std::min(want, screen->availableGeometry().width() / 2) : want;
}

// The text of a message box as it was given: plain text (never read as markup) with its line
// breaks, wrapped at word boundaries and, where one word is wider than the box (a long file
// name), between any two letters. Where the whole text would make the box taller than the
// screen, it scrolls. What the user copies from it is the given text: a selection gives the
// part of the given text it shows (line ends as given), Ctrl+C with nothing selected the
// whole text.
class BoxText : public QTextEdit {
 public:
  BoxText(const QString& text, const QFont& font, QWidget* parent) : QTextEdit(parent), given_(text) {
    setObjectName(QLatin1String(kMessageBoxTextName));
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Drawn as the box's own text: on the box's background, in its text colour.
    viewport()->setAutoFillBackground(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, colours.color(QPalette::WindowText));
    setPalette(colours);
    setFont(font);
    document()->setDefaultFont(font);
    document()->setDocumentMargin(0);
    // A CR LF pair is one line break of the text shown; every other character stands at its
    // own place.
    shown_.reserve(text.size());
    from_.reserve(size_t(text.size()) + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
      from_.push_back(i);
      if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
      shown_ += text.at(i);
    }
    from_.push_back(text.size());
    setPlainText(shown_);
  }

  // Sizes the text to its longest line, at most `widest` pixels wide, and to all its lines; a
  // text taller than `highest` pixels is that high and scrolls.
  void fit(int widest, int highest) {
    // Measured on a document of its own: the view lays its document out at its own width.
    QTextDocument measure;
    measure.setDefaultFont(font());
    measure.setDocumentMargin(document()->documentMargin());
    QTextOption wrapping;
    wrapping.setWrapMode(wordWrapMode());
    measure.setDefaultTextOption(wrapping);
    measure.setPlainText(shown_);
    const auto layOut = [&measure](int most) {
      measure.setTextWidth(most);
      const int width = std::min(most, int(std::ceil(measure.idealWidth())) + 1);
      measure.setTextWidth(width);
      return QSize(width, int(std::ceil(measure.size().height())));
    };
    QSize size = layOut(widest);
    const bool scrolls = size.height() > highest;
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A text that scrolls is reached with the keyboard too.
    setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::ClickFocus);
    if (scrolls) {
      // Its scroll bar within the same width.
      const int bar = verticalScrollBar()->sizeHint().width();
      size = QSize(layOut(std::max(widest - bar, bar)).width() + bar, highest);
    }
    setFixedSize(size);
  }

  // The selected part of the given text, or the whole text when nothing is selected.
  QString toCopy() const {
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) return given_;
    return givenBetween(c.selectionStart(), c.selectionEnd());
  }
  void copyToClipboard() const { QGuiApplication::clipboard()->setText(toCopy()); }

 protected:
  QMimeData* createMimeDataFromSelection() const override {
    auto* data = new QMimeData;
    const QTextCursor c = textCursor();
    data->setText(givenBetween(c.selectionStart(), c.selectionEnd()));
    return data;
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->matches(QKeySequence::Copy)) {
      copyToClipboard();
      e->accept();
      return;
    }
    QTextEdit::keyPressEvent(e);
  }

 private:
  QString givenBetween(int start, int end) const {
    const auto at = [this](int p) { return from_[size_t(std::clamp<qsizetype>(p, 0, qsizetype(from_.size()) - 1))]; };
    return given_.mid(at(start), at(end) - at(start));
  }

  QString given_;
  QString shown_;                // the text as the view holds it
  std::vector<qsizetype> from_;  // where each character of the text shown stands in the given text
};

// What a window manager adds around a window (its title bar and borders), as it frames the
// program's windows already on the screen; where none is framed yet, room for a title bar of
// 40 pixels (the toolkit's own guess) and thin borders.
QSize FrameAllowance() {
  QSize most(0, 0);
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) most = most.expandedTo(w->frameGeometry().size() - w->size());
  if (most.width() <= 0 || most.height() <= 0) return QSize(16, 48);
  return most;
}

// The message box: the toolkit's box with its text shown by BoxText, wholly on the screen.
class TextBox : public QMessageBox {
 public:
  TextBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent)
      : QMessageBox(icon, AsWindowTitle(title), QString(), QMessageBox::NoButton, parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    // The text view takes the place of the toolkit's label.
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(layout());
    const int at = label && grid ? grid->indexOf(label) : -1;
    if (at < 0) return;
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    label->hide();
    text_ = new BoxText(text, label->font(), this);
    grid->addWidget(text_, row, column, rows, columns, Qt::AlignLeft | Qt::AlignVCenter);
  }

  // Sizes the text once the buttons are in: at most a third of the screen wide (600 pixels at
  // most), and only as high as lets the framed box stand on the screen with its buttons.
  void fitText() {
    if (!text_) return;
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int widest = std::min(area.width() / 3, 600);
    text_->fit(widest, std::numeric_limits<int>::max() / 2);
    allowance_ = FrameAllowance();
    if (!layout()) return;
    layout()->invalidate();
    const int boxHeight = layout()->totalMinimumSize().height();
    const int over = boxHeight + allowance_.height() - area.height();
    if (over <= 0) return;
    const int lines = 3 * QFontMetrics(text_->font()).lineSpacing();
    text_->fit(widest, std::max(text_->height() - over, lines));
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);  // sizes the box and places it over its owner
    // The framed box stands wholly inside the screen's available area.
    const QRect area = screen() ? screen()->availableGeometry() : QRect();
    if (area.isEmpty()) return;
    QPoint at = pos();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - width() - allowance_.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - height() - allowance_.height())));
    if (at != pos()) move(at);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (text_ && e->matches(QKeySequence::Copy)) {
      text_->copyToClipboard();
      e->accept();
      return;
    }
    QMessageBox::keyPressEvent(e);
  }

 private:
  BoxText* text_ = nullptr;
  QSize allowance_;
};

class WidgetMessages : public MessageService {
 public:
  Answer message(QWidget* parent, const QString& text, Buttons buttons, Icon icon, const QString& title) override {
    TextBox box(QtIcon(icon), title, text, parent);
    const auto all = AnswersOf(buttons);
    for (Answer a : all) {
      QPushButton* b = box.addButton(StandardOf(a));
      if (const QString caption = ButtonCaption(a); !caption.isEmpty()) b->setText(caption);
    }
    box.setDefaultButton(StandardOf(all.front()));
    // The box sizes itself to its layout: a strut across the bottom keeps it as wide as its title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
      grid->addItem(new QSpacerItem(TitleWidth(box, title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                    grid->rowCount(), 0, 1, grid->columnCount());
    box.setEscapeButton(box.button(StandardOf(CloseAnswer(buttons))));
    box.fitText();
    const int result = box.exec();
    for (Answer a : all)
      if (result == StandardOf(a)) return a;
    return CloseAnswer(buttons);
  }

  std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                  const QString& defaultText) override {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(AsWindowTitle(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The dialog takes its width from its layout, the prompt's label its widest row.
    if (auto* prompt = dialog.findChild<QLabel*>()) {
      prompt->setTextFormat(Qt::PlainText);  // the prompt as given, never read as markup
      const int margins = dialog.style()->pixelMetric(QStyle::PM_LayoutLeftMargin) +
                          dialog.style()->pixelMetric(QStyle::PM_LayoutRightMargin);
      prompt->setMinimumWidth(TitleWidth(dialog, title) - margins);
    }
    if (const QString ok = ButtonCaption(Answer::Ok); !ok.isEmpty()) dialog.setOkButtonText(ok);
    if (const QString cancel = ButtonCaption(Answer::Cancel); !cancel.isEmpty()) dialog.setCancelButtonText(cancel);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
  }

  std::optional<QString> openFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder,
                                  const QString& fileName) override {
    return FileDialog(parent, QFileDialog::AcceptOpen, title, filter, StartPath(folder, fileName));
  }

  std::optional<QString> saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder,
                                  const QString& fileName) override {
    return FileDialog(parent, QFileDialog::AcceptSave, title, filter, StartPath(folder, fileName));
  }

 private:
  static std::optional<QString> FileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                                           const QString& filter, const QString& start) {
    QFileDialog dialog(parent, AsWindowTitle(title), start, QtFileFilter(filter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A save's callers ask about an existing file themselves, in the program's own words:
    // the toolkit's question would come first and ask the same again.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The toolkit's own dialog (where the desktop offers none): its detail columns fit the
    // names, sizes, types and dates of each folder it shows.
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (details && files)
      QObject::connect(files, &QFileSystemModel::directoryLoaded, details,
                       [details] { WidenColumnsToContents(details); }, Qt::QueuedConnection);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QString name = dialog.selectedFiles().value(0);
    if (name.isEmpty()) return std::nullopt;
    return name;
  }
  static QString StartPath(const QString& folder, const QString& fileName) {
    if (folder.isEmpty()) return fileName;
    if (fileName.isEmpty()) return folder;
    return QDir(folder).filePath(fileName);
  }
};

WidgetMessages& WidgetService() {
  static WidgetMessages service;
  return service;
}

template <class T>
T PopFront(std::vector<T>& queue) {
  T value = std::move(queue.front());
  queue.erase(queue.begin());
  return value;
}

MessageService*& Installed() {
  static MessageService* service = nullptr;
  return service;
}

}  // namespace

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString desc = parts[i].trimmed();
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      QString pattern = p.trimmed();
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");  // every file, dot or not
      if (!pattern.isEmpty()) patterns << pattern;
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    // The dialog takes the patterns from the parenthesised list that ends an entry. A text
    // that already ends with its own list ("Velbric Program (*.bas)") gets that list
    // replaced, not a second one beside it.
    QString text = desc;
    QString gap = QStringLiteral(" ");
    if (text.endsWith(QLatin1Char(')'))) {
      const qsizetype open = text.lastIndexOf(QLatin1Char('('));
      if (open > 0) {
        gap = text.at(open - 1).isSpace() ? QStringLiteral(" ") : QString();
        text = text.left(open).trimmed();
      }
    }
    out << text + gap + QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

namespace {

// The texts of the question before a save that cannot keep every character (English table).
constexpr int kTextNotAsRead = 3024;         // " cannot be saved exactly as it was read."
constexpr int kTextScriptNotAsShown = 3025;  // " cannot be saved exactly as it is shown."
constexpr int kTextScriptHoldsCp949 = 3032;  // "A script file holds CP949 text: ... will be saved as "?"."
constexpr int kTextUndecodable = 3026;       // "It held bytes that are neither UTF-8 nor CP949 (shown as ...)."
constexpr int kTextSavedAsUtf8 = 3027;       // "The text holds letters that CP949 cannot hold, so ... UTF-8."
constexpr int kTextBytesAsMarks = 3028;      // "Those bytes will be saved as "?"."
constexpr int kTextSaveAnyway = 3029;        // "Save it anyway?"
constexpr int kTextSaveTitle = 4549;         // "Save"

// `lines` after the path (the first line goes on from it), then the closing question.
bool AskSaveAnyway(QWidget* parent, const QString& path, const QStringList& lines) {
  const QString text = path + lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + LoadText(kTextSaveAnyway);
  return Messages().message(parent, text, MessageService::Buttons::YesNo, MessageService::Icon::Warning,
                            LoadText(kTextSaveTitle)) == MessageService::Answer::Yes;
}

}  // namespace

bool AskSaveProgramAnyway(QWidget* parent, const QString& path, bool undecodable, bool newLetters) {
  QStringList lines = {LoadText(kTextNotAsRead)};
  if (undecodable) lines << LoadText(kTextUndecodable);
  lines << LoadText(newLetters ? kTextSavedAsUtf8 : kTextBytesAsMarks);
  return AskSaveAnyway(parent, path, lines);
}

QString TooManyScriptStepsText(const QString& path, qsizetype maxSteps) {
  constexpr int kTextTooManySteps = 3033;  // "%1 has more than %2 steps; a script holds at most %2."
  return LoadText(kTextTooManySteps).arg(path, QString::number(maxSteps));
}

bool AskSaveScriptAnyway(QWidget* parent, const QString& path) {
  return AskSaveAnyway(parent, path, {LoadText(kTextScriptNotAsShown), LoadText(kTextScriptHoldsCp949)});
}

MessageService& Messages() {
  if (Installed()) return *Installed();
  return WidgetService();
}

void SetMessageService(MessageService* service) { Installed() = service; }

ScriptedMessages::ScriptedMessages() : previous_(Installed()) { SetMessageService(this); }

ScriptedMessages::~ScriptedMessages() {
  if (Installed() == this) SetMessageService(previous_);
}

void ScriptedMessages::shownNow() {
  if (!whileShown || insideWhileShown_) return;
  insideWhileShown_ = true;
  whileShown();
  insideWhileShown_ = false;
}

QStringList ScriptedMessages::messageTexts() const {
  QStringList out;
  for (const Shown& s : shown)
    if (s.kind == Shown::Kind::Message) out << s.text;
  return out;
}

MessageService::Answer ScriptedMessages::message(QWidget*, const QString& text, Buttons buttons, Icon icon,
                                                 const QString& title) {
  shown.push_back({Shown::Kind::Message, text, title, buttons, icon, QString()});
  shownNow();
  if (answers.empty()) return AnswersOf(buttons).front();
  return PopFront(answers);
}

std::optional<QString> ScriptedMessages::inputBox(QWidget*, const QString& prompt, const QString& title,
                                                  const QString&) {
  shown.push_back({Shown::Kind::Input, prompt, title, Buttons::OkCancel, Icon::None, QString()});
  shownNow();
  if (inputs.empty()) return std::nullopt;
  return PopFront(inputs);
}

std::optional<QString> ScriptedMessages::openFile(QWidget*, const QString& title, const QString& filter,
                                                  const QString&, const QString&) {
  shown.push_back({Shown::Kind::Open, title, title, Buttons::OkCancel, Icon::None, filter});
  shownNow();
  if (files.empty()) return std::nullopt;
  return PopFront(files);
}

std::optional<QString> ScriptedMessages::saveFile(QWidget*, const QString& title, const QString& filter,
                                                  const QString&, const QString&) {
  shown.push_back({Shown::Kind::Save, title, title, Buttons::OkCancel, Icon::None, filter});
  shownNow();
  if (files.empty()) return std::nullopt;
  return PopFront(files);
}

}  // namespace velbric
