// The port owner: one window at a time drives the controller while it is open.
#include "velbric/link/qxio.h"

#include "velbric/messages.h"

namespace velbric::link {

PortClaim::PortClaim(QxIO& io, QString owner) : io_(&io), owner_(std::move(owner)) {}

PortClaim::~PortClaim() {
  if (io_ && io_->claim_ == this) {
    io_->claim_ = nullptr;
    io_->ownerUses_ = 0;
  }
}

PortClaim::Use::Use(PortClaim& claim) : io_(claim.io_), claim_(&claim) {
  if (io_ && io_->claim_ == claim_) {
    ++io_->ownerUses_;
    counted_ = true;
  }
}

PortClaim::Use::~Use() {
  // The claim may be gone (released inside the Use); the link's count was reset with it.
  if (counted_ && io_ && io_->claim_ == claim_ && io_->ownerUses_ > 0) --io_->ownerUses_;
}

std::unique_ptr<PortClaim> QxIO::ClaimPort(const QString& owner) {
  if (claim_) {
    LinkErrNo = errPortOwned;
    return nullptr;
  }
  std::unique_ptr<PortClaim> claim(new PortClaim(*this, owner));
  claim_ = claim.get();
  ownerUses_ = 0;
  return claim;
}

QString QxIO::PortOwner() const { return claim_ ? claim_->Owner() : QString(); }

bool QxIO::refusedByOwner() {
  if (!PortRefused()) return false;
  LinkErrNo = errPortOwned;
  return true;
}

void QxIO::ShowPortRefused(QWidget* parent) const {
  QString text = ComposeLinkError(errPortOwned);
  if (claim_ && !claim_->Owner().isEmpty()) text += QStringLiteral("\r\n(") + claim_->Owner() + QLatin1Char(')');
  Messages().message(parent, text, MessageService::Buttons::Ok, MessageService::Icon::Information, LinkErrorTitle());
}

}  // namespace velbric::link
