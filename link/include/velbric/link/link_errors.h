#pragma once
// The controller link's error numbers (LinkErrNo) and the text of the link's error box.
//
// Every link operation sets LinkErrNo to 0 when it starts and leaves the code of its first
// failing step; nothing in the link throws to its caller. ShowLinkError shows a code to the
// user.
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace velbric::link {

enum LinkErrorCode : int16_t {
  errNone = 0,
  errPortOpen = -1,        // opening the serial port failed
  errPortClose = -2,       // closing the serial port failed
  errPortNotOpen = -3,     // a serial send or receive with the port closed
  errTimeOut = -4,         // no reply byte within the reply time-out
  errEcho = -5,            // the echoed byte differs from the byte sent
  errComm = -6,            // the serial port reported an error
  errInfo = -10,           // the controller's information record has controller id 0
  errParTimeOut = -11,     // parallel port library: time-out (every failed NT-build send)
  errParNotIdle = -12,     // parallel port library: handshake line not idle
  errCodeSize = -21,       // the object code holds no more than its 16-byte header
  errTooBig = -22,         // the program does not fit the controller's memory
  errTooManyVars = -23,    // the program has more variables than the controller holds
  errVerify = -24,         // read-back, controller checksum or confirmed write differs
  errAck = -25,            // parallel reply not followed by the acknowledgement byte 85
  errBlockHandshake = -26, // block download got a reply other than '!' or 'E'
  errNotSupported = -27,   // the operation does not exist for the selected controller
  errPortOwned = -28,      // another window owns the port (see QxIO::ClaimPort)
  errAbandoned = -29,      // the program is ending: the link gave the operation up
  errParDriver = -109,     // parallel port library error -99: port access not available
};

// String ids of the error box.
inline constexpr int kTextErrorCode = 3001;   // "Error Code : "
inline constexpr int kTextErrorHint = 3016;   // "Check controller status, power and interface cable."
inline constexpr int kTextErrorTitle = 3017;  // "Controller Error"

// The message id shown for `code` (3015 for any code without its own message, 0 included).
int LinkErrorMessageId(int code);

// The box text for `code`, with the texts taken from `text(id)`: text 3001, the code in
// decimal, CR LF, the message, CR LF, text 3016. errPortOwned is no fault of the cable: its
// box ends after the message.
QString ComposeLinkError(int code, const std::function<QString(int)>& text);
// The same with the current UI language's string table.
QString ComposeLinkError(int code);
// The box title (text 3017) of the current table.
QString LinkErrorTitle();

// Shows the error box (information icon, OK, title 3017) through the message service;
// nothing for errAbandoned (the program is ending).
void ShowLinkError(int code, QWidget* parent = nullptr);

}  // namespace velbric::link
