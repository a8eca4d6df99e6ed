/*
 * Plays a controller at the master end of a pseudo-terminal, so that the PC side can open the
 * slave end as a serial port. A thread started by Start takes one command byte at a time through
 * rx, and handleCommand then carries the rest of that command's dialogue: most bytes are echoed,
 * and values go out through answer, which can spoil them with a set fault, and tx. Memories,
 * counters and the transcript are shared with the calling thread under mu_, which the controller
 * thread releases before it sends, since tx takes it too. State generally changes before the final
 * echo, so a PC that has seen the echo can already look at the result. A dialogue that goes wrong
 * throws Abort and the thread returns to waiting for a command, while Closed ends the thread.
 */
#include "vcontroller.h"

#include <QStringList>

#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>

namespace velbric::vc {

using link::ControllerInfo;
namespace cmd = link::cmd;
namespace fw = link::fw;

namespace {
// Thrown by rx while it waits for a command, so that a requested power cycle leaves the normal
// command path and run() enters the bootloader with this delay.
struct BootRequest {
  int delayMs;
};

// Turns a termios speed code into a plain number. A speed outside the list gives 0, which matches
// neither 9600 nor 115200, so command bytes sent at it count as garbled.
int BaudOf(speed_t s) {
  switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
  }
}

using Clock = std::chrono::steady_clock;
}  // namespace

// Looks the name up exactly, case included. An unknown name returns false and leaves out as it
// was.
bool ParseFault(const QString& name, Fault& out) {
  static const std::pair<const char*, Fault> kNames[] = {
      {"none", Fault::None},          {"silence", Fault::Silence},
      {"wrong-echo", Fault::WrongEcho}, {"extra-byte", Fault::ExtraByte},
      {"junk", Fault::JunkBeforeEcho}, {"wrong-sum", Fault::WrongSum},
      {"bad-handshake", Fault::BadHandshake}, {"end-handshake", Fault::EndHandshake},
      {"close", Fault::CloseLine},    {"late", Fault::LateAnswer}};
  for (const auto& [n, f] : kNames)
    if (name == QLatin1String(n)) {
      out = f;
      return true;
    }
  return false;
}

VirtualController::VirtualController(ControllerOptions options)
    : opt_(std::move(options)), ram_(65536, 0), eeprom_(65536, 0xFF), program_(65536 + 512, 0) {
  // The checksum is split over two RAM cells, where a PC can peek it: 0x1234 puts 0x12 in the high
  // cell and 0x34 in the low one.
  ram_[link::kChecksumHighAddr] = static_cast<uint8_t>(opt_.Checksum >> 8);
  ram_[link::kChecksumLowAddr] = static_cast<uint8_t>(opt_.Checksum & 0xFF);
}

VirtualController::~VirtualController() { Stop(); }

// Opens the pseudo-terminal and starts the thread. The descriptors, the path and the expected
// speed are set first, because the thread uses the line at once. Returns false, with no thread
// running, if no pseudo-terminal can be had.
bool VirtualController::Start() {
  // The line starts with the settings the controller listens at. A port that closes puts
  // back the settings it found when it opened, and on a pseudo-terminal the bytes written
  // just before the close are read here only after that: they are then read at the
  // controller's own settings, as the line carried them.
  termios t{};
  cfmakeraw(&t);
  const speed_t base = opt_.DirectLine ? B19200 : B9600;
  cfsetispeed(&t, base);
  cfsetospeed(&t, base);
  t.c_cflag |= CLOCAL | CREAD;
  if (opt_.DirectLine) t.c_cflag |= CSTOPB;
  char name[256] = {};
  // The slave end stays open here for the controller's whole life. Without it, the master would
  // report an error each time the PC closed its port, instead of waiting for the next opening.
  if (openpty(&master_, &slave_, name, &t, nullptr) != 0) return false;
  // With a non-blocking master, a full line makes write return EAGAIN, so tx can look at stop_
  // instead of hanging while nobody reads.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  devicePath_ = QString::fromLocal8Bit(name);
  expectBaud_ = baseBaud();
  thread_ = std::thread([this] { run(); });
  return true;
}

