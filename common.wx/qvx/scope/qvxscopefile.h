#pragma once
// The XML form of oscilloscope recordings: "ScopeRoot" for the PC-side
// oscilloscope and "InternalScopeRoot" for the device-side one, each a child
// of a document's root element. Samples are the record's cells as 64-bit
// patterns in lower-case hexadecimal, each followed by ";"; decimal
// attributes are written in the C locale with 17 significant digits and read
// with "." or ",".
//
// The readers trust no size from the file: counts are checked against the
// limits of the oscilloscope being read (rows, eight channels) before
// anything is allocated, and a bad file gives false, never an overflow.

#include <wx/string.h>

#include <cstdint>
#include <vector>

#include "qvx/scope/qvxscopedata.h"
#include "qvx/files/qvxxmlparser.h"

namespace qvx {

// Largest recordings a file may hold.
constexpr uint32_t kScopeFileMaxRows = 393216;          // PC side
constexpr uint32_t kInternalScopeFileMaxRows = 2000;    // device side
// Channels a file may hold; the windows of this program use four.
constexpr uint32_t kScopeFileMaxChannels = 8;

bool HasScopeRoot(const XmlNode& parent);
bool HasInternalScopeRoot(const XmlNode& parent);
bool ReadScopeRoot(const XmlNode& parent, ScopeData& model);
bool ReadInternalScopeRoot(const XmlNode& parent, ScopeData& model);
// The samples are written from the model's store as the tree is written
// (WriteScopeRawData).
bool WriteScopeRoot(XmlNode& parent, const ScopeData& model);
bool WriteInternalScopeRoot(XmlNode& parent, const ScopeData& model);

// "RawData" below `parent` into the store, which is re-created from the
// file's sizes without acquisition ring; at most maxRows rows.
bool ReadScopeRawData(const XmlNode& parent, qv::ScopeRawData& raw, uint32_t maxRows = kScopeFileMaxRows);
// The samples' text is made from the record as the tree is written (or its
// value looked up): the store must stay as it is until then.
bool WriteScopeRawData(XmlNode& parent, const qv::ScopeRawData& raw);
bool ReadScopeChannelInfoList(const XmlNode& parent, std::vector<ScopeChannelInfo>& infos);
bool WriteScopeChannelInfoList(XmlNode& parent, const std::vector<ScopeChannelInfo>& infos);
bool ReadScopeChannelInfo(const XmlNode& node, ScopeChannelInfo& info);
bool WriteScopeChannelInfo(XmlNode& parent, const ScopeChannelInfo& info);

// Attribute readers: a missing attribute or a text that is not wholly such a
// number sets *error and gives the default (0 for the signed reader).
unsigned long ReadULongAttribute(const XmlNode& node, const wxString& name, bool* error, unsigned long defaultValue);
long ReadLongAttribute(const XmlNode& node, const wxString& name, bool* error);
double ReadDoubleAttribute(const XmlNode& node, const wxString& name, bool* error, double defaultValue);

}  // namespace qvx
