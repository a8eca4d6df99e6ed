// The controller information dialog frmInfo.
#include "velbric/linkui/frmInfo.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "tag.h"
#include "velbric/link/link_errors.h"
#include "velbric/linkui/designed_places.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/localise.h"
#include "velbric/text.h"
#include "velbric/text_room.h"
#include "velbric/window_helpers.h"

namespace velbric::linkui {

namespace {
constexpr int kTextBytes = 3104;  // "Bytes"
}

frmInfo::frmInfo(link::QxIO& io, QWidget* parent, InfoReading reading)
    : QDialog(parent), io_(io), reading_when_(reading) {
  setObjectName(QStringLiteral("frmInfo"));
  SetTag(this, 3091);
  setWindowTitle(QStringLiteral("Controller Information"));
  setModal(true);
  setFixedSize(Px(3780), Px(4815));

  struct Row {
    int captionId;
    const char* caption;
  };
  const Row rows[10] = {
      {3093, "Controller ID :"}, {3094, "Firmware Ver. :"}, {3095, "Total Memories :"}, {3096, "Total Variables :"},
      {3097, "Total Stacks :"},  {3098, "Checksum :"},      {3100, "Name :"},           {3101, "Date :"},
      {3102, "Time :"},          {3103, "Size :"},
  };
  // Each row: its caption at the left of the frame and its value box beside it, 300 apart.
  auto makeFrame = [&](int tag, const char* title, const char* name, int first, int last, int valueLeft,
                       int valueWidth) {
    auto* frame = new QGroupBox(QString::fromLatin1(title), this);
    frame->setObjectName(QLatin1String(name));
    SetTag(frame, tag);
    for (int i = first; i <= last; ++i) {
      const int top = 300 + 300 * (i - first);
      auto* caption = new QLabel(QString::fromLatin1(rows[i].caption), frame);
      caption->setObjectName(ArrayName("Caption", i));
      SetTag(caption, rows[i].captionId);
      caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      PlaceSized(caption, 240, top, Px(255));
      auto* value = new QLabel(frame);
      value->setObjectName(ArrayName("lbl", i));
      value->setTextFormat(Qt::PlainText);  // what the controller answered, never markup
      value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
      // A box in the window's background and text colours.
      value->setAutoFillBackground(true);
      QPalette p = value->palette();
      p.setColor(QPalette::Window, p.color(QPalette::Base));
      p.setColor(QPalette::WindowText, p.color(QPalette::Text));
      value->setPalette(p);
      Place(value, valueLeft, top, valueWidth, 255);
    }
    return frame;
  };
  frame1_ = makeFrame(3092, " Controller ", "Frame1", 0, 5, 1740, 1155);
  Place(frame1_, 120, 120, 3495, 2235);
  frame2_ = makeFrame(3099, " Program ", "Frame2", 6, 9, 900, 2355);
  Place(frame2_, 120, 2490, 3495, 1635);

  cmdOK_ = TaggedButton(this, QStringLiteral("OK"), QStringLiteral("cmdOK"), 11, true);
  Place(cmdOK_, 1350, 4290, 1095, 375);
  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);

  // Load.
  LocaliseForm(this);
  FlatControls(this);
  RemoveCloseMenu(this, cmdOK_);  // a close box drawn all the same closes as OK does
  fit();
}

void frmInfo::fit() {
  BoxRoom window(this);
  // In each frame the value boxes stand in one column right of the longest caption, each as
  // wide as its value needs; the frames keep one width.
  int frameWidth = 0;
  for (QGroupBox* frame : {frame1_, frame2_}) {
    BoxRoom room(frame);
    const QList<QLabel*> labels = frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    std::vector<QWidget*> captions;
    int designed = 0;
    for (QLabel* l : labels)
      if (l->objectName().startsWith(QLatin1String("Caption"))) {
        SizeToText(l);
        captions.push_back(l);
      } else {
        designed = l->x();
      }
    const int column = CaptionsBefore(captions, designed, 2);
    for (QLabel* l : labels)
      if (l->objectName().startsWith(QLatin1String("lbl"))) {
        if (l->x() < column) l->move(column, l->y());
        WidenLabelToText(l);
        HeightenToText(l);
      }
    WidenToText(frame);
    frameWidth = std::max(frameWidth, room.Grow().width());
  }
  for (QGroupBox* frame : {frame1_, frame2_}) frame->resize(frameWidth, frame->height());
  WidenToText(cmdOK_);
  window.Grow();
  // OK stands in the middle below the frames.
  cmdOK_->move((width() - cmdOK_->width() + 1) / 2, cmdOK_->y());
}

QLabel* frmInfo::lbl(int index) const { return findChild<QLabel*>(ArrayName("lbl", index)); }

void frmInfo::setVisible(bool visible) {
  if (visible && !started_ && reading_when_ == InfoReading::BeforeShown) {
    started_ = true;
    // The error box of a failed read comes first; the window shows after it, empty.
    ShowControllerInfo();
  }
  QDialog::setVisible(visible);
}

void frmInfo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (started_) return;
  started_ = true;
  // The controller is read once the window is on the screen (it stays modal meanwhile).
  QTimer::singleShot(0, this, [this] {
    ShowControllerInfo();
    if (lbl(0)->text().isEmpty()) done(QDialog::Rejected);
  });
}

void frmInfo::ShowControllerInfo() {
  reading_ = true;
  link::ControllerReport report;
  const bool ok = io_.FetchControllerInfo(report);
  reading_ = false;
  if (!ok) {
    // A link already busy with another operation refuses the read without an error.
    // Before the window shows, the box stands over the window that opened it.
    if (io_.LinkErrNo != 0) link::ShowLinkError(io_.LinkErrNo, isVisible() ? this : parentWidget());
    return;
  }
  const auto texts = link::QxIO::InfoLabelTexts(report, LoadText(kTextBytes));
  for (int i = 0; i < 10; ++i) lbl(i)->setText(texts[i]);
  fit();
  read_ = true;
}

void frmInfo::reject() {
  if (reading_) return;  // Esc while the controller is being read
  QDialog::reject();
}

void ShowControllerInformation(QWidget* parent, link::QxIO& io, InfoReading reading) {
  frmInfo w(io, parent, reading);
  w.exec();
}

}  // namespace velbric::linkui
