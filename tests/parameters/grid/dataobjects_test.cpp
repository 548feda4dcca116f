// The three drag and clipboard formats: their records byte for byte, short
// buffers, what a live drag source publishes, and a value record that one
// program instance puts on the clipboard and another reads.

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/txtstrm.h>
#include <wx/utils.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gridtestsupport.h"
#include "parameters/grid/parameterdataobjects.h"
#include "peer/rawvaluerecord.h"
#include "x11direct.h"

namespace {

using gridtest::Pump;
using gridtest::PumpUntil;

template <size_t N>
std::vector<unsigned char> Bytes(const FixedRecordDataObject<N>& object) {
  std::vector<unsigned char> out(object.GetDataSize(), 0xCC);
  EXPECT_TRUE(object.GetDataHere(out.data()));
  return out;
}

std::string Hex(const std::vector<unsigned char>& bytes) {
  std::string out;
  for (unsigned char b : bytes) out += wxString::Format(wxT("%02x"), b).ToStdString();
  return out;
}

// The record a value object should give: the double, then the unit's
// UTF-16LE code units (ASCII here) and zeros.
std::vector<unsigned char> ValueRecord(uint64_t bits, const std::string& asciiUnit) {
  std::vector<unsigned char> out(208, 0);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
  for (size_t i = 0; i < asciiUnit.size(); ++i) out[8 + 2 * i] = static_cast<unsigned char>(asciiUnit[i]);
  return out;
}

TEST(DragFormats, RecordsByteForByte) {
  EXPECT_EQ(wxDataFormat(dragformat::kColumn).GetId(), "application/vnd.qv-wxgrid-column");
  EXPECT_EQ(wxDataFormat(dragformat::kNativeId).GetId(), "application/vnd.spf-nativeid");
  EXPECT_EQ(wxDataFormat(dragformat::kValue).GetId(), "application/vnd.qv-double-value");

  EXPECT_EQ(Bytes(DataObjectSPFNativeID(0x20005)), (std::vector<unsigned char>{0x05, 0x00, 0x02, 0x00}));
  EXPECT_EQ(Bytes(DataObjectColumn(3, nullptr)), (std::vector<unsigned char>{0x03, 0, 0, 0}));
  EXPECT_EQ(Bytes(DataObjectColumn(-2, nullptr)), (std::vector<unsigned char>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(DataObjectColumn(-2, nullptr).GetColumn(), -2);
  EXPECT_EQ(Bytes(DataObjectColumn()), (std::vector<unsigned char>{0, 0, 0, 0}));

  const DataObjectValue hz(37.5, wxT("Hz"));
  EXPECT_EQ(hz.GetDataSize(), 208u);
  EXPECT_EQ(Hex(Bytes(hz)), Hex(ValueRecord(0x4042C00000000000ULL, "Hz")));
  EXPECT_EQ(hz.GetValue(), 37.5);
  EXPECT_EQ(hz.GetUnit(), "Hz");

  const DataObjectValue empty;
  EXPECT_EQ(Hex(Bytes(empty)), Hex(ValueRecord(0x7FF8000000000000ULL, "#noUnit#")));
  EXPECT_TRUE(std::isnan(empty.GetValue()));
  EXPECT_EQ(empty.GetUnit(), "#noUnit#");

  // A unit beyond the BMP takes two code units.
  const DataObjectValue wide(-1.0, wxString::FromUTF8("\xC2\xB5" "F\xF0\x9F\x94\x8B"));
  const std::vector<unsigned char> w = Bytes(wide);
  EXPECT_EQ(Hex(std::vector<unsigned char>(w.begin() + 8, w.begin() + 18)), "b50046003dd80bdd0000");
  EXPECT_EQ(wide.GetUnit(), wxString::FromUTF8("\xC2\xB5" "F\xF0\x9F\x94\x8B"));
}

TEST(DragFormats, ALongUnitIsCutAfter99CodeUnits) {
  const wxString unit(wxT('u'), 120);
  const DataObjectValue value(1.0, unit);
  const std::vector<unsigned char> bytes = Bytes(value);
  EXPECT_EQ(bytes[8 + 2 * 98], 'u');
  EXPECT_EQ(bytes[8 + 2 * 99], 0);
  EXPECT_EQ(bytes[8 + 2 * 99 + 1], 0);
  EXPECT_EQ(value.GetUnit(), wxString(wxT('u'), 99));
  EXPECT_TRUE(value.UnitMatches(unit)) << "the comparison takes the first 99 code units";
  EXPECT_TRUE(value.UnitMatches(wxString(wxT('u'), 99)));
  EXPECT_FALSE(value.UnitMatches(wxString(wxT('u'), 98)));
  EXPECT_EQ(DataObjectValue::GetDraggedUnit(), unit) << "published whole";

  // A character beyond the BMP whose two code units the cut would part is
  // left out whole.
  const wxString pair = wxString(wxT('u'), 98) + wxString::FromUTF8("\xF0\x9F\x94\x8B");
  const DataObjectValue cut(1.0, pair);
  EXPECT_EQ(cut.GetUnit(), wxString(wxT('u'), 98));
  EXPECT_TRUE(cut.UnitMatches(pair));
  EXPECT_TRUE(cut.UnitMatches(cut.GetUnit()));
}

TEST(DragFormats, SetDataRefusesShortBuffersAndReadsNoFurtherThanTheField) {
  DataObjectValue value(2.0, wxT("V"));
  const std::vector<unsigned char> before = Bytes(value);
  std::vector<unsigned char> other = ValueRecord(0x3FF0000000000000ULL, "A");
  EXPECT_FALSE(value.SetData(207, other.data()));
  EXPECT_FALSE(value.SetData(208, nullptr));
  EXPECT_EQ(Bytes(value), before);

  other.resize(300, 0x41);
  EXPECT_TRUE(value.SetData(other.size(), other.data())) << "a longer buffer: its first 208 bytes";
  EXPECT_EQ(value.GetValue(), 1.0);
  EXPECT_EQ(value.GetUnit(), "A");

  // A record from elsewhere without a terminator: all 100 code units, and
  // not one byte past the record.
  std::vector<unsigned char> unterminated(208, 0);
  for (size_t i = 8; i < 208; i += 2) unterminated[i] = 'x';
  EXPECT_TRUE(value.SetData(unterminated.size(), unterminated.data()));
  EXPECT_EQ(value.GetUnit(), wxString(wxT('x'), 100));

  DataObjectSPFNativeID id(7);
  const unsigned char three[3] = {1, 2, 3};
  EXPECT_FALSE(id.SetData(3, three));
  EXPECT_EQ(id.GetId(), 7u);
  DataObjectColumn column;
  EXPECT_FALSE(column.SetData(3, three));
  EXPECT_EQ(column.GetColumn(), 0);
}

TEST(DragFormats, LiveSourcesPublishUntilTheyAreDestroyed) {
  EXPECT_EQ(DataObjectSPFNativeID::GetDragged(), 0u);
  {
    const DataObjectSPFNativeID target;  // a drop target's object
    EXPECT_EQ(DataObjectSPFNativeID::GetDragged(), 0u);
    {
      const DataObjectSPFNativeID source(0x20005);
      EXPECT_EQ(DataObjectSPFNativeID::GetDragged(), 0x20005u);
    }
    EXPECT_EQ(DataObjectSPFNativeID::GetDragged(), 0u);
  }

  const int token = 0;
  EXPECT_EQ(DataObjectColumn::GetDraggedSource(), nullptr);
  {
    const DataObjectColumn source(4, &token);
    EXPECT_EQ(DataObjectColumn::GetDraggedSource(), &token);
    const DataObjectColumn target;
    EXPECT_EQ(DataObjectColumn::GetDraggedSource(), &token);
  }
  EXPECT_EQ(DataObjectColumn::GetDraggedSource(), nullptr);

  EXPECT_FALSE(DataObjectValue::IsDraggedUnitKnown());
  EXPECT_EQ(DataObjectValue::GetDraggedUnit(), "#noUnit#");
  {
    const DataObjectValue source(1.0, wxT("rpm"));
    EXPECT_TRUE(DataObjectValue::IsDraggedUnitKnown());
    EXPECT_EQ(DataObjectValue::GetDraggedUnit(), "rpm");
  }
  EXPECT_FALSE(DataObjectValue::IsDraggedUnitKnown());
}

// ---- Two program instances ------------------------------------------------------------

// A process object that records the peer's end instead of deleting itself
// there, as a toolkit process object without a handler does.
class PeerProcess : public wxProcess {
 public:
  void OnTerminate(int, int) override { ended = true; }
  bool ended = false;
};

// The peer program, started asynchronously; its output is read while this
// process keeps serving its own clipboard.
class Peer {
 public:
  explicit Peer(const char* mode) : process_(new PeerProcess) {
    process_->Redirect();
    pid_ = wxExecute(wxString::Format(wxT("%s %s"), QV_CLIPBOARD_PEER, mode), wxEXEC_ASYNC, process_);
  }
  ~Peer() {
    if (pid_ > 0 && !process_->ended) {
      process_->CloseOutput();  // the peer ends when its input closes
      PumpUntil([&] { return process_->ended; }, 10000);
    }
    if (pid_ > 0 && !process_->ended) {
      wxProcess::Kill(pid_, wxSIGKILL);
      PumpUntil([&] { return process_->ended; }, 5000);
    }
    // The process object is ours once the peer ended; one that never ends
    // is left to the toolkit rather than freed under it.
    if (pid_ <= 0 || process_->ended) {
      delete process_;
    } else {
      process_->Detach();
    }
  }
  bool Started() const { return pid_ > 0; }
  // The first line of the peer's output, waited for while events are
  // processed.
  std::string ReadLine() {
    std::string line;
    PumpUntil(
        [&] {
          wxInputStream* in = process_->GetInputStream();
          while (in && in->CanRead()) {
            const int c = in->GetC();
            if (in->LastRead() == 0) break;
            if (c == '\n') return true;
            line += static_cast<char>(c);
          }
          return false;
        },
        20000);
    return line;
  }

 private:
  PeerProcess* process_;
  long pid_ = 0;
};

TEST(DragFormatsAcrossProcesses, AValueRecordPutByOneInstanceReadsTheSameInTheOther) {
  const std::string expected = Hex(ValueRecord(0x4042C00000000000ULL, "Hz"));
  {
    // This instance puts, the peer reads (once the server knows the owner).
    // (The peers are gone by now, and the clipboard of a program that ended
    // has no owner: any owner is this program.)
    gridtest::X11Direct server;
    ASSERT_TRUE(server.IsOk());
    {
      wxClipboardLocker locker;
      ASSERT_FALSE(!locker);
      wxTheClipboard->SetData(new DataObjectValue(37.5, wxT("Hz")));
    }
    ASSERT_TRUE(PumpUntil([&] { return server.ClipboardOwner() != 0; }));
    Peer reader("get");
    ASSERT_TRUE(reader.Started());
    EXPECT_EQ(reader.ReadLine(), "208 " + expected);
    // This program gives the clipboard up before the other takes it: a
    // request made while the loss is still on its way reaches this
    // program's old data.
    {
      wxClipboardLocker locker;
      ASSERT_FALSE(!locker);
      wxTheClipboard->Clear();
    }
    ASSERT_TRUE(PumpUntil([&] { return server.ClipboardOwner() == 0; }));
  }
  {
    // The peer puts, this instance reads.
    Peer writer("put");
    ASSERT_TRUE(writer.Started());
    ASSERT_EQ(writer.ReadLine(), "ready");
    wxClipboardLocker locker;
    ASSERT_FALSE(!locker);
    ASSERT_TRUE(wxTheClipboard->IsSupported(wxDataFormat(dragformat::kValue)));
    peer::RawValueRecord raw;
    ASSERT_TRUE(wxTheClipboard->GetData(raw));
    EXPECT_EQ(raw.bytes.size(), 208u);
    EXPECT_EQ(Hex(raw.bytes), expected);
    DataObjectValue value;
    ASSERT_TRUE(wxTheClipboard->GetData(value));
    EXPECT_EQ(value.GetValue(), 37.5);
    EXPECT_EQ(value.GetUnit(), "Hz");
  }
}

}  // namespace
