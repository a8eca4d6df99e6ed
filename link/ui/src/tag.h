#pragma once
// Designing the link's windows: string ids for the localiser, control-array names.
#include <QObject>
#include <QPushButton>
#include <QString>

namespace velbric::linkui {

// The string id the localiser replaces the control's caption with.
inline void SetTag(QObject* o, int id) { o->setProperty("Tag", QString::number(id)); }
// "name(index)": the object name of element `index` of a control array.
inline QString ArrayName(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// A button with its caption, object name and string id: the dialog's default button when
// `isDefault`, else one that Enter never presses by focus alone.
inline QPushButton* TaggedButton(QWidget* parent, const QString& caption, const QString& name, int id,
                                 bool isDefault = false) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  SetTag(b, id);
  if (isDefault)
    b->setDefault(true);
  else
    b->setAutoDefault(false);
  return b;
}

}  // namespace velbric::linkui
