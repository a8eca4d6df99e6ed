// Ending the IDE while a download waits for a controller that has stopped answering, with
// unsaved text: a termination request (a real SIGTERM) brings up the save question over the
// download window, and the user answers it after the reply time-out has passed. Once the user
// has decided, the program ends at once: the download is given up without a box, the port is
// closed and no window is left. The IDE is put together and run as kvx2 runs it (its event
// loop, its termination handler, its end on unloading).
#include <QApplication>
#include <QEventLoop>
#include <csignal>
#include <optional>
#include <unistd.h>
#include <utility>

#include "build_fixture.h"
#include "vcontroller.h"
#include "velbric/window_helpers.h"

namespace velbric::build::test {
namespace {

// The received byte the controller leaves unanswered: a QX-B1 download takes 250, 240, the
// request, five bytes echoed back, 241, 14 and the size (bytes 0..11), then the code.
constexpr int kSilentAt = 30;
constexpr int kReplyTimeOutMs = 300;
// A program that has not ended by then never will: the loop is ended from outside.
constexpr int kGiveUpMs = 15000;

const char kProgram[] =
    "DIM I AS BYTE\r\n"
    "FOR I = 1 TO 3\r\n"
    "MOVE G6A, 100, 76, 145, 93, 100\r\n"
    "MOVE G6A, 100, 80, 140, 90, 100\r\n"
    "NEXT I\r\n"
    "END\r\n";

// A box's own event loop while the user reads it, as a real box runs one. False when the
// program ended the loop before.
bool Read(int ms) {
  QEventLoop loop;
  bool read = false;
  QTimer::singleShot(ms, &loop, [&] {
    read = true;
    loop.quit();
  });
  loop.exec();
  return read;
}

// The user: reads every box for a while (the window's events go on in the box's loop),
// presses its first button and answers the save question as told; a box that the program
// ended answers as closed. Every box is recorded.
class User : public ScriptedMessages {
 public:
  std::vector<std::function<Answer()>> onSaveQuestion;  // one per question, front first
  std::function<void()> onOtherBox;                     // once, when another box comes up
  int saveQuestions = 0;

  Answer message(QWidget* parent, const QString& text, Buttons buttons, Icon icon, const QString& title) override {
    ScriptedMessages::message(parent, text, buttons, icon, title);
    if (buttons == Buttons::YesNoCancel) {
      ++saveQuestions;
      const Answer a = onSaveQuestion.empty() ? Answer::Cancel : onSaveQuestion.front()();
      if (!onSaveQuestion.empty()) onSaveQuestion.erase(onSaveQuestion.begin());
      return a;
    }
    if (onOtherBox) std::exchange(onOtherBox, {})();
    if (Read(50) || buttons == Buttons::Ok) return Answer::Ok;
    return Answer::Cancel;
  }
};

class Ending : public BuildFixture, public ::testing::WithParamInterface<MessageService::Answer> {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    vc::ControllerOptions o;
    o.FaultKind = vc::Fault::Silence;
    o.FaultAt = kSilentAt;
    o.ResyncMs = 60000;  // the controller stays silent
    vc = std::make_unique<vc::VirtualController>(o);
    ASSERT_TRUE(vc->Start());
    qputenv("VELBRIC_SERIAL_DEVICE", vc->DevicePath().toLocal8Bit());
    Start("ConType = 3\r\n", /*withDocuments=*/true);
    main->comm().SetTimeOutInterval(kReplyTimeOutMs);
    // As kvx2 wires its main window.
    QObject::connect(main.get(), &FrmMain::unloaded, qApp, &EndProgram);
    main->show();
    CloseOnTerminate(main.get());
    fileName = folder + "/walk.bas";
    WriteFile(fileName, kProgram);
    documents->openDocument(fileName);
    ASSERT_NE(documents->activeDoc(), nullptr);
    main->menuItem("mnuMake")->trigger();
    ASSERT_TRUE(build->ProgramCompiled);
    // Unsaved text.
    documents->activeDoc()->rt->insert(QStringLiteral("' changed\r\n"));
  }
  void TearDown() override {
    BuildFixture::TearDown();
    vc->Stop();
    qunsetenv("VELBRIC_SERIAL_DEVICE");
  }

  int PcBytes() const {
    int n = 0;
    for (const auto& e : vc->Transcript()) n += e.dir == '>';
    return n;
  }
  // The user's answer after the reply time-out has passed.
  static std::function<MessageService::Answer()> AnswerLate(MessageService::Answer a) {
    return [a] {
      Read(kReplyTimeOutMs + 300);
      return a;
    };
  }

  // Starts the download with the window's OK, sends SIGTERM once the link waits for the
  // silent byte and runs the program's event loop until the program ends (its exit code) or
  // gives up (nullopt).
  std::optional<int> RunDownloadAndTerminate() {
    DownloadWindowDriver driver;
    bool terminated = false;
    const std::optional<int> code = Run("mnuDown", [&] {
      if (!terminated && main->link().InsideWait() && PcBytes() > kSilentAt) {
        terminated = true;
        ::kill(::getpid(), SIGTERM);
      }
    });
    EXPECT_TRUE(terminated);
    EXPECT_EQ(driver.opened, 1);
    return code;
  }

