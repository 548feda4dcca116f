// The drive emulator as a client reaches it: its options (ParseOption, one
// an argument) and the server's request handling (Server::Handle behind the
// stream decoder of a TCP client) with the demonstration drive of the
// shipped data file, configured by options of the input.
//
// What must hold:
// - accepted options (up to the first refused one, where the program ends)
//   leave their settings inside the options' ranges (line
//   speed 1 to 4000000, a login of at most 63 characters, noise of 1 to 250
//   bytes, record statuses 1 to 255 for records up to 1023);
// - the server answers well-formed requests, without faults configured, with
//   well-formed frames only, in request order, each carrying its request's
//   code with the answer bit, its sequence number and bus address, at most
//   one transfer unit, and a page read exactly the bytes asked for; Offline
//   is never answered; nothing is left half sent.
//
// Input: [selector] then
//   bit 0 set: option arguments, one a line (bit 1: on the demonstration
//     drive, else on the bare drive);
//   bit 0 clear: option lines (settings of the drive and faults that shape no
//     timing and write no files), an empty line, then requests
//     [code][bus][table: 2][address: 4][argument][sequence][size] payload...
//     (bit 1: the bytes after the empty line go to the server as they are;
//     bit 2: no login first).
#define main driveemu_main
#include "../../tools/driveemu/main.cpp"
#undef main

#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../shippeddrive.h"
#include "spf/spfframe.h"

namespace {

constexpr const char* kFuzzLogin = fuzzsupport::kDemoLogin;
constexpr size_t kMaxRequests = 64;

using fuzzsupport::ShippedDrive;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void CheckSettings(const driveemu::ServerOptions& options, const std::string& login) {
  const driveemu::Faults& f = options.faults;
  if (options.baudRate < 1 || options.baudRate > 4000000 || login.size() > 63) std::abort();
  if (f.noiseAt != 0 && (f.noise.empty() || f.noise.size() > 250)) std::abort();
  for (const auto& record : f.recordStatuses) {
    if (record.status == 0 || record.index > 1023) std::abort();
  }
}

void RunOptions(const std::string& text, bool demo) {
  std::unique_ptr<driveemu::MinimalModel> model;
  if (demo) {
    model = std::make_unique<driveemu::DemoDriveModel>(ShippedDrive());
  } else {
    model = std::make_unique<driveemu::MinimalModel>(std::string());
    model->AddDefaultContent();
  }
  driveemu::ServerOptions options;
  std::string login = kFuzzLogin;
  // The program ends at the first option it refuses, whatever that option
  // had set already.
  for (const std::string& arg : Lines(text)) {
    if (!ParseOption(arg, options, *model, login)) return;
    CheckSettings(options, login);
  }
}

// Options the traffic may be configured with: none opens a file or a link,
// none delays an answer.
bool SafeForTraffic(const std::string& arg) {
  static const char* const kAllowed[] = {
      "--bus=", "--table=", "--page=", "--login=", "--fault-refuse-login", "--fault-refuse-table=",
      "--fault-record=", "--fault-login-required=", "--fault-drop-after=", "--fault-bad-crc=", "--fault-short=",
      "--fault-oversized=", "--fault-truncated=", "--fault-noise=", "--fault-flash-fail=",
      "--fault-flash-hang-after=", "--scope-cycle-us=", "--release", "--motor=", "--selfcom-"};
  for (const char* prefix : kAllowed) {
    if (arg.compare(0, std::strlen(prefix), prefix) == 0) return true;
  }
  return false;
}

bool ShapesAnswers(const driveemu::Faults& f) {
  return f.badCrcAt != 0 || f.shortAt != 0 || f.oversizedAt != 0 || f.truncatedAt != 0 || f.noiseAt != 0;
}

void RunTraffic(const std::string& text, bool raw, bool login) {
  const size_t split = text.find("\n\n");
  const std::string settings = split == std::string::npos ? std::string() : text.substr(0, split);
  const std::string traffic = split == std::string::npos ? text : text.substr(split + 2);

  driveemu::DemoDriveModel model(ShippedDrive());
  driveemu::ServerOptions options;
  std::string loginText = kFuzzLogin;
  for (const std::string& arg : Lines(settings)) {
    if (SafeForTraffic(arg) && !ParseOption(arg, options, model, loginText)) return;
  }
  options.faults.lateAt = 0;
  model.SetLoginText(loginText);

  std::vector<uint8_t> stream;
  std::vector<spfframe::Header> requests;
  const auto add = [&](const spfframe::Header& header, const uint8_t* payload, size_t size) {
    uint8_t frame[spfframe::kMaxFrameSize];
    const size_t n = spfframe::EncodeFrame(header, payload, size, frame);
    if (n == 0) std::abort();
    stream.insert(stream.end(), frame, frame + n);
    requests.push_back(header);
  };
  if (login) {
    spfframe::Header header;
    header.code = spfframe::kLogin;
    add(header, reinterpret_cast<const uint8_t*>(loginText.data()), std::min<size_t>(loginText.size(), 250));
  }
  if (raw) {
    stream.insert(stream.end(), traffic.begin(), traffic.end());
  } else {
    static const uint8_t kCodes[] = {spfframe::kOnline,       spfframe::kOffline,  spfframe::kLogin,
                                     spfframe::kReadTable,    spfframe::kWriteTable, spfframe::kTableRequest,
                                     spfframe::kReadPage,     spfframe::kWritePage};
    const auto* data = reinterpret_cast<const uint8_t*>(traffic.data());
    size_t pos = 0;
    while (requests.size() < kMaxRequests && pos + 12 <= traffic.size()) {
      spfframe::Header header;
      header.code = data[pos] < 0xF0 ? kCodes[data[pos] % 8] : static_cast<uint8_t>(data[pos] & 0x7F);
      header.busAddress = data[pos + 1];
      header.table = spfframe::GetU16(data + pos + 2);
      header.address = spfframe::GetU32(data + pos + 4);
      header.argument = data[pos + 8];
      header.sequence = data[pos + 9];
      const size_t wanted = spfframe::GetU16(data + pos + 10) % (spfframe::kMaxPayload + 1);
      pos += 12;
      const size_t size = std::min(wanted, traffic.size() - pos);
      add(header, data + pos, size);
      pos += size;
    }
  }

  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) std::abort();
  for (size_t sent = 0; sent < stream.size();) {
    const ssize_t n = ::write(pair[0], stream.data() + sent, stream.size() - sent);
    if (n <= 0) std::abort();
    sent += static_cast<size_t>(n);
  }
  ::shutdown(pair[0], SHUT_WR);
  {
    driveemu::Server server(model, options);
    server.ServeStream(pair[1]);
  }
  std::vector<uint8_t> answers;
  uint8_t chunk[4096];
  for (ssize_t n; (n = ::read(pair[0], chunk, sizeof chunk)) > 0;) answers.insert(answers.end(), chunk, chunk + n);
  ::close(pair[0]);