// The thread is joined before the descriptors are closed, so it cannot use a closed one. Setting
// them to -1 makes a second call harmless, which the destructor relies on after an explicit Stop.
void VirtualController::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  master_ = slave_ = -1;
}

// On a pseudo-terminal the master reports the settings of the slave, so this is the speed the PC
// has set on its port. Gives 0 if they cannot be read.
int VirtualController::speed() const {
  termios t{};
  if (tcgetattr(master_, &t) != 0) return 0;
  return BaudOf(cfgetispeed(&t));
}

int VirtualController::family() const { return link::ProfileForConType(opt_.ConType).ConID; }

namespace {

// The controller stands for a device that answers at once. Its thread asks the scheduler for
// short time slices (the kernels that offer a slice per thread wake it ahead of long-running
// work), so that on a busy machine what tests and benchmarks time is the link's, not the
// simulator's wait for a processor. Where the kernel does not offer it nothing changes.
void AskForShortSlices() {
  // The size field tells the kernel how much of the structure the caller knows, so the layout and
  // the order of the fields must stay as they are.
  struct {  // the kernel's struct sched_attr (its header clashes with <sched.h>)
    uint32_t size, policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime, deadline, period;
  } attr{};
  attr.size = sizeof attr;
  attr.policy = SCHED_OTHER;
  attr.runtime = 100 * 1000;  // ns
  // Process id 0 means the calling thread, so this has to run on the controller's own thread. The
  // result is ignored because a refusal only leaves the default slice.
  syscall(SYS_sched_setattr, 0, &attr, 0);
}

}  // namespace

// The two try blocks are nested so that Abort or Closed thrown inside bootloader, which runs in
// the inner handler, still reaches the outer ones. Handlers of the same try would not catch them.
void VirtualController::run() {
  if (opt_.ShortTimeSlices) AskForShortSlices();
  while (!stop_) {
    try {
      try {
        const uint8_t c = rx(true);
        handleCommand(c);
      } catch (const BootRequest& boot) {
        bootloader(boot.delayMs);
      }
    } catch (const Abort&) {
      // An aborted block transfer leaves the expected speed at 115200; without this, the next
      // command at the base speed would be dropped as garbled.
      expectBaud_ = baseBaud();
    } catch (const Closed&) {
      return;
    }
  }
}

// Returns the next byte that arrives at the expected speed. With command set it waits without
// limit and also looks for a power cycle request; otherwise it throws Abort after ResyncMs without
// a usable byte. With payload set the speed is not compared, and the byte is recorded at the
// expected speed.
uint8_t VirtualController::rx(bool command, bool payload) {
  const auto start = Clock::now();
  for (;;) {
    if (stop_) throw Closed{};
    if (command) {
      // The exchange takes the request and clears it in one step, so one power cycle enters the
      // bootloader once. As -1 means no request, a delay of 0 is a valid one.
      const int boot = bootRequest_.exchange(-1);
      if (boot >= 0) throw BootRequest{boot};
    }
    std::optional<Event> taken;
    std::shared_ptr<const TranscriptObserver> observer;
    {
      std::lock_guard lock(mu_);
      if (!pending_.isEmpty()) {
        const uint8_t b = static_cast<uint8_t>(pending_[0]);
        pending_.remove(0, 1);
        // A garbled byte goes into the transcript but is neither returned nor counted, so fault
        // positions refer to accepted bytes only. The time limit keeps running across such bytes.
        const bool garbled = !payload && lastBaud_ != expectBaud_;
        taken = Event{'>', b, payload ? expectBaud_ : lastBaud_, garbled};
        observer = record(*taken);
        if (!garbled) lastRx_ = rxCount_++;
      }
    }
    if (taken) {
      // The observer is called after mu_ is released, so it may itself use accessors that take the
      // lock.
      if (observer) (*observer)(*taken);
      if (!taken->garbled) return taken->byte;
      continue;
    }
    pollfd p{master_, POLLIN, 0};
    // Tells WaitIdle that the thread has nothing to do. It stays set when poll times out, so a
    // quiet line does not look busy every 10 ms.
    starving_ = true;
    const int ready = poll(&p, 1, 10);
    if (ready != 0) starving_ = false;
    if (ready > 0 && (p.revents & POLLIN)) {
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) {
        std::lock_guard lock(mu_);
        // The speed is noted with each chunk. The line is read again only once pending_ is empty,
        // so lastBaud_ belongs to the bytes still waiting there.
        lastBaud_ = speed();
        lastStopBits_ = stopBits();
        pending_.append(buf, n);
        continue;
      }
    }
    if (!command && Clock::now() - start > std::chrono::milliseconds(opt_.ResyncMs)) throw Abort{};
  }
}

