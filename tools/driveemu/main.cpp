// driveemu: a drive of the main family behind a pseudo-terminal and/or a TCP
// port, speaking the framing of docs/spf-framing.md. Prints "pty <path>" and
// "tcp <address>:<port>" for the links it serves, then "ready"; runs until
// SIGINT or SIGTERM. The drive is the demonstration drive of its data file
// (docs/demo-drive.md; demodrive.tsv beside the program unless --data names
// another), or with --model=minimal a bare drive of a few tables. With
// --control it reads control lines of its motor identification on standard
// input and answers each on standard output (docs/demo-drive.md).

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "demodrivemodel.h"
#include "driveserver.h"
#include "minimalmodel.h"
#include "platform/files.h"
#include "selfcommissioningcontrol.h"

namespace {

// The drive's built-in login text. It is a secret of the drive: never print it.
constexpr char kDefaultLogin[] = "PLOMVA";

// Printed on standard output for --help and on standard error after a bad option. The defaults and
// limits named here are plain text, so a change in the parsing code has to be repeated here by
// hand.
const char kUsage[] =
    "usage: driveemu [options]\n"
    "  --model=demo|minimal     the demonstration drive (default) or a bare one\n"
    "  --data=FILE              data file of the demonstration drive\n"
    "                           (default: demodrive.tsv beside the program)\n"
    "  --pty                    serve a pseudo-terminal\n"
    "  --tcp=ADDRESS:PORT       serve TCP on an IPv4 address (port 0: any free port)\n"
    "  --baud=N                 line speed of the pseudo-terminal (default 38400)\n"
    "  --login=TEXT             login text of the drive (default: the drive's own)\n"
    "  --stats=FILE             at the end, write the bytes the pty received and sent\n"
    "  --write-log=FILE         append every table write as \"<table> <status> <hex payload>\"\n"
    "  --bus=A,B,...            bus addresses with a device (default: all)\n"
    "  --table=N:HEX            table N holds these bytes (instead of the model's)\n"
    "  --page=P:ADDRESS:HEX     page P holds these bytes from the hexadecimal address\n"
    "faults, each at request number N (counted from 1 over all links):\n"
    "  --scope-cycle-us=N       control cycle of the drive's own oscilloscope (default 1000)\n"
    "  --scope-dump=FILE        write each finished device-side recording to FILE\n"
    "  --fault-login-required=N answer 40 once and forget the login\n"
    "  --fault-drop-after=N     drop the link after answering\n"
    "  --fault-bad-crc=N        answer with a wrong CRC\n"
    "  --fault-late=N[:MS]      answer MS ms late (default 1000)\n"
    "  --fault-short=N          answer one payload byte short\n"
    "  --fault-oversized=N      answer with a length byte of 255\n"
    "  --fault-truncated=N      send half of the answer frame\n"
    "  --fault-noise=N:HEX      send the bytes HEX right before the answer\n"
    "  --tftp-dir=FOLDER        where the drive's TFTP server stores the images it receives\n"
    "  --fault-refuse-login     refuse every login\n"
    "  --fault-refuse-table=T   answer 39 to every write and table request of table T\n"
    "                           (repeatable)\n"
    "  --fault-record=T:I:S     answer S (1-255) to every table request for record I of\n"
    "                           table T (repeatable)\n"
    "faults of the boot loader, at flash record number N (page 128 writes, from 1):\n"
    "  --fault-flash-fail=N     answer 39 (not processed) and store nothing\n"
    "  --fault-flash-hang-after=N  answer nothing more after flash record N\n";

// The number must fill the whole text and not exceed max: with max 255, "255" passes, while "256"
// and "12x" fail. *value is written on success only, so a caller's default survives a failure.
bool ParseNumber(const std::string& text, unsigned long max, unsigned long* value, int base = 10) {
  if (text.empty()) {
    return false;
  }
  char* end = nullptr;
  // strtoul sets errno on overflow but does not clear it on success, so an old error would
  // otherwise make a good number fail.
  errno = 0;
  const unsigned long v = std::strtoul(text.c_str(), &end, base);
  // strtoul stops at the first character it cannot use, which *end shows. It also accepts a minus
  // sign and wraps the value round to a large positive one instead of failing, hence the test of
  // the first character.
  if (errno != 0 || *end != '\0' || v > max || text[0] == '-') {
    return false;
  }
  *value = v;
  return true;
}

// Two digits make one byte: "0A1F" gives 0x0A, 0x1F, and an odd length fails. Empty text succeeds
// with no bytes, so a caller that needs some must check for that. After a failure *bytes may hold
// the pairs read so far.
bool ParseHex(const std::string& text, std::vector<uint8_t>* bytes) {
  if (text.size() % 2 != 0) {
    return false;
  }
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned long b = 0;
    if (!ParseNumber(text.substr(i, 2), 0xFF, &b, 16)) {
      return false;
    }
    bytes->push_back(static_cast<uint8_t>(b));
  }
  return true;
}

