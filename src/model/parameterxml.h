#pragma once
// The XML form of a parameter vector, as device, motor and parameter-update
// files and the XML export store it:
//
//   <parameterlist>
//     <parameter id="#000d005d" [type="double" value="1.5"]>
//       <property-map><property key="..." type="..." value="..."/>...</property-map>
//     </parameter>
//   </parameterlist>
//
// A vector writer walks the objects in vector order and hands each to an
// object writer; a vector reader pulls object readers and fills a vector.
// The base classes keep the walk, the id filter, the id text and the error
// rules; the XML classes only move elements and attributes. Numbers are
// written and read with "." whatever the thread's locale. "type" and
// "value" are read, never written.

#include <wx/string.h>

#include "model/parameteridlist.h"
#include "qvx/files/qvxxmlparser.h"

namespace qvx {

class ParameterObject;
class ParameterObjectVector;
class PropertyMap;

class ParameterObjectWriter {
 public:
  virtual ~ParameterObjectWriter() = default;
  virtual bool Begin() = 0;
  virtual bool WriteId(const wxString& idText) = 0;
  virtual bool WriteProperties(const PropertyMap& properties) = 0;
  virtual bool End() = 0;
};

class ParameterObjectVectorWriter {
 public:
  virtual ~ParameterObjectVectorWriter() = default;
  // Writes the objects whose id is in the list (every object for a null
  // list) in vector order; stops at the first object that fails. True when
  // every written object and EndVector succeeded.
  virtual bool Write(const ParameterObjectVector& vector, const ParameterIdList* ids);
  virtual bool BeginVector();
  // None in the base.
  virtual ParameterObjectWriter* CreateObjectWriter();
  // The id as "#%08lx", then the properties when that succeeded; End in
  // either case. False for a missing object or writer or a failed Begin.
  virtual bool WriteObject(const ParameterObject* object, ParameterObjectWriter* writer);
  virtual bool ReleaseObjectWriter(ParameterObjectWriter* writer);
  virtual bool EndVector();
};

class ParameterObjectReader {
 public:
  virtual ~ParameterObjectReader() = default;
  virtual bool Begin() = 0;
  // The texts are empty when the element lacks them.
  virtual bool ReadId(wxString& idText) = 0;
  virtual bool ReadValue(wxString& valueText) = 0;
  virtual bool ReadType(wxString& typeName) = 0;
  virtual bool ReadProperties(PropertyMap& properties) = 0;
  virtual bool End() = 0;
};

class ParameterObjectVectorReader {
 public:
  virtual ~ParameterObjectVectorReader() = default;
  // Fills the vector object by object through its CreateObject (an object
  // already present is filled further); stops with false at the first
  // element without "#" id or failing step. What was read stays.
  virtual bool Read(ParameterObjectVector& vector);
  virtual bool BeginVector();
  // None in the base; none after the last object.
  virtual ParameterObjectReader* NextObjectReader();
  virtual bool AfterObject(ParameterObjectReader* reader);
  virtual bool EndVector();
};

// The "parameter" element of one object.
class ParameterObjectXMLWriter : public ParameterObjectWriter {
 public:
  // Appends a "parameter" element to the list element.
  explicit ParameterObjectXMLWriter(XmlNode listElement);
  bool Begin() override { return true; }
  bool WriteId(const wxString& idText) override;
  bool WriteProperties(const PropertyMap& properties) override;
  bool End() override { return true; }

 private:
  XmlNode element_;
};

class ParameterObjectVectorXMLWriter : public ParameterObjectVectorWriter {
 public:
  // Appends the "parameterlist" element to the parent at once.
  explicit ParameterObjectVectorXMLWriter(XmlNode parent);
  ParameterObjectWriter* CreateObjectWriter() override;
  bool ReleaseObjectWriter(ParameterObjectWriter* writer) override;
  const XmlNode& GetListElement() const { return list_; }

 private:
  XmlNode list_;
};

// The same "parameter" elements written as text at once (for files that
// are only saved): no element is built.
class ParameterObjectTextWriter : public ParameterObjectWriter {
 public:
  explicit ParameterObjectTextWriter(XmlTextWriter& out) : out_(out) {}
  bool Begin() override;
  bool WriteId(const wxString& idText) override;
  bool WriteProperties(const PropertyMap& properties) override;
  bool End() override;

