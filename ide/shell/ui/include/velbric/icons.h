#pragma once
// The project's own icons, drawn as SVG in resources/icons and compiled in: one for each
// toolbar command (by its button key), the document windows ("document") and each program
// ("kvx2", "Dravanelle", "Pultane", "Forvex").
#include <QIcon>
#include <QString>

namespace velbric {

// The icon of that name, rendered through Qt SVG at the usual sizes; a null icon for a name
// that has none.
QIcon ProjectIcon(const QString& name);
bool HasProjectIcon(const QString& name);

}  // namespace velbric