// Records the bytes before writing them, so whoever has received an answer also finds it in the
// transcript. Sent bytes carry speed 0, which TranscriptText does not look at.
void VirtualController::tx(const QByteArray& bytes) {
  std::shared_ptr<const TranscriptObserver> observer;
  {
    std::lock_guard lock(mu_);
    for (char c : bytes) observer = record({'<', static_cast<uint8_t>(c), 0, false});
  }
  if (observer)
    for (char c : bytes) (*observer)({'<', static_cast<uint8_t>(c), 0, false});
  qsizetype off = 0;
  while (off < bytes.size()) {
    const ssize_t n = write(master_, bytes.constData() + off, bytes.size() - off);
    if (n > 0) {
      off += n;
    } else if (errno == EAGAIN) {
      // The line is full: wait up to 10 ms for room, then go on from off, so a partly written
      // answer is neither repeated nor cut.
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 10);
      if (stop_) throw Closed{};
    } else {
      throw Closed{};
    }
  }
}

// Sends an answer, spoiled if the last accepted byte is the one numbered FaultAt. Wrong sums and
// bad block handshakes are made in programWrite and blockTransfer instead, and take the default
// branch here.
void VirtualController::answer(const QByteArray& bytes) {
  QByteArray out = bytes;
  if (lastRx_ == opt_.FaultAt) {
    switch (opt_.FaultKind) {
      case Fault::Silence: return;
      case Fault::WrongEcho:
        // Inverting the bits guarantees a byte that differs from the right one: 0x03 becomes 0xFC.
        out[0] = static_cast<char>(~static_cast<uint8_t>(out[0]));
        break;
      case Fault::ExtraByte: out.append('\x55'); break;
      case Fault::JunkBeforeEcho: out.prepend('\x7E'); break;
      case Fault::CloseLine: closeLine(); break;
      case Fault::LateAnswer: std::this_thread::sleep_for(std::chrono::milliseconds(opt_.LateMs)); break;
      default: break;
    }
  }
  tx(out);
}

// The caller must hold mu_. The returned shared pointer keeps the observer alive for the call
// after the lock is released, even if SetTranscriptObserver replaces it meanwhile.
std::shared_ptr<const VirtualController::TranscriptObserver> VirtualController::record(const Event& e) {
  transcript_.push_back(e);
  return observer_;
}