 private:
  XmlTextWriter& out_;
};

class ParameterObjectVectorTextWriter : public ParameterObjectVectorWriter {
 public:
  // Writes the "parameterlist" element into `out`.
  explicit ParameterObjectVectorTextWriter(XmlTextWriter& out) : out_(out), object_(out) {}
  bool BeginVector() override;
  ParameterObjectWriter* CreateObjectWriter() override { return &object_; }
  bool EndVector() override;

 private:
  XmlTextWriter& out_;
  ParameterObjectTextWriter object_;
};

class ParameterObjectXMLReader : public ParameterObjectReader {
 public:
  ParameterObjectXMLReader() = default;
  explicit ParameterObjectXMLReader(const XmlNode& element) : element_(element) {}
  void SetElement(const XmlNode& element) { element_ = element; }
  bool Begin() override { return true; }
  bool ReadId(wxString& idText) override;
  bool ReadValue(wxString& valueText) override;
  bool ReadType(wxString& typeName) override;
  bool ReadProperties(PropertyMap& properties) override;
  bool End() override { return true; }

 private:
  XmlNode element_;
};

class ParameterObjectVectorXMLReader : public ParameterObjectVectorReader {
 public:
  // Takes the parent's first "parameterlist" child (none when it has none).
  explicit ParameterObjectVectorXMLReader(const XmlNode& parent);
  // False without a "parameterlist".
  bool BeginVector() override;
  ParameterObjectReader* NextObjectReader() override;

 private:
  XmlNode list_;
  int position_ = 0;
  ParameterObjectXMLReader reader_;
};

// The same "parameter" elements read from their text (XmlMarkupReader):
// the forms the text writer writes, with any blanks between tags. A text of
// another form fails the reader.
class ParameterObjectTextReader : public ParameterObjectReader {
 public:
  explicit ParameterObjectTextReader(XmlMarkupReader& in) : in_(in) {}
  // The element whose start tag was just read; `empty` for "<parameter .../>".
  void Start(bool empty) { empty_ = empty; }
  bool Begin() override { return true; }
  bool ReadId(wxString& idText) override;
  bool ReadValue(wxString& valueText) override;
  bool ReadType(wxString& typeName) override;
  bool ReadProperties(PropertyMap& properties) override;
  bool End() override { return !in_.Failed(); }

 private:
  XmlMarkupReader& in_;
  bool empty_ = false;
};

class ParameterObjectVectorTextReader : public ParameterObjectVectorReader {
 public:
  // Reads the content of a "parameterlist" element whose start tag was read,
  // up to its end tag (which it leaves).
  explicit ParameterObjectVectorTextReader(XmlMarkupReader& in) : in_(in), object_(in) {}
  ParameterObjectReader* NextObjectReader() override;
  bool EndVector() override { return !in_.Failed(); }

 private:
  XmlMarkupReader& in_;
  ParameterObjectTextReader object_;
};

// The "parameterlist" of a file read straight from its text into an empty
// vector while the file is parsed (XmlNode::ParseUtf16LE): no element of
// the list is built. It declines a list that is not of the writer's forms,
// or that the vector reader refuses, and forgets what it read by emptying
// the vector; the list is then in the tree for ReadParameterVectorXml.
class ParameterListStream : public XmlElementStream {
 public:
  explicit ParameterListStream(ParameterObjectVector& vector) : vector_(vector) {}
  const wxString& GetElementName() const override;

 protected:
  bool Read(const char16_t* text, size_t size, size_t* at) override;
  void Forget() override;

 private:
  ParameterObjectVector& vector_;
};

// Appends a "parameterlist" with the listed objects (every object for a null
// list) to the parent.
bool WriteParameterVectorXml(XmlNode& parent, const ParameterObjectVector& vector,
                             const ParameterIdList* ids);
// The same "parameterlist", written as text straight into the output each
// time the parent's tree is written (XmlNode::AddWriter): the same file
// text, without building its elements. Vector and list must stay as they
// are as long as the tree is written.
void WriteParameterVectorText(XmlNode& parent, const ParameterObjectVector& vector, const ParameterIdList* ids);
// Reads the parent's "parameterlist" into the vector.
bool ReadParameterVectorXml(const XmlNode& parent, ParameterObjectVector& vector);

// The id text of the files, "#%08lx".
wxString FormatParameterIdText(uint32_t id);
// The id of an id text: false without the leading "#"; else the leading
// hexadecimal digits after it (none give 0, trailing characters are
// ignored, and a value beyond 32 bits saturates at 0xFFFFFFFF).
bool ParseParameterIdText(const wxString& text, uint32_t* id);

}  // namespace qvx
