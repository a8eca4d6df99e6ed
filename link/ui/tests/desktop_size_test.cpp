// The port dialog and the first-run wizard under a window manager (openbox on a private X
// server), run modally as the IDE runs them: they keep one size, and their buttons their
// places, while the user picks ports and pages, in English and in Korean.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>

#include "ui_fixture.h"
#include "velbric/link/comm_control.h"
#include "velbric/linkui/frmFirst.h"
#include "velbric/linkui/frmPort.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/test_desktop.h"
#include "velbric/test_home.h"

// A place on the screen as the failures show it.
void PrintTo(const QRect& r, std::ostream* os) { *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height(); }

using namespace velbric;
using namespace velbric::linkui;
using namespace velbric::linkui::test;

namespace {

// A device name longer than the room beside the port number.
constexpr char kLongDevice[] = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

// The window and the buttons the user aims at, where they stand on the screen.
struct Places {
  QRect frame, inner;
  std::vector<QRect> buttons;
  bool operator==(const Places&) const = default;
};
void PrintTo(const Places& p, std::ostream* os) {
  *os << "frame " << testing::PrintToString(p.frame) << ", inner " << testing::PrintToString(p.inner) << ", buttons";
  for (const QRect& b : p.buttons) *os << " [" << testing::PrintToString(b) << "]";
}

Places PlacesOf(QWidget* window, std::initializer_list<QPushButton*> buttons) {
  Places p{window->frameGeometry(), window->geometry(), {}};
  for (QPushButton* b : buttons) p.buttons.push_back(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
  return p;
}

// Lets a change reach the window system and come back.
void Settle() { QTest::qWait(100); }

// The controls of `window` that lack the room their content needs or stand partly outside it.
std::string Clipped(QWidget* window) {
  std::string out;
  for (QWidget* c : window->findChildren<QWidget*>()) {
    if (!c->isVisibleTo(window)) continue;
    if (!qobject_cast<QLabel*>(c) && !qobject_cast<QAbstractButton*>(c) && !qobject_cast<QComboBox*>(c) &&
        !qobject_cast<QLineEdit*>(c) && !qobject_cast<QGroupBox*>(c))
      continue;
    const QSize need = c->minimumSizeHint();
    const QRect place(c->mapTo(window, QPoint(0, 0)), c->size());
    if (c->width() < need.width() || c->height() < need.height() || !window->rect().contains(place))
      out += " " + c->objectName().toStdString() + "(" + c->property("text").toString().toStdString() + ")";
  }
  return out;
}

// Picks entry `index` of a drop-down list with the keyboard.
void Pick(QComboBox* list, int index) {
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
}

// The first serial port number that opens no device on this machine; 0 when all 16 do.
int PortWithoutDevice() {
  const int devices = static_cast<int>(link::CommControl::SerialDevices().size());
  return devices < 16 ? devices + 1 : 0;
}

// What the device label shows for `device`: the whole name when it fits, else a shortened one
// that fits, with the whole name in the tool tip.
void ExpectDeviceShown(const QLabel* label, const QString& device) {
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
  if (device.size() < 16) {
    EXPECT_EQ(label->text(), device);
  } else {
    EXPECT_NE(label->text(), device);
    EXPECT_TRUE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
    EXPECT_EQ(label->toolTip(), device);
  }
}

class OnDesktop : public UiFixture, public ::testing::WithParamInterface<UiLanguage> {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SetUiLanguageOverride(GetParam());
  }
};

// Set > Set Port on a serial controller: the device beside the port number changes between a
// device, none ("-") and a long name; the dialog and OK and Cancel stay where they are.
TEST_P(OnDesktop, PortDialogKeepsItsSizeWhileThePortChanges) {
  VELBRIC_REQUIRE_DESKTOP();
  const int none = PortWithoutDevice();
  if (!none) GTEST_SKIP() << "every serial port opens a device on this machine";
  StartOffline(3);
  comm->SetCommPort(1);
  qputenv("VELBRIC_SERIAL_DEVICE", "/dev/ttyS0");
  const struct Row {
    const char* device;  // VELBRIC_SERIAL_DEVICE; empty: the machine's own devices
    int port;
  } rows[] = {{"", none}, {"/dev/ttyUSB15", 2}, {kLongDevice, 16}, {"", none}, {"/dev/ttyS0", 1}};
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<frmPort*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Settle();
    const Places opened = PlacesOf(w, {w->cmd_ok(), w->cmd_cancel()});
    EXPECT_EQ(w->lblDevice()->text(), "/dev/ttyS0");
    EXPECT_EQ(Clipped(w), "");
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << "COM" << row.port << " " << row.device);
      qputenv("VELBRIC_SERIAL_DEVICE", row.device);
      Pick(w->cmbComm(), row.port - 1);
      Settle();
      EXPECT_EQ(PlacesOf(w, {w->cmd_ok(), w->cmd_cancel()}), opened);
      ExpectDeviceShown(w->lblDevice(), *row.device ? QString(row.device) : SerialPortDevice(row.port));
      if (!*row.device) {
        EXPECT_EQ(w->lblDevice()->text(), "-");
      }
      EXPECT_EQ(Clipped(w), "");
    }
    ran = true;
    Click(w->cmd_cancel());
  });
  EXPECT_FALSE(ShowPortSettings(nullptr, *io));
  EXPECT_TRUE(ran);
}