// Counting starts at 1, so 0 is refused. The flash record numbers are read with this too.
bool ParseRequestNumber(const std::string& text, uint32_t* number) {
  unsigned long v = 0;
  if (!ParseNumber(text, 0xFFFFFFFFul, &v) || v == 0) {
    return false;
  }
  *number = static_cast<uint32_t>(v);
  return true;
}

// One option; false when it is unknown or its value is bad.
bool ParseOption(const std::string& arg, driveemu::ServerOptions& options, driveemu::MinimalModel& model,
                 std::string& login) {
  // The split is at the first '=', so a value may contain more of them: "--login=a=b" gives "a=b".
  // Without '=' the name is the whole argument, because substr accepts npos as a length.
  const size_t eq = arg.find('=');
  const std::string name = arg.substr(0, eq);
  const std::string value = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
  driveemu::Faults& f = options.faults;
  unsigned long n = 0;
  // The demonstration drive's self-commissioning options are tried first. kNotMine passes the
  // argument on to the tests below; another result is final, so a bad value is not tried again
  // under another name.
  if (auto* demo = dynamic_cast<driveemu::DemoDriveModel*>(&model)) {
    const driveemu::OptionResult own = driveemu::ParseSelfCommissioningOption(arg, *demo);
    if (own != driveemu::OptionResult::kNotMine) return own == driveemu::OptionResult::kOk;
  }
  if (name == "--pty") {
    options.pty = true;
    // A switch takes no value. The value is empty for both "--pty" and "--pty=", so the test is on
    // eq. The option is already set when this fails, which does no harm because main then exits.
    return eq == std::string::npos;
  }
  if (name == "--tcp") {
    // The last colon separates the port. The address is stored as given, without a check here.
    const size_t colon = value.rfind(':');
    if (colon == std::string::npos || !ParseNumber(value.substr(colon + 1), 65535, &n)) {
      return false;
    }
    options.tcp = true;
    options.tcpAddress = value.substr(0, colon);
    options.tcpPort = static_cast<uint16_t>(n);
    return true;
  }
  if (name == "--baud") {
    if (!ParseNumber(value, 4000000, &n) || n == 0) {
      return false;
    }
    options.baudRate = static_cast<int>(n);
    return true;
  }
  if (name == "--stats") {
    options.statsFile = value;
    return !value.empty();
  }
  if (name == "--write-log") {
    options.writeLog = value;
    return !value.empty();
  }
  if (name == "--login") {
    login = value;
    return value.size() <= 63;
  }
  if (name == "--bus") {
    std::set<uint8_t> addresses;
    size_t start = 0;
    // With <= instead of <, the loop runs once more when the text ends in a comma. For "1,2,"
    // start reaches 4, the size, the item is empty and ParseNumber refuses it. An empty list fails
    // in the same way. Duplicate addresses merge in the set.
    while (start <= value.size()) {
      const size_t comma = value.find(',', start);
      const std::string item = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (!ParseNumber(item, 255, &n)) {
        return false;
      }
      addresses.insert(static_cast<uint8_t>(n));
      if (comma == std::string::npos) {
        break;
      }
      start = comma + 1;
    }
    model.LimitBusAddresses(std::move(addresses));
    return true;
  }
  if (name == "--table") {
    const size_t colon = value.find(':');
    std::vector<uint8_t> bytes;
    // "7:" is valid and gives table 7 an empty content; more than 250 bytes are refused.
    if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), 65535, &n) ||
        !ParseHex(value.substr(colon + 1), &bytes) || bytes.size() > 250) {
      return false;
    }
    model.SetTable(static_cast<uint16_t>(n), std::move(bytes));
    return true;
  }
  if (name == "--page") {
    const size_t c1 = value.find(':');
    // A missing first colon carries over into c2, so the one test of c2 below covers both.
    // "5:1F0:0A0B" means page 5, address 0x1F0, bytes 0A 0B: the page is decimal, the address
    // hexadecimal.
    const size_t c2 = c1 == std::string::npos ? c1 : value.find(':', c1 + 1);
    unsigned long address = 0;
    std::vector<uint8_t> bytes;
    if (c2 == std::string::npos || !ParseNumber(value.substr(0, c1), 255, &n) ||
        !ParseNumber(value.substr(c1 + 1, c2 - c1 - 1), 0xFFFFFFFFul, &address, 16) ||
        !ParseHex(value.substr(c2 + 1), &bytes)) {
      return false;
    }
    model.AddPageArea(static_cast<uint8_t>(n), static_cast<uint32_t>(address), std::move(bytes));
    return true;
  }
  if (name == "--fault-late") {
    const size_t colon = value.find(':');
    // Without a colon substr takes the whole value and lateMs keeps its default. "3:250" delays
    // the answer to request 3 by 250 ms; the limit is ten minutes.
    if (!ParseRequestNumber(value.substr(0, colon), &f.lateAt)) {
      return false;
    }
    if (colon != std::string::npos) {
      if (!ParseNumber(value.substr(colon + 1), 600000, &n)) {
        return false;
      }
      f.lateMs = static_cast<uint32_t>(n);
    }
    return true;
  }
  if (name == "--fault-noise") {
    const size_t colon = value.find(':');
    // ParseHex accepts empty text, so the empty case is refused separately here.
    return colon != std::string::npos && ParseRequestNumber(value.substr(0, colon), &f.noiseAt) &&
           ParseHex(value.substr(colon + 1), &f.noise) && !f.noise.empty() && f.noise.size() <= 250;
  }
  if (name == "--tftp-dir") {
    model.SetTftpFolder(value);
    return !value.empty();
  }
  if (name == "--fault-refuse-table") {
    if (!ParseNumber(value, 65535, &n)) {
      return false;
    }
    // Appended rather than assigned, so that repeated options add up.
    f.refuseTables.push_back(static_cast<uint16_t>(n));
    return true;
  }
  if (name == "--fault-record") {
    const size_t c1 = value.find(':');
    const size_t c2 = c1 == std::string::npos ? c1 : value.find(':', c1 + 1);
    unsigned long index = 0;
    unsigned long status = 0;
    // Record index up to 1023 and status 1 to 255: "12:3:39" answers 39 for record 3 of table 12.
    if (c2 == std::string::npos || !ParseNumber(value.substr(0, c1), 65535, &n) ||
        !ParseNumber(value.substr(c1 + 1, c2 - c1 - 1), 1023, &index) ||
        !ParseNumber(value.substr(c2 + 1), 255, &status) || status == 0) {
      return false;
    }
    f.recordStatuses.push_back({static_cast<uint16_t>(n), static_cast<uint16_t>(index), static_cast<uint8_t>(status)});
    return true;
  }
  if (name == "--scope-cycle-us" || name == "--scope-dump") {
    auto* demo = dynamic_cast<driveemu::DemoDriveModel*>(&model);
    // The oscilloscope belongs to the demonstration drive, so with the minimal model both options
    // count as bad.
    if (demo == nullptr) return false;
    if (name == "--scope-dump") {
      demo->InternalScope().SetDumpPath(value);
      return !value.empty();
    }
    char* end = nullptr;
    errno = 0;
    n = std::strtoul(value.c_str(), &end, 10);
    // From 1 microsecond to one second. Zero is an error here, although SetCycleMicroseconds would
    // turn it into 1.
    if (value.empty() || *end != '\0' || errno != 0 || n < 1 || n > 1000000) return false;
    demo->InternalScope().SetCycleMicroseconds(static_cast<uint32_t>(n));
    return true;
  }
  if (name == "--fault-refuse-login") {
    f.refuseLogin = true;
    return eq == std::string::npos;
  }
  // Faults whose value is just one number. The rows point into the options of this call, so the
  // table must not become static: it would keep the pointers of the first call. A new fault of
  // this kind needs a row here and a line in kUsage.
  const struct {
    const char* name;
    uint32_t* target;
  } kAtFaults[] = {
      {"--fault-login-required", &f.loginRequiredAt}, {"--fault-drop-after", &f.dropAfter},
      {"--fault-bad-crc", &f.badCrcAt},               {"--fault-short", &f.shortAt},
      {"--fault-oversized", &f.oversizedAt},          {"--fault-truncated", &f.truncatedAt},
      {"--fault-flash-fail", &f.flashFailAt},         {"--fault-flash-hang-after", &f.flashHangAfter},
  };
  for (const auto& fault : kAtFaults) {
    if (name == fault.name) {
      return ParseRequestNumber(value, fault.target);
    }
  }
  return false;
}


