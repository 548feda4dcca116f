// The simulated drive's document, opened as the user opens it
// ("simulator.spf:"), describes every parameter as the document of the same
// drive read over the link does (the drive emulator over TCP): the same
// parameters, each with its name, menu number, menu group, unit, limits,
// precision and access levels, in English and in German, and All Parameters
// lists the same of them (the drive's features agree). A drive read over
// the link finds the factory settings of its type. A value written on the
// simulated drive is confirmed.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "documents/zelmor/zelmordevicedocument.h"
#include "documenttestsupport.h"
#include "emulateddrive.h"
#include "link/simulator/zelmorsimulator.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametertemplates.h"
#include "platform/files.h"
#include "qvx/text/qvxrestext.h"

namespace {

namespace pkey = qvx::pkey;
using doctest::Drive;
using doctest::Link;
using doctest::PumpUntil;

// Makes the given language the interface's, as the language choice does, and
// reads the description tables again in it.
void UseInterfaceLanguage(const wxString& folder, const wxString& id) {
  const wxString path = folder + wxT("/ui.text.csv");
  const std::wstring row = L"Text Type\tDomain\tKey\tLanguage|" + id.ToStdWstring() + L"\r\n";
  std::string bytes = "\xff\xfe";
  for (wchar_t c : row) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  ASSERT_TRUE(qv::platform::WriteFileReplacing(path.ToStdString(wxConvUTF8), bytes.data(), bytes.size(), nullptr));
  ASSERT_TRUE(qvx::ResText::LoadLanguageFile(wxT("Language|") + id + wxT("|3|") + path, nullptr, false));
  ZelmorParameterTemplates(nullptr).Reload(nullptr);
}

struct Language {
  const char* id;
  uint32_t parameter;  // one parameter and its name in this language
  const char* name;
};
void PrintTo(const Language& language, std::ostream* os) { *os << language.id; }

class SimulatedDriveDescriptions : public ::testing::TestWithParam<Language> {
 protected:
  SimulatedDriveDescriptions() {
    ZelmorSimulator::Get();  // made on the main thread, as the program does
    UseInterfaceLanguage(doctest::TestFolder(wxT("simulateddrive")), wxString::FromUTF8(GetParam().id));
  }
  ~SimulatedDriveDescriptions() override {
    UseInterfaceLanguage(doctest::TestFolder(wxT("simulateddrive")), wxT("en_US"));
  }

  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture;
};

std::vector<uint32_t> ParameterIds(const ZelmorParameterObjectVector& v) {
  std::vector<uint32_t> ids;
  for (size_t i = 0; i < v.GetObjectCount(); ++i) {
    if ((v.GetIdAt(i) >> 16) == 2) ids.push_back(v.GetIdAt(i));
  }
  return ids;
}

TEST_P(SimulatedDriveDescriptions, EveryParameterIsDescribedAsTheDriveReadOverTheLinkDescribesIt) {
  Drive drive;
  ASSERT_TRUE(drive.Start(Link::kTcp));
  auto read = std::make_unique<ZelmorDeviceDocument>();
  ASSERT_TRUE(read->OnOpenDocument(drive.Address()));
  ASSERT_TRUE(PumpUntil([&] { return read->GetState() == InverterDocument::kStateComplete; }))
      << "state " << read->GetState();
  auto simulated = std::make_unique<ZelmorDeviceDocument>();
  ASSERT_TRUE(simulated->OnOpenDocument(wxT("simulator.spf:")));
  ASSERT_TRUE(simulated->IsSimulator());

  const ZelmorParameterObjectVector& want = read->Values();
  const ZelmorParameterObjectVector& got = simulated->Values();
  const std::vector<uint32_t> ids = ParameterIds(want);
  ASSERT_GE(ids.size(), 150u);
  EXPECT_EQ(ParameterIds(got), ids) << "the same parameters in the same order";
  // And All Parameters lists the same of them: the drive's features, which
  // decide which of its motor's parameters apply, are the same.
  EXPECT_EQ(simulated->GetFeatureFlags(), read->GetFeatureFlags());
  qvx::ParameterIdList shownRead, shownSimulated;
  read->GetParameterIds(shownRead, InverterDocument::kFilterAll, false, 0);
  simulated->GetParameterIds(shownSimulated, InverterDocument::kFilterAll, false, 0);
  EXPECT_GE(shownRead.Count(), 120u);
  EXPECT_EQ(std::vector<uint32_t>(shownSimulated.begin(), shownSimulated.end()),
            std::vector<uint32_t>(shownRead.begin(), shownRead.end()));

  // The text properties the parameter grid, its task bar and the dialogs
  // show, and the numbers that bound what the user may enter.
  const wxString* texts[] = {&pkey::kLabel, &pkey::kZelmorId, &pkey::kHelpText, &pkey::kUnit, &pkey::kValueTable};
  const wxString* numbers[] = {&pkey::kFilterGroup, &pkey::kGroup, &pkey::kUcsel, &pkey::kGroupIndex,
                               &pkey::kLimitLo, &pkey::kLimitHi, &pkey::kPrec, &pkey::kPwlRd, &pkey::kPwlWr};
  std::set<wxString> menuNumbers;
  for (uint32_t id : ids) {
    SCOPED_TRACE(wxString::Format(wxT("%#x %s"), id, want.GetString(id, pkey::kZelmorId, wxString())).ToStdString());
    for (const wxString* key : texts) {
      EXPECT_EQ(got.GetString(id, *key, wxT("(none)")), want.GetString(id, *key, wxT("(none)"))) << *key;
    }
    for (const wxString* key : numbers) {
      // The overlay for connected drives narrows the maximum frequency.
      if (id == 0x20001 && *key == pkey::kLimitHi) continue;
      EXPECT_EQ(got.GetDouble(id, *key, -12345.0), want.GetDouble(id, *key, -12345.0)) << *key;
    }
    EXPECT_EQ(simulated->GetParameterDisplayName(id), read->GetParameterDisplayName(id));
    const wxString label = got.GetString(id, pkey::kLabel, wxString());
    EXPECT_FALSE(label.empty() || label == wxT("???")) << "named";
    EXPECT_TRUE(menuNumbers.insert(got.GetString(id, pkey::kZelmorId, wxString())).second) << "a number of its own";
  }
  EXPECT_EQ(got.GetString(GetParam().parameter, pkey::kLabel, wxString()), wxString::FromUTF8(GetParam().name));
  EXPECT_EQ(got.GetString(GetParam().parameter, pkey::kZelmorId, wxString()), wxT(" 1.001"));
  EXPECT_EQ(got.GetString(0x20001, pkey::kUnit, wxString()), wxT("Hz"));
  EXPECT_EQ(got.GetDouble(0x20001, pkey::kLimitHi, 0), 400.0);
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
  simulated.reset();
  read.reset();
}

// The drive read over the link names its type by its firmware version (1.52),
// so the document finds the shipped factory settings of that type and board
// and offers "Factory settings"; the file holds the drive's own parameters.
TEST_P(SimulatedDriveDescriptions, AConnectedDriveOffersTheFactorySettingsOfItsType) {
  Drive drive;
  ASSERT_TRUE(drive.Start(Link::kTcp));
  auto read = std::make_unique<ZelmorDeviceDocument>();
  EXPECT_FALSE(read->GetPropertyBool(wxT("FactorySettings")));
  ASSERT_TRUE(read->OnOpenDocument(drive.Address()));
  ASSERT_TRUE(PumpUntil([&] { return read->GetState() == InverterDocument::kStateComplete; }))
      << "state " << read->GetState();
  EXPECT_EQ(read->GetDeviceTypeCode(), (1u << 16) | 52u);
  EXPECT_TRUE(read->GetPropertyBool(wxT("FactorySettings")));
  const wxString factory = read->GetFactorySettingsFile();
  EXPECT_TRUE(factory.EndsWith(wxT("/files/01.52.defaultrss"))) << factory;
  ASSERT_TRUE(wxFileName::FileExists(factory)) << factory;
  ZelmorDeviceDocument settings;
  ASSERT_TRUE(settings.OnOpenDocument(factory));
  EXPECT_EQ(ParameterIds(settings.Values()), ParameterIds(read->Values())) << "the drive's own parameters";
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
  read.reset();
}

// A value the user enters on the simulated drive is written as on a drive:
// the record goes out with the parameter's own number and comes back as
// sent, so the write succeeds without a message and the value stays.
TEST_P(SimulatedDriveDescriptions, AValueWrittenOnTheSimulatedDriveIsConfirmed) {
  ZelmorDeviceDocument doc;
  ASSERT_TRUE(doc.OnOpenDocument(wxT("simulator.spf:")));
  ASSERT_TRUE(PumpUntil([&] { return doc.IsDeviceConnected(); }));
  struct Case {
    uint32_t id;
    double value;
  } cases[] = {{0x20002, 7.5}, {0x20001, 55.0}, {0x20003, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(wxString::Format(wxT("%#x"), c.id).ToStdString());
    ASSERT_TRUE(doc.CanWriteParameter(c.id));
    doctest::Recorder grid;
    ASSERT_EQ(doc.SetParameterValue(c.id, pkey::kValue, qv::TypedValue(c.value), true, &grid, 42), 0);
    ASSERT_TRUE(PumpUntil([&] { return !grid.notes.empty(); }));
    EXPECT_EQ(grid.notes[0].eventId, 42);
    EXPECT_EQ(grid.notes[0].extra, 0) << "written";
    EXPECT_FALSE(doc.IsParameterPropertyModified(c.id, pkey::kValue)) << "confirmed by the reply";
    EXPECT_EQ(doc.Values().GetDouble(c.id, pkey::kValue, 0), c.value);
    EXPECT_TRUE(doc.IsDeviceConnected());
  }
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
}

INSTANTIATE_TEST_SUITE_P(Languages, SimulatedDriveDescriptions,
                         ::testing::Values(Language{"en_US", 0x20005, "Setpoint source"},
                                           Language{"de_DE", 0x20005, "Sollwertquelle"}),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(info.param.id);
                         });

}  // namespace