// Returns true once the controller has been idle for stableMs without a break, and false if
// timeoutMs passes first. A closed line or a thread that is not running counts as idle. The state
// is sampled about every 2 ms.
bool VirtualController::WaitIdle(int stableMs, int timeoutMs) const {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto idleSince = Clock::now();
  bool idle = false;
  while (Clock::now() < deadline) {
    bool nowIdle = closed_ || !thread_.joinable();
    if (!nowIdle && starving_) {
      // A starving thread is not proof enough: bytes may have reached the line since its last
      // poll, so the kernel's queue and pending_ must both be empty.
      int queued = 0;
      ioctl(master_, FIONREAD, &queued);
      std::lock_guard lock(mu_);
      nowIdle = queued == 0 && pending_.isEmpty();
    }
    if (nowIdle && !idle) idleSince = Clock::now();
    idle = nowIdle;
    if (idle && Clock::now() - idleSince >= std::chrono::milliseconds(stableMs)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Runs on the controller's thread, in place of an answer. The descriptors become -1 so that Stop
// does not close them again, and Closed ends run() while unwinding releases the lock.
void VirtualController::closeLine() {
  std::lock_guard lock(mu_);
  closed_ = true;
  close(master_);
  close(slave_);
  master_ = slave_ = -1;
  throw Closed{};
}

uint8_t VirtualController::rxEcho() {
  const uint8_t b = rx();
  echo(b);
  return b;
}

// Values are sent only when the PC asks. Another byte here is used up and ends the dialogue, so it
// is not taken as a new command.
void VirtualController::expectRequest() {
  if (rx() != cmd::kRequest) throw Abort{};
}

// The low byte comes first and each byte is echoed: 0x34 then 0x12 gives 0x1234. With one byte the
// high half is 0, so only addresses 0 to 255 can be reached.
uint16_t VirtualController::rxAddress(bool twoBytes) {
  const uint8_t lo = rxEcho();
  const uint8_t hi = twoBytes ? rxEcho() : 0;
  return static_cast<uint16_t>(lo | hi << 8);
}

// Carries out one whole command, including the further bytes it needs. Peek and poke have codes
// that depend on the controller family, so they are compared at run time before the switch over
// the fixed codes.
void VirtualController::handleCommand(uint8_t c) {
  const link::AddressTables tables = link::MakeAddressTables();
  const int fam = family();
  const uint16_t servoBase = tables.ServoPosBase[fam];
  auto readRam = [this](uint32_t a) {
    std::lock_guard lock(mu_);
    return ram(a);
  };
  auto writeRam = [this](uint32_t a, uint8_t v) {
    std::lock_guard lock(mu_);
    ram(a) = v;
  };
  auto reply = [this](uint8_t v) { answer(QByteArray(1, static_cast<char>(v))); };
  // A held byte lasts for one command: a request that comes next gets it, and a different command
  // discards it.
  const int held = std::exchange(held_, -1);
  if (handleMotionCommand(c)) return;

  if (c == tables.PeekCmd[fam]) {
    echo(c);
    const uint16_t a = rxAddress(fam != 1);
    expectRequest();
    reply(readRam(a));
    return;
  }
  if (c == tables.PokeCmd[fam]) {
    echo(c);
    const uint16_t a = rxAddress(fam != 1);
    const uint8_t v = rx();
    {
      std::lock_guard lock(mu_);  // the state changes before the last echo, which the PC waits for
      ram(a) = v;
      ramWritten(a, v);
    }
    echo(v);
    // A request right after a RAM write is answered with the value written (the QX-M1 and
    // the other models the posture windows confirm their writes on).
    if (locked(writesConfirmed_)) holdAnswer(v);
    notePoke(a, v);
    return;
  }
  // The boot entry is a five-byte exchange in which each byte must match the table and gets its
  // own reply before the next is read. The test against 0 keeps a zero byte from starting it.
  if (c == fw::kBootEntrySend[0] && c != 0) {
    reply(fw::kBootEntryReply[0]);
    for (int step = 1; step < 5; ++step) {
      if (rx() != fw::kBootEntrySend[step]) throw Abort{};
      reply(fw::kBootEntryReply[step]);
    }
    bootloader(opt_.BootPromptDelayMs);
    return;
  }
  switch (c) {
    case cmd::kRequest:  // a request for a held byte, else a stray one
      if (held >= 0) reply(static_cast<uint8_t>(held));
      return;
    case cmd::kInfo: {
      echo(c);
      expectRequest();
      ControllerInfo info;
      {
        std::lock_guard lock(mu_);
        // The record is copied once, so a SetInfo during the exchange cannot mix old and new bytes
        // in one answer.
        info = opt_.Info;
      }
      const auto b = info.bytes();
      reply(b[0]);
      for (int i = 1; i < 6; ++i) {
        if (rx() != b[i - 1]) throw Abort{};  // each byte sent back asks for the next
        reply(b[i]);
      }
      return;
    }
    case cmd::kStop:
    case cmd::kRun:
    case cmd::kReset:
    case cmd::kStep:
    case cmd::kDirectOn:
    case cmd::kDirectOff: {
      {
        std::lock_guard lock(mu_);
        // Only run, stop and reset decide whether the program runs: run sets the flag and the
        // other two clear it. Step and direct control leave it alone.
        if (c == cmd::kStop || c == cmd::kRun || c == cmd::kReset) running_ = c == cmd::kRun;
        if (c == cmd::kReset) {
          ++resets_;
          loadZeroSettings();
          restartProgram();
        }
        if (c == cmd::kStep) ++steps_;
        if (c == cmd::kDirectOn || c == cmd::kDirectOff) direct_ = c == cmd::kDirectOn;
      }
      // Called after the lock is released and before the echo, so its effect is in place when the
      // PC hears back.
      if (c == cmd::kStep) onStep();
      echo(c);
      return;
    }
    case cmd::kProgramRead: {
      echo(c);
      const uint16_t a = rxAddress(true);
      expectRequest();
      uint8_t v;
      {
        std::lock_guard lock(mu_);
        v = program_[a];
      }
      reply(v);
      return;
    }
    case cmd::kEepromRead: {
      echo(c);
      const uint16_t a = rxAddress(true);
      expectRequest();
      uint8_t v;
      {
        std::lock_guard lock(mu_);
        v = eeprom_[a];
      }
      reply(v);
      return;
    }
    case cmd::kEepromWrite: {
      echo(c);
      const uint8_t guard = rxEcho();
      const uint16_t a = rxAddress(true);
      const uint8_t v1 = rxEcho();
      const uint8_t v2 = rx();
      {
        std::lock_guard lock(mu_);
        // The cell changes only if the guard matches and both copies of the value agree. The echo
        // follows in either case, so it does not tell the PC whether the write took place.
        if (guard == fw::kEepromWriteGuard && v1 == v2) eeprom_[a] = v1;
      }
      echo(v2);
      return;
    }
    case cmd::kZeroWrite: {
      echo(c);
      const uint8_t guard = rxEcho();
      const uint16_t a = rxAddress(true);
      const uint8_t v = rx();
      {
        std::lock_guard lock(mu_);
        // Here the value comes once, so the guard alone decides whether the cell changes.
        if (guard == fw::kZeroWriteGuard) eeprom_[a] = v;
      }
      echo(v);
      return;
    }
    case cmd::kCaptureServo: {
      echo(c);
      const uint8_t n = rxEcho();
      expectRequest();
      reply(capturedPosition(servoBase + n, n));
      return;
    }
    case cmd::kServoWrite: {
      echo(c);
      const uint8_t n = rxEcho();
      const uint8_t v = rx();
      writeRam(servoBase + n, v);
      echo(v);
      return;
    }
    case cmd::kMotorOn:
    case cmd::kMotorOff: {
      echo(c);
      const uint8_t n = rx();
      // Eight motors share a RAM byte: motor 13 is bit 5 (0x20) of the second byte. The other bits
      // are kept.
      const uint32_t a = tables.MotorEnableBase[fam] + n / 8;
      const uint8_t bit = static_cast<uint8_t>(1u << (n & 7));
      const uint8_t r = readRam(a);
      writeRam(a, c == cmd::kMotorOn ? (r | bit) : (r & ~bit));
      echo(n);
      return;
    }
    case cmd::kOutputPort:
      twoArgumentCommand(c, [this](uint8_t v, uint8_t p) { outputs_[p] = v; });
      return;
    case cmd::kProgramWrite: programWrite(); return;
    case kArmOutput: armOutput(); return;
    case cmd::kBlocks128: echo(c); blockTransfer(128); return;
    case cmd::kBlocks256: echo(c); blockTransfer(256); return;
    default: break;
  }
  // The command code selects eight servos in a row: the first code plus 2 covers servos 16 to 23.
  // Each position needs its own request.
  if (c >= cmd::kCaptureGroup8First && c <= cmd::kCaptureGroup8Last) {
    echo(c);
    for (int i = 0; i < 8; ++i) {
      expectRequest();
      const int n = (c - cmd::kCaptureGroup8First) * 8 + i;
      reply(capturedPosition(servoBase + n, n));
    }
    return;
  }
  // The same exchange in groups of six: the first code plus 2 covers servos 12 to 17.
  if (c >= cmd::kCaptureGroup6First && c <= cmd::kCaptureGroup6Last) {
    echo(c);
    for (int i = 0; i < 6; ++i) {
      expectRequest();
      const int n = (c - cmd::kCaptureGroup6First) * 6 + i;
      reply(capturedPosition(servoBase + n, n));
    }
    return;
  }
  echo(c);  // anything else (the end marker 255 among them) is echoed and ignored
}

// Receives a program byte by byte, echoing each. Models 1 and 2 finish with a checksum, model 5
// has neither tag nor checksum, and the others must send the variant tag before the length, or the
// transfer is aborted.
void VirtualController::programWrite() {
  echo(cmd::kProgramWrite);
  const bool checksumVariant = opt_.ConType == 1 || opt_.ConType == 2;
  if (!checksumVariant && opt_.ConType != 5) {
    if (rxEcho() != cmd::kEchoVariantTag) throw Abort{};
  }
  const uint8_t lo = rxEcho();
  const uint8_t hi = rxEcho();
  const int n = lo | hi << 8;
  {
    std::lock_guard lock(mu_);
    programLength_ = n;
  }
  unsigned sum = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t b = rx();
    {
      std::lock_guard lock(mu_);
      program_[i] = b;
    }
    sum += b;
    if (i == n - 1) {
      std::lock_guard lock(mu_);
      restartProgram();  // before the last echo, which the PC waits for
    }
    echo(b);
  }
  if (!checksumVariant) return;
  rxEcho();  // the 0 that asks for the sum
  expectRequest();
  // The sum is cut to its low byte: bytes 200 and 100 add up to 300 and give 44.
  uint8_t s = static_cast<uint8_t>(sum & 0xFF);
  if (opt_.FaultKind == Fault::WrongSum) ++s;
  answer(QByteArray(1, static_cast<char>(s)));
}

// Receives a program in blocks of k bytes, each followed by a sum byte. The caller has already
// echoed the command at the old speed; from here the PC must send at 115200, starting with the
// length.
void VirtualController::blockTransfer(int k) {
  expectBaud_ = 115200;
  const uint8_t lo = rxEcho();
  const uint8_t hi = rxEcho();
  const int n = lo | hi << 8;
  {
    std::lock_guard lock(mu_);
    programLength_ = n;
  }
  const int64_t m = link::BlockCount(n, k);
  for (int64_t i = 1; i <= m; ++i) {
    if (rx() != cmd::kBlockRequest) throw Abort{};
    // For the handshake faults FaultAt is a block number counted from 1, not the number of a
    // received byte.
    if (opt_.FaultKind == Fault::BadHandshake && opt_.FaultAt == i) {
      tx(QByteArray(1, 'X'));
      throw Abort{};
    }
    if (opt_.FaultKind == Fault::EndHandshake && opt_.FaultAt == i) {
      tx(QByteArray(1, static_cast<char>(cmd::kBlockEnd)));
      // Leaves the loop rather than throwing, so the speed is still set back below.
      break;
    }
    answer(QByteArray(1, static_cast<char>(cmd::kBlockReady)));
    QByteArray block;
    // Reads k + 1 bytes, the data and its sum. This comes before the lock is taken, because rx
    // takes the same lock.
    for (int j = 0; j <= k; ++j) block.append(static_cast<char>(rx(false, true)));
    unsigned sum = 0;
    std::lock_guard lock(mu_);
    for (int j = 0; j < k; ++j) {
      sum += static_cast<uint8_t>(block[j]);
      // Blocks count from 1, so with k = 128 the second block starts at offset 128. Bytes beyond
      // the end of the program memory still count in the sum but are not stored.
      const int64_t at = (i - 1) * k + j;
      if (at < static_cast<int64_t>(program_.size())) program_[at] = static_cast<uint8_t>(block[j]);
    }
    // A wrong sum is only counted: the data is already stored and the PC gets no notice of it.
    if ((sum & 0xFF) != static_cast<uint8_t>(block[k])) ++blockSumErrors_;
    restartProgram();
  }
  expectBaud_ = 9600;
}

// Waits out the delay, sends the prompt, checks the PC's answer and then takes firmware pages
// until the end marker. It is reached from the boot entry command or from a power cycle, and a
// wrong answer aborts it before the stored firmware is cleared.
void VirtualController::bootloader(int delayMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(delayMs);
  // Sleeps in short steps so that Stop does not have to wait for a long delay.
  while (Clock::now() < until) {
    if (stop_) throw Closed{};
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  {
    std::lock_guard lock(mu_);
    pending_.clear();  // the bootloader starts with an empty input
  }
  tx(opt_.PromptNoise + QByteArray(1, static_cast<char>(fw::kBootPrompt)));
  QByteArray answerBytes;
  for (size_t i = 0; i < fw::kBootAnswer.size(); ++i) answerBytes.append(static_cast<char>(rx()));
  if (answerBytes != QByteArray(reinterpret_cast<const char*>(fw::kBootAnswer.data()), fw::kBootAnswer.size()))
    throw Abort{};
  answer(QByteArray(reinterpret_cast<const char*>(fw::kBootReply.data()), fw::kBootReply.size()));
  {
    std::lock_guard lock(mu_);
    firmware_.clear();
    firmwareComplete_ = false;
  }
  for (;;) {
    const uint8_t p = rx();
    const uint8_t z = rx(false, true);
    // Page number 255 followed by 0 is the end marker, and it gets no acknowledgement. Only here
    // does the firmware count as complete, so a transfer that breaks off leaves the flag false.
    if (p == 255 && z == 0) {
      std::lock_guard lock(mu_);
      firmwareComplete_ = true;
      return;
    }
    QByteArray body;
    for (int j = 0; j <= link::kFirmwarePageSize; ++j) body.append(static_cast<char>(rx(false, true)));
    unsigned sum = p;
    {
      std::lock_guard lock(mu_);
      // The image grows to hold the highest page seen. Pages that were skipped read as 0xFF.
      if (firmware_.size() < (p + 1) * link::kFirmwarePageSize)
        firmware_.resize((p + 1) * link::kFirmwarePageSize, '\xFF');
      for (int j = 0; j < link::kFirmwarePageSize; ++j) {
        uint8_t b = static_cast<uint8_t>(body[j]);
        // Bytes at even offsets arrive XORed with the page number: on page 3, 0x13 stands for
        // 0x10. The sum starts with the page number and runs over the decoded bytes.
        if (j % 2 == 0) b ^= p;
        sum += b;
        firmware_[p * link::kFirmwarePageSize + j] = static_cast<char>(b);
      }
      // A bad sum, or a second header byte other than 0, only raises the count. The page is kept
      // and acknowledged all the same.
      if ((sum & 0xFF) != static_cast<uint8_t>(body[link::kFirmwarePageSize]) || z != 0) ++firmwarePageErrors_;
    }
    answer(QByteArray(1, static_cast<char>(cmd::kPageAck)));
  }
}

// --- Accessors ------------------------------------------------------------------------------

QString VirtualController::TranscriptText() const {
  std::lock_guard lock(mu_);
  QStringList tokens;
  int baud = 9600;
  for (const Event& e : transcript_) {
    // A speed is written only where it changes between received bytes, starting from 9600. A
    // command at 9600 followed by a byte at 115200 can read ">81 <81 @115200 >10"; a garbled byte
    // has "?" in place of ">".
    if (e.dir == '>' && e.baud != baud) {
      baud = e.baud;
      tokens << QStringLiteral("@%1").arg(baud);
    }
    tokens << QStringLiteral("%1%2")
                  .arg(e.garbled ? QLatin1Char('?') : QLatin1Char(e.dir))
                  .arg(e.byte, 2, 16, QLatin1Char('0'))
                  .toUpper();
  }
  return tokens.join(QLatin1Char(' '));
}

std::vector<VirtualController::Event> VirtualController::Transcript() const { return locked(transcript_); }

void VirtualController::ClearTranscript() {
  std::lock_guard lock(mu_);
  transcript_.clear();
}

void VirtualController::SetTranscriptObserver(TranscriptObserver observer) {
  std::lock_guard lock(mu_);
  observer_ = observer ? std::make_shared<const TranscriptObserver>(std::move(observer)) : nullptr;
}

uint8_t VirtualController::Ram(uint16_t a) const {
  std::lock_guard lock(mu_);
  return ram_[a];
}
void VirtualController::SetRam(uint16_t a, uint8_t v) {
  std::lock_guard lock(mu_);
  ram_[a] = v;
}
uint8_t VirtualController::Eeprom(uint16_t a) const {
  std::lock_guard lock(mu_);
  return eeprom_[a];
}
void VirtualController::SetEeprom(uint16_t a, uint8_t v) {
  std::lock_guard lock(mu_);
  eeprom_[a] = v;
}
// Stops at the end of the program memory, so the result can be shorter than count.
QByteArray VirtualController::Program(int from, int count) const {
  std::lock_guard lock(mu_);
  QByteArray out;
  for (int i = from; i < from + count && i < static_cast<int>(program_.size()); ++i)
    out.append(static_cast<char>(program_[i]));
  return out;
}
// Fills the memory directly: bytes past its end are dropped, and the length of the last download
// stays as it was.
void VirtualController::SetProgram(int at, const QByteArray& bytes) {
  std::lock_guard lock(mu_);
  for (int i = 0; i < bytes.size() && at + i < static_cast<int>(program_.size()); ++i)
    program_[at + i] = static_cast<uint8_t>(bytes[i]);
}
int VirtualController::ProgramLength() const { return locked(programLength_); }
uint8_t VirtualController::OutputPort(uint8_t p) const {
  std::lock_guard lock(mu_);
  return outputs_[p];
}
bool VirtualController::Running() const { return locked(running_); }
int VirtualController::StepCount() const { return locked(steps_); }
int VirtualController::ResetCount() const { return locked(resets_); }
int VirtualController::BlockSumErrors() const { return locked(blockSumErrors_); }
bool VirtualController::DirectControl() const { return locked(direct_); }
QByteArray VirtualController::Firmware() const { return locked(firmware_); }
bool VirtualController::FirmwareComplete() const { return locked(firmwareComplete_); }
int VirtualController::FirmwarePageErrors() const { return locked(firmwarePageErrors_); }
// Only leaves the request; the thread takes it when it next waits for a command, so a dialogue in
// progress finishes or aborts first. A second call before that replaces the delay.
void VirtualController::PowerCycleToBootloader(int delayMs) { bootRequest_ = delayMs; }
// The position counts accepted bytes over the controller's life, or blocks for the handshake
// faults. Setting a fault does not restart the count.
void VirtualController::SetFault(Fault kind, int at) {
  std::lock_guard lock(mu_);
  opt_.FaultKind = kind;
  opt_.FaultAt = at;
}
void VirtualController::SetWritesConfirmed(bool on) {
  std::lock_guard lock(mu_);
  writesConfirmed_ = on;
}
void VirtualController::SetInfo(const ControllerInfo& info) {
  std::lock_guard lock(mu_);
  opt_.Info = info;
}

}  // namespace velbric::vc
