/*
 * Reaches the data and status registers directly through port instructions, once the kernel has
 * granted the calling thread access. Open checks the address pair and takes the grant, and Begin
 * asks for it again because a transfer may run on another thread.
 */
#include "velbric/portio/register_port.h"

#if (defined(__x86_64__) || defined(__i386__)) && __has_include(<sys/io.h>)
#include <sys/io.h>
#define VELBRIC_HAVE_IOPERM 1
#else
#define VELBRIC_HAVE_IOPERM 0
#endif

namespace velbric::portio {

namespace {
// ioperm grants belong to the calling thread: remember which base this thread holds.
thread_local uint16_t grantedBase = 0;

bool Grant(uint16_t dataPort) {
#if VELBRIC_HAVE_IOPERM
  if (grantedBase == dataPort) return true;
  // Two consecutive ports cover both registers, for example 888 and 889, which is why Open insists
  // on adjacent addresses.
  if (::ioperm(dataPort, 2, 1) != 0) return false;
  grantedBase = dataPort;
  return true;
#else
  (void)dataPort;
  return false;
#endif
}
}  // namespace

bool IoPortPort::Open(uint16_t dataPort, uint16_t statusPort) {
  Close();
  if (!IsLptBase(dataPort) || statusPort != dataPort + 1) return false;
  if (!Grant(dataPort)) return false;
  dataPort_ = dataPort;
  statusPort_ = statusPort;
  open_ = true;
  return true;
}

// Clears only the flag; the thread keeps its kernel grant.
void IoPortPort::Close() { open_ = false; }

bool IoPortPort::Begin() { return open_ && Grant(dataPort_); }

uint8_t IoPortPort::ReadStatus() {
#if VELBRIC_HAVE_IOPERM
  return ::inb(statusPort_);
#else
  return 0;
#endif
}

void IoPortPort::WriteData(uint8_t value) {
#if VELBRIC_HAVE_IOPERM
  ::outb(value, dataPort_);
#else
  (void)value;
#endif
}

}  // namespace velbric::portio
