#pragma once
// The IDE's copy of the user robot definition (modUserRobot) and the window steps that
// follow it: choosing the file, loading it with the window's picture, placing the window's
// controls and sizing the window to its picture.
//
// Definition files are read from the program folder's user/ folder only (the shipped Gantrel
// and Pimu definitions are copied there when the folder is made, see ProgramFolder). A
// picture named by a definition is looked up beside it.
#include <QString>
#include <QWidget>
#include <array>

#include "velbric/humanoid/robot_definition.h"

class QLabel;

namespace velbric {
class ScrolledContent;
}

namespace velbric::humanoid {

// The definition the humanoid windows follow: all zero until the first successful load.
RobotDefinition& IdeRobotDefinition();

enum class RobotForm { ServoWindow, ZeroWindow };

// The path read for `fileName`: programFolder/user/fileName.
QString RobotDefinitionPathFor(const QString& programFolder, const QString& fileName);

// Steps 1..7 of the loading: reads the file into IdeRobotDefinition() and, when the named
// picture of the form exists beside it, shows it in `image` (which takes the picture's size).
// False when there is no such file; nothing changes then.
bool LoadRobotDefinition(const QString& programFolder, const QString& fileName, RobotForm form, QLabel* image);

// Places control i at image's corner plus the entry's position, visible exactly when in use.
void PlaceRobotControls(RobotForm form, QLabel* image, const std::array<QWidget*, kRobotMotors>& controls);

// Sizes the window (outer size in twips from the picture, 15 twips to the pixel) and, for
// the zero window, moves its Close button. The size is the content's, on which the picture
// and the controls stand; the window shows it whole where the screen holds it, else scrolls.
void SizeRobotWindow(RobotForm form, ScrolledContent* room, QLabel* image, QWidget* closeButton = nullptr);

// The built-in picture of a form (340 x 438 or 564 x 422 pixels).
QPixmap BuiltInRobotPicture(RobotForm form);

}  // namespace velbric::humanoid