// The wizard through its pages and back, and its port step with a device, none and a long
// name: the window keeps its size; the forward buttons (Next, Next, End) stand at one place,
// the back buttons (Previous, Previous) at another.
TEST_P(OnDesktop, WizardKeepsItsSizeAcrossPages) {
  VELBRIC_REQUIRE_DESKTOP();
  const int none = PortWithoutDevice();
  const QString ini = QString::fromStdString(velbric::test::MakeTempDir("wizard")) + "/kvx2.ini";
  qputenv("VELBRIC_SERIAL_DEVICE", "/dev/ttyS0");
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<frmFirst*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Settle();
    std::vector<std::pair<std::string, Places>> seen;
    const auto record = [&](const std::string& step, QPushButton* forward, QPushButton* back) {
      Settle();
      seen.emplace_back(step, PlacesOf(w, {forward, back ? back : forward}));
      if (!back) seen.back().second.buttons.pop_back();
      EXPECT_EQ(Clipped(w), "") << step;
    };
    record("page 1", w->cmdNext(0), nullptr);
    Click(w->cmdNext(0));
    record("page 2", w->cmdNext(1), w->cmdNext(2));
    auto* device = w->findChild<QLabel*>(QStringLiteral("lblDevice"));
    ASSERT_NE(device, nullptr);
    for (const char* name : {"/dev/ttyUSB15", kLongDevice, ""}) {
      if (!*name && !none) continue;
      qputenv("VELBRIC_SERIAL_DEVICE", name);
      Pick(w->cmbCOMM(), *name ? 15 : none - 1);
      record(std::string("page 2 with ") + (*name ? name : "no device"), w->cmdNext(1), w->cmdNext(2));
      ExpectDeviceShown(device, *name ? QString(name) : QStringLiteral("-"));
    }
    Click(w->cmdNext(1));
    record("last page", w->cmdNext(5), w->cmdNext(7));
    Click(w->cmdNext(7));
    record("page 2 again", w->cmdNext(1), w->cmdNext(2));
    Click(w->cmdNext(2));
    record("page 1 again", w->cmdNext(0), nullptr);
    for (const auto& [step, places] : seen) {
      SCOPED_TRACE(step);
      EXPECT_EQ(places.frame, seen.front().second.frame);
      EXPECT_EQ(places.inner, seen.front().second.inner);
      EXPECT_EQ(places.buttons.front(), seen.front().second.buttons.front());  // forward
      if (places.buttons.size() > 1) {
        EXPECT_EQ(places.buttons.back(), seen[1].second.buttons.back());  // back
      }
    }
    ran = true;
    Click(w->cmdNext(0));
    Click(w->cmdNext(1));
    Click(w->cmdNext(5));
  });
  EXPECT_TRUE(RunFirstRunWizard(nullptr, ini));
  EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(Languages, OnDesktop, ::testing::Values(UiLanguage::English, UiLanguage::Korean),
                         [](const auto& info) { return info.param == UiLanguage::English ? "English" : "Korean"; });

}  // namespace