// The option's value when `arg` is "--name=value".
bool OptionValue(const std::string& arg, const char* name, std::string* value) {
  // The '=' is part of the comparison, so "--database=x" is not taken for "--data". A bare
  // "--data" does not match either and goes on to ParseOption.
  const std::string prefix = std::string(name) + "=";
  if (arg.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  *value = arg.substr(prefix.size());
  return true;
}

// The control channel: one command per line on standard input, each
// answered by one line on standard output, until end of input or the stop.
void ServeControl(driveemu::Server& server, driveemu::DemoDriveModel* demo, const std::atomic<bool>& stop) {
  // Holds the start of a line whose end has not been read yet.
  std::string pending;
  while (!stop) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // The time limit lets the loop look at stop again when no input comes; main's join waits for
    // that, about 100 ms at most while idle.
    const int ready = ::poll(&p, 1, 100);
    if (ready < 0 && errno != EINTR) return;
    if (ready <= 0) continue;
    char chunk[256];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    // End of input ends this thread only; the drive serves on until a signal. A last line without
    // a newline gets no answer.
    if (n <= 0) return;
    pending.append(chunk, static_cast<size_t>(n));
    // One read can bring several lines or a part of one. Whole lines are answered in order and the
    // rest stays in pending.
    for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      // This answer stands when the model is not the demonstration drive; "requests" works with
      // either model.
      std::string answer = "error the drive has no motor identification";
      if (line == "requests") {
        answer = "ok " + std::to_string(server.RequestCount());
      } else if (demo != nullptr) {
        // The serving side uses the same model, so the command goes through the server instead of
        // touching the model directly. The lambda writes answer by reference, so it must have run
        // before WithModel returns.
        server.WithModel([&] { answer = driveemu::RunControlCommand(line, *demo); });
      }
      std::printf("%s\n", answer.c_str());
      // Standard output is buffered in blocks when it is a pipe; without the flush the other side
      // would wait for an answer still held here.
      std::fflush(stdout);
    }
  }
}

}  // namespace

