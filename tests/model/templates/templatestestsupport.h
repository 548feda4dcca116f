#pragma once
// Helpers of the template and record tests: records from hexadecimal bytes,
// typed expectations on a vector, application services that point the
// description tables at a fixture folder, the UI language, and fixture
// tables written in the tables' own encoding.

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../linktypes/linktestsupport.h"
#include "model/inverterparametertemplates.h"
#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "qv/numbers/typedvalue.h"
#include "qv/text/unicode.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"

namespace templatetest {

using linktest::Bytes;
using linktest::FromHex;

// A data area of a value reply with the given bytes from offset 0 (or an
// offset), zero elsewhere.
struct Area {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(2344, 0);
  Area& At(size_t offset, const std::string& hex) {
    const Bytes b = FromHex(hex);
    std::copy(b.begin(), b.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return *this;
  }
  Area& U32(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return *this;
  }
  Area& U16(size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
    return *this;
  }
  Area& Float(size_t offset, float value) {
    uint32_t raw;
    std::memcpy(&raw, &value, 4);
    return U32(offset, raw);
  }
};

inline qv::TypedValue Text(const wchar_t* text) { return qv::TypedValue(std::wstring(text)); }

// One expected property; a null value means the object (or key) is absent.
struct Expect {
  uint32_t id;
  const wchar_t* key;
  qv::TypedValue value;
};

// Compares type and value, so that 1 (ulong) and 1.0 (double) differ.
inline void CheckAll(const qvx::ParameterObjectVector& vector, const std::vector<Expect>& expected,
                     const std::string& context) {
  for (const Expect& e : expected) {
    const qv::TypedValue actual = vector.GetValue(e.id, e.key, qv::TypedValue());
    const bool same = actual.GetType() == e.value.GetType() && (actual.GetType() == qv::TypedValue::kNull || actual == e.value);
    EXPECT_TRUE(same) << context << ": id " << std::hex << e.id << std::dec << " key "
                      << wxString(e.key).ToStdString() << " is "
                      << qv::ToUtf8(qv::TypedValue::GetTypeName(actual.GetType())) << " '"
                      << qv::ToUtf8(actual.ToString()) << "', expected "
                      << qv::ToUtf8(qv::TypedValue::GetTypeName(e.value.GetType())) << " '"
                      << qv::ToUtf8(e.value.ToString()) << "'";
  }
}

// Application services of a fixture: resource and developer folders and the
// access level; errors are shown (and so captured by a MessageCapture).
class FixtureServices : public qvx::AppServices {
 public:
  FixtureServices() { previous_ = qvx::SetAppServices(this); }
  ~FixtureServices() override {
    qvx::SetAppServices(previous_);
    qvx::ResText::SetResourcesDir(wxString());
  }
  FixtureServices(const FixtureServices&) = delete;
  FixtureServices& operator=(const FixtureServices&) = delete;

  void SetFolders(const std::string& resources, const std::string& developer) {
    resources_ = wxString::FromUTF8(resources);
    developer_ = wxString::FromUTF8(developer);
    qvx::ResText::SetResourcesDir(resources_);
  }
  void SetAccessLevel(int level) { level_ = level; }

  int GetAccessLevel() const override { return level_; }
  void ReportError(wxWindow* parent, const wxString& text) override {
    qvx::ShowErrorMessage(parent, text);
  }
  wxString GetResourcePath(const wxString& fileName) const override {
    return resources_ + wxFileName::GetPathSeparator() + fileName;
  }
  wxString GetDeveloperDir(const wxString& fileName) const override {
    return developer_ + wxFileName::GetPathSeparator() + fileName;
  }

 private:
  qvx::AppServices* previous_ = nullptr;
  wxString resources_;
  wxString developer_;
  int level_ = 2;
};

// A fresh scratch folder for one test.
inline std::string ScratchDir(const std::string& name) {
  const char* tmp = std::getenv("QV_TEST_TMP");
  std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "templates_test" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Writes the lines (joined by CR LF) as UTF-16LE with byte-order mark, the
// encoding of the shipped tables (their headers are read in it).
inline void WriteTable(const std::string& path, const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) text += line + L"\r\n";
  const std::string bytes = qv::ToUtf16LE(text);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write("\xFF\xFE", 2);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The UI language as the text system reports it: a header-only text table
// with the language's column is loaded (no text changes).
inline void SetUiLanguage(const std::string& folder, const std::wstring& id) {
  const std::string path = folder + "/ui.text.csv";
  WriteTable(path, {L"Text Type\tDomain\tKey\tLanguage|" + id});
  const wxString entry = wxS("Language|") + wxString(id) + wxS("|3|") + wxString::FromUTF8(path);
  qvx::ResText::LoadLanguageFile(entry, nullptr, false);
}

// Templates of a test family: a plain vector, and a hook that records each
// device-text path it is given and the label of parameter 1 at that moment.
class VectorTemplates : public InverterParameterTemplates {
 public:
  wxString GetGroupName(uint32_t) override { return wxString(); }
  void ApplyDeviceTexts(wxWindow*, const wxString& path, qvx::ParameterObjectVector& texts) override {
    paths.push_back(path.ToStdString(wxConvUTF8));
    labelSeen = texts.GetString(0x20001, qvx::pkey::kLabel, wxS("none"));
  }
  bool Reload(wxWindow*) override { return true; }
  qvx::ParameterObjectVector& GetTemplateVector() override { return vector; }
  wxString GetStateText(uint32_t) override { return wxString(); }
  void CollectActualValueIds(qvx::ParameterIdList&, uint32_t) override {}
  void CollectSimulationValueIds(qvx::ParameterIdList&, uint32_t) override {}
  wxString GetErrorText(uint32_t) override { return wxString(); }

  qvx::ParameterObjectVector vector;
  std::vector<std::string> paths;
  wxString labelSeen;
};

inline std::string MessagesText(const qvx::MessageCapture& capture) {
  std::string all;
  for (const qvx::MessageRequest& m : capture.Messages()) {
    all += m.message.ToStdString(wxConvUTF8) + "\n";
    for (const wxString& d : m.details) all += "  " + d.ToStdString(wxConvUTF8) + "\n";
  }
  return all;
}

}  // namespace templatetest
