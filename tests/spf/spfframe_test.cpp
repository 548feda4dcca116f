#include "spf/spfframe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using spfframe::Decoder;
using Bytes = std::vector<uint8_t>;

Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 3) {
    out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

Bytes Encode(const spfframe::Header& h, const Bytes& payload) {
  Bytes out(spfframe::kMaxFrameSize);
  out.resize(spfframe::EncodeFrame(h, payload.data(), payload.size(), out.data()));
  return out;
}

// The worked examples of docs/spf-framing.md.
TEST(EncodeFrame, GivesTheDocumentedBytes) {
  spfframe::Header read;
  read.sequence = 1;
  read.code = spfframe::kReadTable;
  read.table = 7;
  EXPECT_EQ(Encode(read, {}), FromHex("a5 00 01 00 10 00 07 00 00 00 00 00 00 33 58"));

  spfframe::Header answer = read;
  answer.code = spfframe::kReadTable | spfframe::kAnswerBit;
  EXPECT_EQ(Encode(answer, {1, 2, 3}), FromHex("a5 03 01 00 90 00 07 00 00 00 00 00 00 01 02 03 9a 11"));

  spfframe::Header page;
  page.sequence = 42;
  page.busAddress = 2;
  page.code = spfframe::kReadPage;
  page.table = 1;
  page.address = 0x0100B000;
  page.argument = 32;
  EXPECT_EQ(Encode(page, {}), FromHex("a5 00 2a 02 20 00 01 00 00 b0 00 01 20 08 ff"));
}

TEST(EncodeFrame, RefusesPayloadAboveOneTransferUnit) {
  uint8_t out[spfframe::kMaxFrameSize + 16];
  const Bytes payload(251, 0);
  EXPECT_EQ(spfframe::EncodeFrame({}, payload.data(), payload.size(), out), 0u);
  EXPECT_EQ(spfframe::EncodeFrame({}, payload.data(), 250, out), spfframe::kMaxFrameSize);
}

// Feeds the stream in chunks of `chunk` bytes and lists the events.
std::vector<Decoder::Event> DecodeAll(const Bytes& stream, size_t chunk, Decoder& d, std::vector<Bytes>* payloads) {
  std::vector<Decoder::Event> events;
  for (size_t pos = 0; pos < stream.size(); pos += chunk) {
    const size_t n = std::min(chunk, stream.size() - pos);
    size_t offset = 0;
    while (offset < n) {
      size_t used = 0;
      const auto e = d.Feed(stream.data() + pos + offset, n - offset, &used);
      offset += used;
      if (e != Decoder::Event::kNone) {
        events.push_back(e);
        if (e == Decoder::Event::kFrame || e == Decoder::Event::kInnerFrame) {
          payloads->emplace_back(d.payload(), d.payload() + d.payloadSize());
        }
      }
    }
  }
  // What a fault left held is judged without more bytes.
  for (size_t used = 0;;) {
    const auto e = d.Feed(nullptr, 0, &used);
    if (e == Decoder::Event::kNone) break;
    events.push_back(e);
    if (e == Decoder::Event::kFrame) payloads->emplace_back(d.payload(), d.payload() + d.payloadSize());
  }
  return events;
}

TEST(Decoder, FindsFramesInAStreamWhateverItsChunking) {
  spfframe::Header h;
  h.code = spfframe::kWriteTable;
  h.table = 300;
  h.address = 0xDEADBEEF;
  Bytes stream = {0x00, 0x13, 0xFF};  // noise before the first frame
  const Bytes a = Encode(h, {0xA5, 0xA5, 0x01});
  h.sequence = 2;
  const Bytes b = Encode(h, Bytes(250, 0x5A));
  stream.insert(stream.end(), a.begin(), a.end());
  stream.insert(stream.end(), b.begin(), b.end());
  for (size_t chunk : {size_t{1}, size_t{7}, stream.size()}) {
    Decoder d;
    std::vector<Bytes> payloads;
    const auto events = DecodeAll(stream, chunk, d, &payloads);
    ASSERT_EQ(events.size(), 2u) << "chunk " << chunk;
    EXPECT_EQ(payloads[0], (Bytes{0xA5, 0xA5, 0x01}));
    EXPECT_EQ(payloads[1], Bytes(250, 0x5A));
    EXPECT_EQ(d.header().sequence, 2);
    EXPECT_EQ(d.header().table, 300);
    EXPECT_EQ(d.header().address, 0xDEADBEEFu);
    EXPECT_FALSE(d.InFrame());
  }
}

TEST(Decoder, ReportsBrokenFramesAndGoesOn) {
  spfframe::Header h;
  h.code = spfframe::kOnline;
  const Bytes good = Encode(h, {9});
  ASSERT_EQ(good.size(), spfframe::FrameSize(1));
  Bytes badCrc = good;
  badCrc.at(spfframe::FrameSize(1) - 1) ^= 0x01;
  Bytes flipped = good;
  flipped.at(spfframe::kHeaderSize) ^= 0x40;  // a payload bit: CRC no longer fits
  const Bytes tooLong = {spfframe::kStartByte, 251};

  const struct {
    const char* name;
    Bytes broken;
    Decoder::Event event;
  } cases[] = {
      {"wrong CRC", badCrc, Decoder::Event::kBadCrc},
      {"payload bit flipped", flipped, Decoder::Event::kBadCrc},
      {"length above 250", tooLong, Decoder::Event::kMalformed},
  };
  for (const auto& c : cases) {
    Bytes stream = c.broken;
    stream.insert(stream.end(), good.begin(), good.end());
    Decoder d;
    std::vector<Bytes> payloads;
    const auto events = DecodeAll(stream, stream.size(), d, &payloads);
    ASSERT_EQ(events.size(), 2u) << c.name;
    EXPECT_EQ(events[0], c.event) << c.name;
    EXPECT_EQ(events[1], Decoder::Event::kFrame) << c.name;
  }
}

// A false start byte costs only itself: the frame behind it is found, at
// once, in every chunking, also where the false start's length byte makes it
// claim more bytes than ever come.
TEST(Decoder, FindsTheFrameBehindAStrayStartByte) {
  spfframe::Header h;
  h.code = spfframe::kReadTable | spfframe::kAnswerBit;
  h.sequence = 9;
  const Bytes good = Encode(h, {1, 2, 3});
  using E = Decoder::Event;
  const struct {
    const char* name;
    Bytes noise;
    std::vector<E> events;
  } cases[] = {
      // The stray byte's length byte is the frame's start byte (165): the
      // frame shows inside the begun one.
      {"stray start byte", {0xA5}, {E::kInnerFrame}},
      {"two stray start bytes", {0xA5, 0xA5}, {E::kInnerFrame}},
      // A short claimed length: the false frame fails its CRC, and the bytes
      // after its start byte are searched again.
      {"stray start and length 0", {0xA5, 0x00}, {E::kBadCrc, E::kFrame}},
      {"stray start and length 251", {0xA5, 0xFB}, {E::kMalformed, E::kFrame}},
      {"noise around a start byte", {0x13, 0xA5, 0x02, 0x77}, {E::kBadCrc, E::kFrame}},
  };
  for (const auto& c : cases) {
    Bytes stream = c.noise;
    stream.insert(stream.end(), good.begin(), good.end());
    for (size_t chunk : {size_t{1}, size_t{5}, stream.size()}) {
      Decoder d;
      std::vector<Bytes> payloads;
      const auto events = DecodeAll(stream, chunk, d, &payloads);
      EXPECT_EQ(events, c.events) << c.name << ", chunk " << chunk;
      ASSERT_FALSE(payloads.empty()) << c.name << ", chunk " << chunk;
      EXPECT_EQ(payloads.back(), (Bytes{1, 2, 3})) << c.name;
      EXPECT_EQ(d.header().sequence, 9) << c.name;
      EXPECT_EQ(d.frameSize(), good.size()) << c.name;
    }
  }

  // Bytes that look like a frame inside a real frame's payload are reported
  // as inner frames; the real frame still completes after them.
  const Bytes inner = Encode(h, {7});
  spfframe::Header outer;
  outer.code = spfframe::kWritePage;
  const Bytes carrier = Encode(outer, inner);
  Decoder d;
  std::vector<Bytes> payloads;
  EXPECT_EQ(DecodeAll(carrier, 1, d, &payloads), (std::vector<E>{E::kInnerFrame, E::kFrame}));
  EXPECT_EQ(payloads.back(), inner);
  EXPECT_EQ(d.header().code, spfframe::kWritePage);

  // While a false start claims 165 bytes, the frame behind it is awaited by
  // its own length.
  Decoder waiting;
  size_t used = 0;
  const Bytes begun = {0xA5, 0xA5, 0x03, 0x09};
  waiting.Feed(begun.data(), begun.size(), &used);
  EXPECT_EQ(waiting.Missing(), good.size() - 3);
}

TEST(Decoder, HoldsAPartialFrameUntilReset) {
  spfframe::Header h;
  const Bytes frame = Encode(h, {1, 2, 3, 4});
  Decoder d;
  size_t used = 0;
  EXPECT_EQ(d.Feed(frame.data(), frame.size() - 1, &used), Decoder::Event::kNone);
  EXPECT_EQ(used, frame.size() - 1);
  EXPECT_TRUE(d.InFrame());
  d.Reset();
  EXPECT_FALSE(d.InFrame());
  // The last byte alone is no start byte: skipped.
  ASSERT_NE(frame.back(), spfframe::kStartByte);
  EXPECT_EQ(d.Feed(&frame.back(), 1, &used), Decoder::Event::kNone);
  EXPECT_FALSE(d.InFrame());
}

}  // namespace
