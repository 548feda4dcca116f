/*
 * Turns oscilloscope recordings into XML nodes and back. WriteRoot puts the settings, the channel
 * list and the raw data below one root node, and ReadRoot takes them back, raw data first, so that
 * the model is set up on the new record before settings are applied. Sample text is not built with
 * the tree but produced by a callback when it is needed. The attribute readers set an error flag
 * and never clear it, so one flag can cover a group of required attributes, while optional ones
 * need it reset before each read. A reader that gives false may leave its target partly filled.
 */
#include "qvx/scope/qvxscopefile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "qvx/scope/qvxscopenumbers.h"

namespace qvx {

namespace {

const wxString kScopeRoot = wxS("ScopeRoot");
const wxString kInternalScopeRoot = wxS("InternalScopeRoot");

// Digits only (the whole text), within the range of the result.
bool ParseUnsigned(const wxString& text, unsigned long long* value) {
  if (text.empty()) return false;
  unsigned long long v = 0;
  for (wxUniChar ch : text) {
    const wxChar c = ch;
    if (c < '0' || c > '9') return false;
    const unsigned digit = static_cast<unsigned>(c - '0');
    // Tested before multiplying, so v never wraps. Were the maximum 255, v = 25 would take the
    // digit 5 (250 / 10 = 25) but not 6 (249 / 10 = 24).
    if (v > (std::numeric_limits<unsigned long long>::max() - digit) / 10) return false;
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

// "%llx" of the cell and ";" at `out` (room for 17 units); the units written.
size_t PutHexCell(char16_t* out, uint64_t cell) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  // At least one digit, so that 0 becomes "0;".
  size_t n = 1;
  for (uint64_t rest = cell >> 4; rest != 0; rest >>= 4) ++n;
  // Filled from the right, lowest digit first: 0x1a3 has n = 3, gives "1a3;" and returns 4.
  for (size_t i = n; i > 0; --i, cell >>= 4) out[i - 1] = kDigits[cell & 0xF];
  out[n] = u';';
  return n + 1;
}

// Takes upper case too, although PutHexCell writes lower case. The -1 ends a run of digits in
// ParseCells.
int HexDigit(wchar_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Cells in one pass over the attribute text, straight into the record's rows.
bool ParseCells(const wxString& text, qv::ScopeRowBuffer& record, uint32_t rows, uint32_t channels) {
  const wchar_t* p = text.wc_str();
  const wchar_t* end = p + text.length();
  // The time stamp comes ahead of the channel values in each row.
  const uint32_t cellsPerRow = channels + 1;
  for (uint32_t r = 0; r < rows; ++r) {
    int64_t* row = record.RowAt(r);
    if (row == nullptr) return false;
    for (uint32_t k = 0; k < cellsPerRow; ++k) {
      while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
      // A "0x" prefix is accepted but not needed.
      if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
      uint64_t cell = 0;
      int digits = 0;
      for (int d; p < end && (d = HexDigit(*p)) >= 0; ++p) {
        // A 64-bit cell has at most 16 digits after leading zeros.
        if (cell >> 60 != 0) return false;
        cell = (cell << 4) | static_cast<uint64_t>(d);
        ++digits;
      }
      if (p >= end || *p != ';') return false;
      ++p;
      // The bits are stored as they are; a value column keeps the pattern of its double, with no
      // conversion that could round it.
      row[k] = static_cast<int64_t>(cell);
    }
  }
  // Blanks are skipped only ahead of a cell, so anything after the last ";" fails. A row count too
  // small for the text is noticed here, one too large at the missing ";".
  return p == end;
}

void AddDouble(XmlNode& node, const wxString& name, double value) { node.AddAttribute(name, FormatScopeDouble(value)); }

// Two digits per part: red 255, green 128 and blue 0 give "#FF8000". The alpha value is not kept.
wxString ColourText(const wxColour& colour) {
  return wxString::Format(wxS("#%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue());
}

// Writes the same attributes for both kinds of recording; the three device-side ones are added
// only for the internal root, and ReadRoot looks for them only there.
bool WriteRoot(XmlNode& parent, const ScopeData& model, const wxString& name, bool internal) {
  XmlNode root = parent.AddChild(name);
  root.AddAttribute(wxS("Comment"), model.GetComment());
  AddDouble(root, wxS("SampleInterval"), model.GetSampleInterval());
  AddDouble(root, wxS("Duration"), model.GetDuration());
  AddDouble(root, wxS("DurationTolerance"), model.GetDurationTolerance());
  AddDouble(root, wxS("TimePerDiv"), model.GetTimePerDiv());
  AddDouble(root, wxS("TimeOffset"), model.GetTimeOffset());
  if (internal) {
    // A 32-bit value above INT32_MAX goes out negative and comes back through the uint32_t cast in
    // ReadRoot: 4294967295 is written as -1 and read as 4294967295.
    root.AddAttribute(wxS("PreScaler"), wxString::Format(wxS("%d"), static_cast<int>(model.GetPreScaler())));
    root.AddAttribute(wxS("Trigger"), wxString::Format(wxS("%d"), static_cast<int>(model.GetTrigger())));
    AddDouble(root, wxS("Threshold"), model.GetThreshold());
  }
  std::vector<ScopeChannelInfo> infos;
  for (uint32_t c = 0; c < model.GetNoOfChannels(); ++c) infos.push_back(model.GetChannelInfo(c));
  WriteScopeChannelInfoList(root, infos);
  WriteScopeRawData(root, *model.GetRawData());
  return true;
}

// Needs the root node, the raw data and the channel list; a missing or unreadable settings
// attribute is passed over. Without the root node the model is left untouched.
bool ReadRoot(const XmlNode& parent, ScopeData& model, const wxString& name, bool internal) {
  const XmlNode root = parent.GetChildNode(name);
  if (root.IsEmpty()) return false;
  if (!ReadScopeRawData(root, *model.GetRawData(), internal ? kInternalScopeFileMaxRows : kScopeFileMaxRows)) {
    return false;
  }
  // Has to follow the raw data and come ahead of the settings, which are put on top of what it
  // sets up.
  model.Setup();
  if (const wxString* comment = root.GetAttribute(wxS("Comment"))) model.SetComment(*comment);
  // The readers only ever set the flag, so it is cleared before each optional attribute; otherwise
  // one missing attribute would discard all those after it.
  bool error = false;
  double value = ReadDoubleAttribute(root, wxS("SampleInterval"), &error, 0);
  if (!error) model.SetSampleInterval(value);

  std::vector<ScopeChannelInfo> infos;
  if (!ReadScopeChannelInfoList(root, infos)) return false;
  // The list and the record may differ in length: surplus infos are ignored, and channels without
  // an info keep what Setup gave them.
  for (uint32_t k = 0; k < infos.size() && k < model.GetNoOfChannels(); ++k) {
    model.SetPosition(k, infos[k].GetOffset());
    model.SetScale(k, infos[k].GetScaling());
    model.SetChannelInfo(k, infos[k]);
  }
  model.SetState(ScopeData::eScopePaused);
  error = false;
  value = ReadDoubleAttribute(root, wxS("Duration"), &error, 0);
  if (!error) model.SetDuration(value);
  error = false;
  value = ReadDoubleAttribute(root, wxS("DurationTolerance"), &error, 0);
  if (!error) model.SetDurationTolerance(value);
  error = false;
  value = ReadDoubleAttribute(root, wxS("TimePerDiv"), &error, 0);
  if (!error) {
    model.SetTimePerDiv(value);
  } else if (!internal) {
    // The views choose a time scale from the duration.
    model.SetAutoScale(true);
    model.SetTimePerDiv(0);
  }
  error = false;
  value = ReadDoubleAttribute(root, wxS("TimeOffset"), &error, 0);
  if (!error) model.SetTimeOffset(value);
  if (internal) {
    error = false;
    long number = ReadLongAttribute(root, wxS("PreScaler"), &error);
    if (!error) model.SetPreScaler(static_cast<uint32_t>(number));
    error = false;
    number = ReadLongAttribute(root, wxS("Trigger"), &error);
    if (!error) model.SetTrigger(static_cast<uint32_t>(number));
    error = false;
    value = ReadDoubleAttribute(root, wxS("Threshold"), &error, 0);
    if (!error) model.SetThreshold(value);
    model.Update();
    return true;
  }
  model.Update();
  // Switched off only after Update, so that an auto scale asked for above is still on during that
  // call.
  model.SetAutoScale(false);
  return true;
}

}  // namespace

unsigned long ReadULongAttribute(const XmlNode& node, const wxString& name, bool* error, unsigned long defaultValue) {
  const wxString* text = node.GetAttribute(name);
  unsigned long long v = 0;
  // The last test matters where unsigned long has 32 bits: 4294967296 parses but does not fit. A
  // sign is refused by ParseUnsigned.
  if (text == nullptr || !ParseUnsigned(*text, &v) || v > std::numeric_limits<unsigned long>::max()) {
    *error = true;
    return defaultValue;
  }
  return static_cast<unsigned long>(v);
}

long ReadLongAttribute(const XmlNode& node, const wxString& name, bool* error) {
  const wxString* text = node.GetAttribute(name);
  if (text == nullptr || text->empty()) {
    *error = true;
    return 0;
  }
  const bool negative = (*text)[0] == '-';
  const bool sign = negative || (*text)[0] == '+';
  unsigned long long v = 0;
  // The negative side reaches one further. With a 32-bit long, "-2147483648" is accepted and
  // "2147483648" is not.
  const unsigned long long limit =
      negative ? static_cast<unsigned long long>(std::numeric_limits<long>::max()) + 1 : std::numeric_limits<long>::max();
  // A lone sign leaves an empty text and a second sign is no digit, so both are errors.
  if (!ParseUnsigned(sign ? text->Mid(1) : *text, &v) || v > limit) {
    *error = true;
    return 0;
  }
  // Negated while still unsigned, since the smallest long has no positive counterpart to negate.
  return negative ? static_cast<long>(0 - v) : static_cast<long>(v);
}

double ReadDoubleAttribute(const XmlNode& node, const wxString& name, bool* error, double defaultValue) {
  const wxString* text = node.GetAttribute(name);
  double value = 0;
  if (text == nullptr || !ParseScopeDouble(*text, &value)) {
    *error = true;
    return defaultValue;
  }
  return value;
}

bool HasScopeRoot(const XmlNode& parent) { return parent.CountChildNodes(kScopeRoot) > 0; }

bool HasInternalScopeRoot(const XmlNode& parent) { return parent.CountChildNodes(kInternalScopeRoot) > 0; }

bool ReadScopeRoot(const XmlNode& parent, ScopeData& model) { return ReadRoot(parent, model, kScopeRoot, false); }

bool ReadInternalScopeRoot(const XmlNode& parent, ScopeData& model) {
  return ReadRoot(parent, model, kInternalScopeRoot, true);
}

bool WriteScopeRoot(XmlNode& parent, const ScopeData& model) { return WriteRoot(parent, model, kScopeRoot, false); }

bool WriteInternalScopeRoot(XmlNode& parent, const ScopeData& model) {
  return WriteRoot(parent, model, kInternalScopeRoot, true);
}

// Lays out the sizes and channel IDs ahead of the samples. On reading, the text has to hold
// exactly NoOfSamples rows of NoOfChannels + 1 cells.
bool WriteScopeRawData(XmlNode& parent, const qv::ScopeRawData& raw) {
  XmlNode rawData = parent.AddChild(wxS("RawData"));
  XmlNode info = rawData.AddChild(wxS("RawDataInfo"));
  info.AddAttribute(wxS("MaxNoOfSamples"), wxString::Format(wxS("%u"), raw.GetMaxNoOfSamples()));
  info.AddAttribute(wxS("NoOfSamples"), wxString::Format(wxS("%u"), raw.GetNoOfSamples()));
  info.AddAttribute(wxS("NoOfChannels"), wxString::Format(wxS("%u"), raw.GetNoOfChannels()));
  info.AddAttribute(wxS("InvalidID"), wxString::Format(wxS("%u"), raw.GetInvalidID()));
  XmlNode ids = info.AddChild(wxS("ChannelIDList"));
  for (uint32_t c = 0; c < raw.GetNoOfChannels(); ++c) {
    ids.AddChild(wxS("ChannelID")).AddAttribute(wxS("ID"), wxString::Format(wxS("%u"), raw.GetChannelID(c)));
  }
  // The cells go out as the file is written, a block of rows at a time: a
  // full PC-side recording's text would take 134 MB as a string.
  const qv::ScopeRowBuffer& record = raw.GetRecord();
  const size_t cellsPerRow = static_cast<size_t>(raw.GetNoOfChannels()) + 1;
  // The record belongs to raw and is captured by reference; cellsPerRow is a local that is gone
  // when the callback runs, so it is copied. The callback keeps no position between calls and
  // starts at the first row each time.
  rawData.AddChild(wxS("Samples")).AddAttribute(wxS("SampleItems"), [&record, cellsPerRow](const auto& put) {
    constexpr size_t kRowsPerPiece = 256;
    // 17 units are the longest cell, 16 digits and ";". With four channels a piece has room for
    // 256 x 5 x 17 = 21760 units.
    std::vector<char16_t> piece(kRowsPerPiece * cellsPerRow * 17);
    const uint32_t rows = record.GetRowsHeld();
    for (uint32_t r = 0; r < rows;) {
      size_t n = 0;
      // Advances the r of the outer loop, which therefore has no step of its own: 600 rows go out
      // as 256, 256 and 88.
      for (const uint32_t end = std::min<uint32_t>(rows, r + kRowsPerPiece); r < end; ++r) {
        // GetRow takes the absolute index, while r counts from the oldest row still held.
        const int64_t* row = record.GetRow(record.GetFirstIndex() + r);
        for (size_t k = 0; k < cellsPerRow; ++k) n += PutHexCell(piece.data() + n, static_cast<uint64_t>(row[k]));
      }
      put(piece.data(), n);
    }
  });
  return true;
}

bool ReadScopeRawData(const XmlNode& parent, qv::ScopeRawData& raw, uint32_t maxRows) {
  // Emptied first, so that a failure does not leave the previous recording looking like the one
  // read.
  raw.Clear();
  const XmlNode rawData = parent.GetChildNode(wxS("RawData"));
  const XmlNode info = rawData.GetChildNode(wxS("RawDataInfo"));
  if (info.IsEmpty()) return false;
  // Shared by the four reads below: one bad attribute is enough to refuse the whole block.
  bool error = false;
  const unsigned long maxSamples = ReadULongAttribute(info, wxS("MaxNoOfSamples"), &error, 0);
  const unsigned long samples = ReadULongAttribute(info, wxS("NoOfSamples"), &error, 0);
  const unsigned long channels = ReadULongAttribute(info, wxS("NoOfChannels"), &error, 0);
  const unsigned long invalidId = ReadULongAttribute(info, wxS("InvalidID"), &error, 0);
  // Sizes are checked before anything is allocated.
  if (error || maxSamples > maxRows || channels > kScopeFileMaxChannels || invalidId > UINT32_MAX ||
      samples > maxSamples) {
    return false;
  }
  // Sized for MaxNoOfSamples, not just for the samples present, so the record gets back its full
  // capacity.
  raw.Create(static_cast<uint32_t>(maxSamples), static_cast<uint32_t>(channels), false);
  raw.SetInvalidID(static_cast<uint32_t>(invalidId));

  const XmlNode ids = info.GetChildNode(wxS("ChannelIDList"));
  if (ids.IsEmpty()) return false;
  const int count = ids.CountChildNodes(wxS("ChannelID"));
  for (int k = 0; k < count; ++k) {
    const unsigned long id = ReadULongAttribute(ids.GetChildNode(wxS("ChannelID"), k), wxS("ID"), &error, 0);
    if (error || id > UINT32_MAX) return false;
    raw.SetChannelID(static_cast<uint32_t>(k), static_cast<uint32_t>(id));
  }

  const XmlNode samplesNode = rawData.GetChildNode(wxS("Samples"));
  if (samplesNode.IsEmpty()) return false;
  const wxString* items = samplesNode.GetAttribute(wxS("SampleItems"));
  if (items == nullptr) return false;
  qv::ScopeRowBuffer& record = raw.GetRecord();
  if (samples != 0 && !record.HasRows()) return false;  // the sizes could not be allocated
  if (!ParseCells(*items, record, static_cast<uint32_t>(samples), static_cast<uint32_t>(channels))) {
    // Rows ahead of the fault are already in the store, as ParseCells writes straight into it.
    raw.Clear();
    return false;
  }
  // The cells were written behind the record's back; only this makes the rows count. With no
  // samples the text has to be empty for the parse to get here.
  return record.SetCount(static_cast<uint32_t>(samples));
}

bool WriteScopeChannelInfo(XmlNode& parent, const ScopeChannelInfo& info) {
  XmlNode node = parent.AddChild(wxS("ChannelInfo"));
  node.AddAttribute(wxS("name"), info.GetName());
  node.AddAttribute(wxS("unit"), info.GetUnit());
  node.AddAttribute(wxS("perdiv"), info.GetPerDiv());
  node.AddAttribute(wxS("precision"), wxString::Format(wxS("%d"), info.GetPrecision()));
  node.AddAttribute(wxS("color"), ColourText(info.GetColour()));
  AddDouble(node, wxS("scaling"), info.GetScaling());
  AddDouble(node, wxS("offset"), info.GetOffset());
  return true;
}

// The list node is written even for no channels, because the reader takes a missing list as a
// failure.
bool WriteScopeChannelInfoList(XmlNode& parent, const std::vector<ScopeChannelInfo>& infos) {
  XmlNode list = parent.AddChild(wxS("ChannelInfoList"));
  for (const ScopeChannelInfo& info : infos) WriteScopeChannelInfo(list, info);
  return true;
}

// Name, unit, perdiv, colour and precision are required. The info is assigned only once these are
// all good, so a failure leaves it as it was.
bool ReadScopeChannelInfo(const XmlNode& node, ScopeChannelInfo& info) {
  const wxString* name = node.GetAttribute(wxS("name"));
  const wxString* unit = node.GetAttribute(wxS("unit"));
  const wxString* perDiv = node.GetAttribute(wxS("perdiv"));
  const wxString* colourText = node.GetAttribute(wxS("color"));
  if (name == nullptr || unit == nullptr || perDiv == nullptr || colourText == nullptr) return false;
  wxColour colour;
  if (!colour.Set(*colourText)) return false;
  bool error = false;
  const long precision = ReadLongAttribute(node, wxS("precision"), &error);
  // Where long has 64 bits, a number too large for the int below would otherwise be cut.
  if (error || precision < INT32_MIN || precision > INT32_MAX) return false;
  // Receives the flags of the two optional attributes and is not looked at: without them scaling
  // is 1 and offset 0.
  bool ignored = false;
  const double scaling = ReadDoubleAttribute(node, wxS("scaling"), &ignored, 1.0);
  const double offset = ReadDoubleAttribute(node, wxS("offset"), &ignored, 0.0);
  info = ScopeChannelInfo(*name, *unit, static_cast<int>(precision), colour, scaling, offset);
  info.SetPerDiv(*perDiv);
  return true;
}

// Appends to infos without clearing it. An empty list is a success; at a bad entry the ones before
// it stay in the vector.
bool ReadScopeChannelInfoList(const XmlNode& parent, std::vector<ScopeChannelInfo>& infos) {
  const XmlNode list = parent.GetChildNode(wxS("ChannelInfoList"));
  if (list.IsEmpty()) return false;
  const int count = list.CountChildNodes(wxS("ChannelInfo"));
  for (int k = 0; k < count; ++k) {
    ScopeChannelInfo info;
    if (!ReadScopeChannelInfo(list.GetChildNode(wxS("ChannelInfo"), k), info)) return false;
    infos.push_back(info);
  }
  return true;
}

}  // namespace qvx