// Exit status: 0 after --help or a stop by signal, 1 when the server does not start, 2 for a bad
// command line or a data file that does not load.
int main(int argc, char** argv) {
  driveemu::ServerOptions options;
  std::string login = kDefaultLogin;
  std::string modelName = "demo";
  std::string dataFile;
  bool control = false;
  std::vector<std::string> rest;
  // This first pass only picks out what decides the model. The remaining options are kept in
  // order, since ParseOption needs a finished model to apply them to.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(driveemu::kSelfCommissioningUsage, stdout);
      return 0;
    }
    if (arg == "--control") {
      control = true;
    } else if (!OptionValue(arg, "--model", &modelName) && !OptionValue(arg, "--data", &dataFile)) {
      rest.push_back(arg);
    }
  }

  // Options fill the model after its own content, so they override it.
  std::unique_ptr<driveemu::MinimalModel> model;
  if (modelName == "demo") {
    auto demo = std::make_unique<driveemu::DemoDriveModel>(std::string());
    if (dataFile.empty()) {
      dataFile = qv::platform::ProgramFolder() + "/demodrive.tsv";
    }
    std::string error;
    if (!demo->Load(dataFile, &error)) {
      std::fprintf(stderr, "driveemu: %s\n", error.c_str());
      return 2;
    }
    model = std::move(demo);
  } else if (modelName == "minimal" && dataFile.empty()) {
    model = std::make_unique<driveemu::MinimalModel>(std::string());
    model->AddDefaultContent();
  } else {
    std::fprintf(stderr, "driveemu: bad option --model or --data\n%s", kUsage);
    return 2;
  }
  for (const std::string& arg : rest) {
    if (!ParseOption(arg, options, *model, login)) {
      // Name the option only: its value may be the login text.
      const std::string name = arg.substr(0, arg.find('='));
      std::fprintf(stderr, "driveemu: bad option %s\n%s", name.c_str(), kUsage);
      return 2;
    }
  }
  if (!options.pty && !options.tcp) {
    std::fprintf(stderr, "driveemu: nothing to serve (--pty and/or --tcp)\n%s", kUsage);
    return 2;
  }
  // Set after the options, because --login may have replaced the default.
  model->SetLoginText(std::move(login));

  // Signals are taken by sigwait below; the serving threads inherit the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  // Must come before server.Start: a thread started earlier would have the signals unblocked, and
  // one of them could end the process there without the orderly stop at the end of main.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the peer has closed then fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  // Line pacing sleeps per byte (260 us at 38400 baud): the default 50 us
  // timer slack would show as line time.
  prctl(PR_SET_TIMERSLACK, 1UL);

  driveemu::Server server(*model, options);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "driveemu: %s\n", error.c_str());
    return 1;
  }
  if (options.pty) {
    std::printf("pty %s\n", server.PtyPath().c_str());
  }
  if (options.tcp) {
    // The port comes from the server, not from the options: with port 0 the system chooses it, and
    // the reader needs the real one.
    std::printf("tcp %s:%u\n", options.tcpAddress.c_str(), static_cast<unsigned>(server.TcpPort()));
  }
  std::printf("ready\n");
  // Flushed before the control thread starts, so that the links and "ready" come ahead of any
  // control answer.
  std::fflush(stdout);

  std::atomic<bool> stopControl{false};
  std::thread controlThread;
  if (control) {
    // Null for the minimal model, which ServeControl allows for.
    auto* demo = dynamic_cast<driveemu::DemoDriveModel*>(model.get());
    controlThread = std::thread([&server, demo, &stopControl] { ServeControl(server, demo, stopControl); });
  }

  int received = 0;
  sigwait(&signals, &received);
  // The order matters: the control thread uses the server, so it is told to stop and joined before
  // server.Stop. It also holds references to locals of main, and destroying a thread that is still
  // joinable would terminate the program.
  stopControl = true;
  if (controlThread.joinable()) controlThread.join();
  server.Stop();
  return 0;
}
