// Every caption of the link's windows comes from the string table of the UI language.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include "ui_fixture.h"
#include "velbric/linkui/frmFirst.h"
#include "velbric/linkui/frmInfo.h"
#include "velbric/linkui/frmPort.h"
#include "velbric/linkui/frmRun.h"

using namespace velbric;
using namespace velbric::linkui;
using namespace velbric::linkui::test;

namespace {

class LocaliseTest : public UiFixture {};

// Checks the window and every control that carries a string id; returns how many it checked.
int CheckCaptions(QWidget* window) {
  int checked = 0;
  // findChildren searches all levels below the window but leaves out the window itself, so it is
  // added by hand to have its title checked.
  QList<QObject*> all = window->findChildren<QObject*>();
  all.prepend(window);
  for (QObject* o : all) {
    const QVariant tag = o->property("Tag");
    // A control without a Tag is skipped silently, which is why the callers compare the returned
    // count.
    if (!tag.isValid()) continue;
    const QString expected = LoadText(tag.toString().toInt());
    // Without this check, an id that is not in the table could pass, an empty caption being equal
    // to an empty text.
    EXPECT_FALSE(expected.isEmpty()) << tag.toString().toStdString();
    QString actual;
    if (o == window)
      actual = window->windowTitle();
    else if (auto* l = qobject_cast<QLabel*>(o))
      actual = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
      actual = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(o))
      actual = g->title();
    else
      ADD_FAILURE() << "unexpected tagged control " << o->objectName().toStdString();
    EXPECT_EQ(actual, expected) << o->objectName().toStdString() << " id " << tag.toString().toStdString();
    ++checked;
  }
  return checked;
}

TEST_F(LocaliseTest, EveryWindowInEveryLanguage) {
  for (UiLanguage language : {UiLanguage::Korean, UiLanguage::Japanese, UiLanguage::Chinese, UiLanguage::English}) {
    SCOPED_TRACE(static_cast<int>(language));
    // The language is set before the windows are built, because they are compared with the table
    // of the language in force.
    SetUiLanguageOverride(language);
    StartOffline(3);
    {
      frmFirst w(QStringLiteral("/nonexistent/kvx2.ini"));
      // The sum, 27 here, catches a control that has lost its Tag and would otherwise just be
      // skipped. Adding or removing a tagged control means changing it.
      EXPECT_EQ(CheckCaptions(&w), 1 + 3 + 2 + 1 + 6 + 1 + 1 + 7 + 5);
    }
    {
      frmInfo w(*io);
      EXPECT_EQ(CheckCaptions(&w), 1 + 2 + 10 + 1);
    }
    {
      frmPort w(*io);
      EXPECT_EQ(CheckCaptions(&w), 1 + 1 + 2 + 2 + 4 + 2 + 2 + 2 + 2);
    }
    {
      DownloadRequest r;
      // The window is only built, never shown or started, so an empty image is enough and no
      // Download is needed.
      r.Firmware = [] { return QByteArray(); };
      frmRun w(*io, r);
      EXPECT_EQ(CheckCaptions(&w), 1 + 2 + 3 + 1 + 2);
    }
  }
}

}  // namespace