  // Runs the program's event loop from the command `key` until the program ends (its exit
  // code) or gives up (nullopt); `watchStep` runs every 2 ms meanwhile.
  std::optional<int> Run(const char* key, const std::function<void()>& watchStep) {
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, watchStep);
    watch.start();
    bool gaveUp = false;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&gaveUp] {
      gaveUp = true;
      QCoreApplication::exit(1);
    });
    giveUp.start(kGiveUpMs);
    QTimer::singleShot(0, main.get(), [this, key] { main->menuItem(key)->trigger(); });
    const int code = QApplication::exec();
    if (gaveUp) return std::nullopt;
    return code;
  }

  static QStringList VisibleWindows() {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) out << w->metaObject()->className() + QStringLiteral(" ") + w->windowTitle();
    return out;
  }

  QByteArray FileBytes() const {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  std::unique_ptr<vc::VirtualController> vc;
};

TEST_P(Ending, AnsweredAfterTheTimeOutTheProgramEndsWithoutAWindowOrABox) {
  const MessageService::Answer answer = GetParam();
  User user;
  user.onSaveQuestion = {AnswerLate(answer)};
  const std::optional<int> code = RunDownloadAndTerminate();
  ASSERT_TRUE(code.has_value()) << "the program did not end; boxes: " << user.messageTexts().join(" | ").toStdString()
                                << "; windows: " << VisibleWindows().join(", ").toStdString();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(user.saveQuestions, 1);
  // The save question and nothing of the given-up download.
  EXPECT_EQ(user.shown.size(), 1u) << user.messageTexts().join(" | ").toStdString();
  EXPECT_TRUE(VisibleWindows().isEmpty()) << VisibleWindows().join(", ").toStdString();
  EXPECT_FALSE(main->comm().PortOpen());
  EXPECT_TRUE(main->link().Abandoned());
  EXPECT_EQ(FileBytes().startsWith("' changed"), answer == MessageService::Answer::Yes);
}

INSTANTIATE_TEST_SUITE_P(SaveAnswer, Ending, ::testing::Values(MessageService::Answer::No, MessageService::Answer::Yes),
                         [](const auto& info) { return info.param == MessageService::Answer::No ? "No" : "Yes"; });

// A request while another question is up (Clear Memory's): once the save question is
// answered, the program ends and the question goes with it.
TEST_F(Ending, ARequestWhileAnotherQuestionIsUpEndsTheProgramWithIt) {
  User user;
  bool asked = false;
  user.onOtherBox = [&] {
    asked = true;
    ::kill(::getpid(), SIGTERM);
  };
  user.onSaveQuestion = {[] { return MessageService::Answer::No; }};
  const std::optional<int> code = Run("mnuMemClear", [] {});
  EXPECT_TRUE(asked);
  ASSERT_TRUE(code.has_value()) << "the program did not end; windows: " << VisibleWindows().join(", ").toStdString();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(user.shown.size(), 2u) << user.messageTexts().join(" | ").toStdString();
  EXPECT_EQ(user.saveQuestions, 1);
  EXPECT_TRUE(VisibleWindows().isEmpty()) << VisibleWindows().join(", ").toStdString();
  EXPECT_FALSE(main->comm().PortOpen());
}

// A second request while the save question is up asks nothing more; Cancel keeps the program
// with its window, the download ends as any failed download does, and a later request ends it.
TEST_F(Ending, ARequestWhileTheSaveQuestionIsUpLeavesTheAnswerToTheUser) {
  User user;
  int questionsWhileUp = 0;
  bool visibleAfterCancel = false;
  user.onSaveQuestion = {
      [&] {
        ::kill(::getpid(), SIGTERM);
        Read(kReplyTimeOutMs + 300);
        questionsWhileUp = user.saveQuestions;
        // After Cancel, once the download window has closed, the user closes the program.
        QTimer::singleShot(0, main.get(), [&] {
          visibleAfterCancel = main->isVisible();
          QTimer::singleShot(50, [] { ::kill(::getpid(), SIGTERM); });
        });
        return MessageService::Answer::Cancel;
      },
      [] { return MessageService::Answer::No; },
  };
  const std::optional<int> code = RunDownloadAndTerminate();
  ASSERT_TRUE(code.has_value()) << user.messageTexts().join(" | ").toStdString();
  EXPECT_EQ(questionsWhileUp, 1);
  EXPECT_TRUE(visibleAfterCancel);
  EXPECT_EQ(user.saveQuestions, 2);
  // The download that went on after Cancel reported its failure as usual.
  EXPECT_TRUE(user.messageTexts().contains("Problems on downloading.")) << user.messageTexts().join(" | ").toStdString();
  EXPECT_TRUE(VisibleWindows().isEmpty()) << VisibleWindows().join(", ").toStdString();
  EXPECT_FALSE(main->comm().PortOpen());
  EXPECT_FALSE(FileBytes().startsWith("' changed"));
}

}  // namespace
}  // namespace velbric::build::test
