#pragma once
// Message boxes, input boxes and file dialogs go through one injectable service, so that
// headless tests can answer them and read what was shown.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace velbric {

class MessageService {
 public:
  enum class Icon { None, Information, Warning, Critical, Question };
  enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
  enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

  virtual ~MessageService() = default;
  // A message box; returns the button the user chose (closing the box answers Cancel when
  // there is a Cancel button, else the only or first button; a Yes/No box closed with Esc
  // answers No, never Yes).
  virtual Answer message(QWidget* parent, const QString& text, Buttons buttons = Buttons::Ok,
                         Icon icon = Icon::None, const QString& title = QString()) = 0;
  // An input box; nullopt when cancelled.
  virtual std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title = QString(),
                                          const QString& defaultText = QString()) = 0;
  // File dialogs. `filter` uses the "description|pattern|description|pattern" form
  // (patterns separated by ';'). nullopt when cancelled. The save dialog asks nothing about
  // an existing file: its callers ask their own question.
  virtual std::optional<QString> openFile(QWidget* parent, const QString& title, const QString& filter,
                                          const QString& folder = QString(), const QString& fileName = QString()) = 0;
  virtual std::optional<QString> saveFile(QWidget* parent, const QString& title, const QString& filter,
                                          const QString& folder = QString(), const QString& fileName = QString()) = 0;
};

// The question before a save that cannot keep every character, in the user's language: the
// path and why it cannot be saved as it is, one line each, then "Save it anyway?"; Yes and No,
// a warning icon, the title text 4549 ("Save"). True when the user answered Yes.
//
// A program text that cannot be saved exactly as it was read: it held bytes that are neither
// UTF-8 nor CP949 (`undecodable`), and/or it holds letters CP949 cannot hold (`newLetters`, the
// file is then saved as UTF-8; else the bytes that did not decode are saved as "?").
bool AskSaveProgramAnyway(QWidget* parent, const QString& path, bool undecodable, bool newLetters);
// A script file, which holds CP949 text, whose steps hold characters CP949 cannot hold: they
// are saved as "?".
bool AskSaveScriptAnyway(QWidget* parent, const QString& path);

// String-table texts of the file messages the programs share; "%1" is the path.
inline constexpr int kTextIsFolder = 3034;          // "%1 is a folder."
inline constexpr int kTextNotRegularFile = 3035;    // "%1 is not a regular file."
inline constexpr int kTextCannotBeRead = 3036;      // "%1 cannot be read."
inline constexpr int kTextCannotBeWritten = 3037;   // "%1 cannot be written."
inline constexpr int kTextScriptNeedsAStep = 3038;  // "%1 was not saved: a script file needs at least one step."

// What the programs say, in the user's language, of a script file that holds more steps than a
// script can (`maxSteps`): "<path> has more than <maxSteps> steps; a script holds at most
// <maxSteps>." in English.
QString TooManyScriptStepsText(const QString& path, qsizetype maxSteps);

// The "description|pattern|description|pattern" filter of the string tables as a Qt file
// dialog filter ("description (patterns);;..."); the pattern "*.*" becomes "*".
QString QtFileFilter(const QString& filter);

// The widget service's message box shows its text in a read-only text view of this object
// name: plain text as given, wrapped, scrolling where the box would be taller than the screen.
// The box's own text() is the given text.
inline constexpr char kMessageBoxTextName[] = "boxText";

// The service in use: the widget implementation unless a test installed another.
MessageService& Messages();
// Installs `service` (not owned); nullptr returns to the widget implementation.
void SetMessageService(MessageService* service);

// A test service: answers from queues (default Ok / first button, cancel for dialogs) and
// records everything shown.
class ScriptedMessages : public MessageService {
 public:
  struct Shown {
    enum class Kind { Message, Input, Open, Save } kind;
    QString text;  // message text, input prompt or dialog title
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString filter;
  };

  ScriptedMessages();   // installs itself
  ~ScriptedMessages() override;  // restores the previous service

  std::vector<Shown> shown;
  std::vector<Answer> answers;                        // used front first
  std::vector<std::optional<QString>> inputs;         // input box replies
  std::vector<std::optional<QString>> files;          // open/save dialog replies
  // Runs while each box or dialog is up, before it is answered: what comes meanwhile (a
  // close request, a termination signal). Not again for a box that it opens itself.
  std::function<void()> whileShown;

  QStringList messageTexts() const;

  Answer message(QWidget* parent, const QString& text, Buttons buttons, Icon icon, const QString& title) override;
  std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                  const QString& defaultText) override;
  std::optional<QString> openFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder,
                                  const QString& fileName) override;
  std::optional<QString> saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder,
                                  const QString& fileName) override;

 private:
  void shownNow();
  MessageService* previous_;
  bool insideWhileShown_ = false;
};

}  // namespace velbric
