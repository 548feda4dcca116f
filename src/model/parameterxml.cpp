/*
 * Turns a parameter vector into its "parameterlist" XML and back, either through a node tree or
 * directly as text. The base writer and reader own the walk: they call their virtual steps in a
 * fixed order, and the subclasses supply what a step does for nodes or for text. A failing step
 * ends the walk and comes back as false; the walk itself undoes nothing it has already written or
 * read.
 */
#include "model/parameterxml.h"

#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "qv/numbers/numbertext.h"
#include "qvx/values/qvxpropertymap.h"

namespace qvx {

namespace {

// The text readers below spell the element and attribute names again as char16_t literals, so a
// rename must be made there too.
const wxString kListElement = wxS("parameterlist");
const wxString kParameterElement = wxS("parameter");
const wxString kIdAttribute = wxS("id");
const wxString kTypeAttribute = wxS("type");
const wxString kValueAttribute = wxS("value");

// The attribute's text; empty when the element lacks it.
wxString AttributeText(const XmlNode& element, const wxString& name) {
  const wxString* text = element.GetAttribute(name);
  return text ? *text : wxString();
}

}  // namespace

// Eight digits is the width with leading zeros: 0xD005D becomes "#000d005d".
wxString FormatParameterIdText(uint32_t id) {
  return wxString::Format(wxS("#%08x"), static_cast<unsigned>(id));
}

// The first character that is no hex digit ends the number without an error: "#1f;2" gives 0x1F.
// Without the "#", *id stays unchanged.
bool ParseParameterIdText(const wxString& text, uint32_t* id) {
  auto it = text.begin();
  if (it == text.end() || *it != L'#') return false;
  // 64 bits wide, so that the largest kept value, 0x100000000, can be multiplied by 16 and take
  // another digit before it is capped again.
  uint64_t value = 0;
  for (++it; it != text.end(); ++it) {
    const uint8_t digit = qv::HexDigitValue(*it, 0xFF);
    if (digit == 0xFF) break;
    value = value * 16 + digit;
    // Beyond 32 bits the id saturates; more digits change nothing.
    if (value > 0xFFFFFFFFu) value = 0x100000000u;
  }
  *id = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
  return true;
}

// --- Walking -----------------------------------------------------------------------

bool ParameterObjectVectorWriter::Write(const ParameterObjectVector& vector,
                                        const ParameterIdList* ids) {
  const qv::CLocaleGuard numbersInC(qv::CLocaleGuard::kNumberCategory);
  if (!BeginVector()) return false;
  bool ok = true;
  for (size_t i = 0; i < vector.GetObjectCount(); ++i) {
    const ParameterObject* object = vector.GetObjectAt(i);
    if (ids && !ids->Contains(object->GetId())) continue;
    ParameterObjectWriter* writer = CreateObjectWriter();
    const bool written = WriteObject(object, writer);
    // Released before the result is looked at, so the writer of a failed object is handed back
    // too.
    ReleaseObjectWriter(writer);
    if (!written) {
      ok = false;
      break;
    }
  }
  const bool ended = EndVector();
  return ok && ended;
}

bool ParameterObjectVectorWriter::BeginVector() { return true; }

ParameterObjectWriter* ParameterObjectVectorWriter::CreateObjectWriter() { return nullptr; }

// The id goes first because the text writer puts it into the start tag as an attribute, before any
// property content. Once Begin has succeeded, End runs even after a failed step, so the element
// gets closed.
bool ParameterObjectVectorWriter::WriteObject(const ParameterObject* object,
                                              ParameterObjectWriter* writer) {
  if (!object || !writer || !writer->Begin()) return false;
  bool ok = writer->WriteId(FormatParameterIdText(object->GetId()));
  if (ok) ok = writer->WriteProperties(object->GetProperties());
  const bool ended = writer->End();
  return ok && ended;
}

bool ParameterObjectVectorWriter::ReleaseObjectWriter(ParameterObjectWriter*) { return true; }

bool ParameterObjectVectorWriter::EndVector() { return true; }

bool ParameterObjectVectorReader::Read(ParameterObjectVector& vector) {
  const qv::CLocaleGuard numbersInC(qv::CLocaleGuard::kNumberCategory);
  if (!BeginVector()) return false;
  bool ok = true;
  // A null reader means the end of the list or broken text; EndVector below tells the two apart
  // for the text reader.
  while (ParameterObjectReader* reader = NextObjectReader()) {
    if (!reader->Begin()) {
      AfterObject(reader);
      ok = false;
      break;
    }
    wxString idText;
    uint32_t id = 0;
    if (!reader->ReadId(idText) || !ParseParameterIdText(idText, &id)) {
      ok = false;
      break;
    }
    // Created before any property is read, so a parameter without properties still becomes an
    // object.
    vector.CreateObject(id, nullptr);
    wxString typeName;
    bool stepsOk = reader->ReadType(typeName);
    // Without a type the value attribute is not even read. With type="double" value="1.5" the pair
    // becomes one typed value under kValue, set before the property map is read.
    if (stepsOk && !typeName.empty()) {
      wxString valueText;
      stepsOk = reader->ReadValue(valueText);
      if (stepsOk) {
        const qv::TypedValue value(typeName.ToStdWstring(), valueText.ToStdWstring());
        vector.SetProperty(id, pkey::kValue, value, kSetAssign, nullptr);
      }
    }
    if (stepsOk) stepsOk = reader->ReadProperties(vector.GetPropertyMap(id));
    // Both calls run even when a step failed, and are separate statements so that one false result
    // does not skip the other.
    const bool ended = reader->End();
    const bool after = AfterObject(reader);
    if (!stepsOk || !ended || !after) {
      ok = false;
      break;
    }
  }
  const bool ended = EndVector();
  return ok && ended;
}

bool ParameterObjectVectorReader::BeginVector() { return true; }

ParameterObjectReader* ParameterObjectVectorReader::NextObjectReader() { return nullptr; }

bool ParameterObjectVectorReader::AfterObject(ParameterObjectReader*) { return true; }

bool ParameterObjectVectorReader::EndVector() { return true; }

// --- XML ---------------------------------------------------------------------------------

ParameterObjectXMLWriter::ParameterObjectXMLWriter(XmlNode listElement)
    : element_(listElement.AddChild(kParameterElement)) {}

bool ParameterObjectXMLWriter::WriteId(const wxString& idText) {
  element_.AddAttribute(kIdAttribute, idText);
  return true;
}

bool ParameterObjectXMLWriter::WriteProperties(const PropertyMap& properties) {
  return WritePropertyMap(element_, properties);
}

ParameterObjectVectorXMLWriter::ParameterObjectVectorXMLWriter(XmlNode parent)
    : list_(parent.AddChild(kListElement)) {}

// The constructor appends a new element at each call. The writer belongs to the caller until
// ReleaseObjectWriter deletes it.
ParameterObjectWriter* ParameterObjectVectorXMLWriter::CreateObjectWriter() {
  return new ParameterObjectXMLWriter(list_);
}

bool ParameterObjectVectorXMLWriter::ReleaseObjectWriter(ParameterObjectWriter* writer) {
  delete writer;
  return true;
}

bool ParameterObjectTextWriter::Begin() {
  out_.Begin(kParameterElement);
  return true;
}

bool ParameterObjectTextWriter::WriteId(const wxString& idText) {
  out_.Attribute(kIdAttribute, idText);
  return true;
}

bool ParameterObjectTextWriter::WriteProperties(const PropertyMap& properties) {
  return WritePropertyMap(out_, properties);
}

bool ParameterObjectTextWriter::End() {
  out_.End();
  return true;
}

bool ParameterObjectVectorTextWriter::BeginVector() {
  out_.Begin(kListElement);
  return true;
}

bool ParameterObjectVectorTextWriter::EndVector() {
  out_.End();
  return true;
}

bool ParameterObjectXMLReader::ReadId(wxString& idText) {
  idText = AttributeText(element_, kIdAttribute);
  return true;
}

bool ParameterObjectXMLReader::ReadValue(wxString& valueText) {
  valueText = AttributeText(element_, kValueAttribute);
  return true;
}

bool ParameterObjectXMLReader::ReadType(wxString& typeName) {
  typeName = AttributeText(element_, kTypeAttribute);
  return true;
}

bool ParameterObjectXMLReader::ReadProperties(PropertyMap& properties) {
  ReadPropertyMap(element_, properties);
  return true;
}

// Attributes belong to the start tag just read, so id, type and value must be asked for before
// ReadProperties moves on to the next tag.
bool ParameterObjectTextReader::ReadId(wxString& idText) {
  const std::wstring* text = in_.GetAttribute(u"id");
  idText = text ? wxString(*text) : wxString();
  return true;
}

bool ParameterObjectTextReader::ReadValue(wxString& valueText) {
  const std::wstring* text = in_.GetAttribute(u"value");
  valueText = text ? wxString(*text) : wxString();
  return true;
}

bool ParameterObjectTextReader::ReadType(wxString& typeName) {
  const std::wstring* text = in_.GetAttribute(u"type");
  typeName = text ? wxString(*text) : wxString();
  return true;
}

bool ParameterObjectTextReader::ReadProperties(PropertyMap& properties) {
  if (empty_) return true;
  // At most one "property-map", then the end tag.
  bool emptyMap = false;
  // An empty "<property-map/>" has no content to read. Whatever came before, the next tag must
  // then close the parameter; a second map fails the reader.
  if (in_.StartTag(u"property-map", &emptyMap) && !emptyMap) ReadPropertyMap(in_, properties);
  if (!in_.Failed() && !in_.EndTag(u"parameter")) in_.Fail();
  return !in_.Failed();
}

// Hands out the same reader object for each element, so its state holds only until the next call.
// A tag other than "parameter" marks the input as failed, which makes EndVector return false.
ParameterObjectReader* ParameterObjectVectorTextReader::NextObjectReader() {
  if (in_.Failed() || in_.AtEndTag()) return nullptr;
  bool empty = false;
  if (!in_.StartTag(u"parameter", &empty)) {
    in_.Fail();
    return nullptr;
  }
  object_.Start(empty);
  return &object_;
}

const wxString& ParameterListStream::GetElementName() const { return kListElement; }

// The vector reader stops in front of the list's end tag, so that tag is consumed here. *at moves
// past it only on success.
bool ParameterListStream::Read(const char16_t* text, size_t size, size_t* at) {
  XmlMarkupReader in(text, size, *at);
  ParameterObjectVectorTextReader reader(in);
  if (!reader.Read(vector_) || !in.EndTag(u"parameterlist")) return false;
  *at = in.Position();
  return true;
}

void ParameterListStream::Forget() { vector_.Clear(); }

ParameterObjectVectorXMLReader::ParameterObjectVectorXMLReader(const XmlNode& parent)
    : list_(parent.GetChildNode(kListElement)) {}

bool ParameterObjectVectorXMLReader::BeginVector() {
  position_ = 0;
  return !list_.IsEmpty();
}

ParameterObjectReader* ParameterObjectVectorXMLReader::NextObjectReader() {
  const XmlNode element = list_.GetChildNode(kParameterElement, &position_);
  if (element.IsEmpty()) return nullptr;
  reader_.SetElement(element);
  return &reader_;
}

// The constructor appends the list element before the walk, so a false result still leaves it in
// the parent with whatever was written.
bool WriteParameterVectorXml(XmlNode& parent, const ParameterObjectVector& vector,
                             const ParameterIdList* ids) {
  ParameterObjectVectorXMLWriter writer(parent);
  return writer.Write(vector, ids);
}

void WriteParameterVectorText(XmlNode& parent, const ParameterObjectVector& vector, const ParameterIdList* ids) {
  parent.AddWriter([&vector, ids](XmlTextWriter& out) {
    ParameterObjectVectorTextWriter writer(out);
    return writer.Write(vector, ids);
  });
}

// Without a "parameterlist" the result is false and the vector is untouched, since BeginVector
// refuses before the first object.
bool ReadParameterVectorXml(const XmlNode& parent, ParameterObjectVector& vector) {
  ParameterObjectVectorXMLReader reader(parent);
  return reader.Read(vector);
}

}  // namespace qvx
