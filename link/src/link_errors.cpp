/*
 * Turns a link error code into the message the user sees. The code selects a text id, the texts
 * are joined with the code's number, and the result is shown in a message box under a common
 * title.
 */
#include "velbric/link/link_errors.h"

#include "velbric/messages.h"
#include "velbric/text.h"

namespace velbric::link {

// Some codes share a text, such as errVerify and errAck; the number in the message still tells
// them apart. An unlisted code gets 3015.
int LinkErrorMessageId(int code) {
  switch (code) {
    case errPortOpen: return 3002;
    case errPortClose: return 3003;
    case errPortNotOpen: return 3004;
    case errTimeOut: return 3005;
    case errEcho: return 3006;
    case errComm: return 3007;
    case errInfo: return 3009;
    case errParTimeOut: return 3005;
    case errParNotIdle: return 3010;
    case errCodeSize: return 3011;
    case errTooBig: return 3012;
    case errTooManyVars: return 3013;
    case errVerify: return 3014;
    case errAck: return 3014;
    case errPortOwned: return 3019;
    default: return 3015;
  }
}

QString ComposeLinkError(int code, const std::function<QString(int)>& text) {
  const QString crlf = QStringLiteral("\r\n");
  const QString head = text(kTextErrorCode) + QString::number(code) + crlf + text(LinkErrorMessageId(code));
  // A port held by another owner gets no hint line.
  if (code == errPortOwned) return head;
  return head + crlf + text(kTextErrorHint);
}

QString ComposeLinkError(int code) {
  return ComposeLinkError(code, [](int id) { return LoadText(id); });
}

QString LinkErrorTitle() { return LoadText(kTextErrorTitle); }

void ShowLinkError(int code, QWidget* parent) {
  // An abandoned link ends its operations with this code, and that is not reported to the user.
  if (code == errAbandoned) return;
  Messages().message(parent, ComposeLinkError(code), MessageService::Buttons::Ok, MessageService::Icon::Information,
                     LinkErrorTitle());
}

}  // namespace velbric::link