  if (raw || ShapesAnswers(options.faults)) {
    // Still every frame the decoder finds fits one transfer unit.
    spfframe::Decoder decoder;
    size_t offset = 0;
    for (int guard = 0; guard < 100000; ++guard) {
      size_t used = 0;
      const auto event = decoder.Feed(answers.data() + offset, answers.size() - offset, &used);
      offset += used;
      if (event == spfframe::Decoder::Event::kNone) break;
      if (decoder.payloadSize() > spfframe::kMaxPayload) std::abort();
    }
    return;
  }
  spfframe::Decoder decoder;
  size_t offset = 0;
  size_t next = 0;  // the request the next answer may belong to
  for (;;) {
    size_t used = 0;
    const auto event = decoder.Feed(answers.data() + offset, answers.size() - offset, &used);
    offset += used;
    if (event == spfframe::Decoder::Event::kNone) break;
    // An answer's payload (memory a page read gives) may hold bytes that
    // form a frame; the answer around them goes on.
    if (event == spfframe::Decoder::Event::kInnerFrame) continue;
    if (event != spfframe::Decoder::Event::kFrame) std::abort();
    const spfframe::Header& answer = decoder.header();
    while (next < requests.size() &&
           (requests[next].code == spfframe::kOffline || (requests[next].code | spfframe::kAnswerBit) != answer.code ||
            requests[next].sequence != answer.sequence || requests[next].busAddress != answer.busAddress)) {
      ++next;
    }
    if (next == requests.size() || decoder.payloadSize() > spfframe::kMaxPayload) std::abort();
    if (answer.code == (spfframe::kReadPage | spfframe::kAnswerBit) && answer.status == 0 &&
        decoder.payloadSize() != requests[next].argument) {
      std::abort();
    }
    ++next;
  }
  if (decoder.InFrame() || offset != answers.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    RunOptions(text, (data[0] & 2) != 0);
  } else {
    RunTraffic(text, (data[0] & 2) != 0, (data[0] & 4) == 0);
  }
  return 0;
}
