#pragma once
// Designing the link's windows: string ids for the localiser, control-array names.
#include <QObject>
#include <QString>

namespace velbric::linkui {

// The string id the localiser replaces the control's caption with.
inline void SetTag(QObject* o, int id) { o->setProperty("Tag", QString::number(id)); }
// "name(index)": the object name of element `index` of a control array.
inline QString ArrayName(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

}  // namespace velbric::linkui
