// The controller information dialog frmInfo.
#include "velbric/linkui/frmInfo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "tag.h"
#include "velbric/link/link_errors.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/localise.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"

namespace velbric::linkui {

namespace {
constexpr int kTextBytes = 3104;  // "Bytes"
}

frmInfo::frmInfo(link::QxIO& io, QWidget* parent) : QDialog(parent), io_(io) {
  setObjectName(QStringLiteral("frmInfo"));
  SetTag(this, 3091);
  setWindowTitle(QStringLiteral("Controller Information"));
  setModal(true);

  struct Row {
    int captionId;
    const char* caption;
  };
  const Row rows[10] = {
      {3093, "Controller ID :"}, {3094, "Firmware Ver. :"}, {3095, "Total Memories :"}, {3096, "Total Variables :"},
      {3097, "Total Stacks :"},  {3098, "Checksum :"},      {3100, "Name :"},           {3101, "Date :"},
      {3102, "Time :"},          {3103, "Size :"},
  };
  auto makeFrame = [&](int tag, const char* title, const char* name, int first, int last) {
    auto* frame = new QGroupBox(QString::fromLatin1(title), this);
    frame->setObjectName(QLatin1String(name));
    SetTag(frame, tag);
    auto* grid = new QGridLayout(frame);
    for (int i = first; i <= last; ++i) {
      auto* caption = new QLabel(QString::fromLatin1(rows[i].caption), frame);
      SetTag(caption, rows[i].captionId);
      auto* value = new QLabel(frame);
      value->setObjectName(ArrayName("lbl", i));
      value->setTextFormat(Qt::PlainText);  // what the controller answered, never markup
      value->setMinimumWidth(140);
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
      grid->addWidget(caption, i - first, 0);
      grid->addWidget(value, i - first, 1);
    }
    grid->setColumnStretch(1, 1);
    return frame;
  };

  cmdOK_ = TaggedButton(this, QStringLiteral("OK"), QStringLiteral("cmdOK"), 11, true);
  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);

  auto* v = new QVBoxLayout(this);
  v->addWidget(makeFrame(3092, " Controller ", "frameController", 0, 5));
  v->addWidget(makeFrame(3099, " Program ", "frameProgram", 6, 9));
  auto* h = new QHBoxLayout;
  h->addStretch(1);
  h->addWidget(cmdOK_);
  v->addLayout(h);
  v->setSizeConstraint(QLayout::SetFixedSize);

  // Load.
  LocaliseForm(this);
  FlatControls(this);
  RemoveCloseMenu(this, cmdOK_);  // a close box drawn all the same closes as OK does
}

QLabel* frmInfo::lbl(int index) const { return findChild<QLabel*>(ArrayName("lbl", index)); }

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
    if (io_.LinkErrNo != 0) link::ShowLinkError(io_.LinkErrNo, this);
    return;
  }
  const auto texts = link::QxIO::InfoLabelTexts(report, LoadText(kTextBytes));
  for (int i = 0; i < 10; ++i) lbl(i)->setText(texts[i]);
  read_ = true;
}

void frmInfo::reject() {
  if (reading_) return;  // Esc while the controller is being read
  QDialog::reject();
}

void ShowControllerInformation(QWidget* parent, link::QxIO& io) {
  frmInfo w(io, parent);
  w.exec();
}

}  // namespace velbric::linkui
