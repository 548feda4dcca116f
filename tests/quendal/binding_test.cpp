// The binding of the drive-support library: the set of copies, the
// functions of a copy (one lacking UpdateComms), the status translation,
// the state marks and the end of a binding.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include <wx/filename.h>

#include "platform/files.h"
#include "quendal/quendaldrivesupport.h"
#include "quendaltestsupport.h"

namespace {

using Quendal::DriveSupportWrapper;

using quendaltest::ProgramFile;

// A folder of empty files standing for a library and its copies.
class CopiesFolder {
 public:
  CopiesFolder() {
    const char* base = std::getenv("QV_TEST_TMP");
    // The call creates a file to reserve a unique name; the file is removed so that a folder can
    // take the name.
    folder_ = wxFileName::CreateTempFileName(wxString(base ? base : "/tmp", *wxConvFileName) + wxS("/copies"));
    wxRemoveFile(folder_);
    wxFileName::Mkdir(folder_);
  }
  ~CopiesFolder() { wxFileName::Rmdir(folder_, wxPATH_RMDIR_RECURSIVE); }
  // The content is only the file's own name. Such a file cannot be loaded, so the counts below
  // show that counting copies does not load them.
  void Add(const wxString& name) { std::ofstream(std::string((folder_ + wxS("/") + name).mb_str())) << name; }
  // Gives the base file's path whether or not that file was added; the case without a base file
  // needs this.
  wxFileName Library() const { return wxFileName(folder_, wxS("DriveSupportWrapper.so")); }

 private:
  wxString folder_;
};

TEST(DriveSupportCopies, NumberedCopiesEndAtTheFirstGapAndNeedTheBaseFile) {
  {
    CopiesFolder folder;
    folder.Add(wxS("DriveSupportWrapper.so"));
    folder.Add(wxS("DriveSupportWrapper.1.so"));
    folder.Add(wxS("DriveSupportWrapper.3.so"));
    EXPECT_EQ(qvx::DllInstanceSet(folder.Library()).Count(), 2u) << "the base file and copy 1; copy 3 follows a gap";
  }
  {
    CopiesFolder folder;
    folder.Add(wxS("DriveSupportWrapper.1.so"));
    EXPECT_EQ(qvx::DllInstanceSet(folder.Library()).Count(), 0u) << "no base file: no set";
  }
  // Beside the program: the library and its three copies.
  EXPECT_EQ(DriveSupportWrapper::GetDllInstances().Count(), 4u);
}

TEST(DriveSupportBinding, StatusesTranslateAsTheTable) {
  // Codes without a translation of their own become 512 plus the code: 1 gives 513, 111 gives 623
  // and -1 gives 511. The others are chosen singly: 6, 7 and 15 share 518, and 9 and 10 share 2.
  const struct {
    int library;
    SPF::ErrorCode program;
  } cases[] = {{0, 0},   {5, 7},   {6, 518},  {7, 518},  {15, 518}, {8, 5},     {9, 2},
               {10, 2},  {1, 513}, {4, 516},  {11, 523}, {16, 528}, {111, 623}, {-1, 511}};
  for (const auto& c : cases) EXPECT_EQ(DriveSupportWrapper::MapResult(c.library), c.program) << c.library;
}

TEST(DriveSupportBinding, WithoutACopyEveryCallIsMissing) {
  DriveSupportWrapper binding(nullptr);
  EXPECT_FALSE(binding.HasAllFunctions());
  EXPECT_EQ(binding.InitializeDriveSupport(L"COM3", 0), SPF::kFunctionMissing);
  EXPECT_FALSE(binding.IsInitialised()) << "nothing called, nothing marked";
  EXPECT_EQ(binding.EnableCommunication(), SPF::kFunctionMissing);
  uint32_t id = 0;
  EXPECT_EQ(binding.ReadDriveID(1, &id), SPF::kFunctionMissing);
  EXPECT_EQ(binding.WriteSingleParameterToDrive(1, 1, 0, 0), SPF::kFunctionMissing);
  // GetProgress returns a number and no status, so a missing function shows as 0.
  EXPECT_EQ(binding.GetProgress(), 0);
  binding.DisableCommunication();  // nothing happens
}

TEST(DriveSupportBinding, ACopyLackingAFunctionAnswers112ForItAndIsRefused) {
  qvx::DllInstanceSet partial(wxFileName(ProgramFile("DriveSupportPartial.so")));
  ASSERT_EQ(partial.Count(), 1u);
  // The binding gets the address of partial, which is declared first and therefore destroyed after
  // it.
  DriveSupportWrapper binding(&partial);
  ASSERT_NE(binding.GetModule(), nullptr);
  // The binding itself does not block such a copy, as the calls below succeed; a caller has to ask
  // HasAllFunctions to refuse it.
  EXPECT_FALSE(binding.HasAllFunctions());
  EXPECT_EQ(binding.UpdateComms(L"COM9", 0), SPF::kFunctionMissing);
  EXPECT_EQ(binding.InitializeDriveSupport(L"COM9", 0), SPF::kOk) << "the functions present work";
  EXPECT_EQ(binding.EnableCommunication(), SPF::kOk);
  uint32_t id = 0;
  EXPECT_EQ(binding.ReadDriveID(1, &id), SPF::kOk);
  EXPECT_EQ(id, 0x0102u);
}

TEST(DriveSupportBinding, WritesTurnStatus5Into4252AndOtherCallsInto7) {
  DriveSupportWrapper binding;
  ASSERT_TRUE(binding.HasAllFunctions());
  ASSERT_EQ(binding.InitializeDriveSupport(L"COM7", 0), SPF::kOk);
  ASSERT_EQ(binding.EnableCommunication(), SPF::kOk);
  const quendaltest::Hooks hooks(binding);
  // The injected status is used up by one call: the write of 2900 further down succeeds without
  // any reset. The same library status 5 gives a different result for a write than for a read.
  hooks.Inject("WriteSingleParameterToDrive", 5);
  EXPECT_EQ(binding.WriteSingleParameterToDrive(1, 1, 0, 100), SPF::kWriteRejected);
  hooks.Inject("ReadDriveStatus", 5);
  QuendalDriveStatusRecord status;
  EXPECT_EQ(binding.ReadDriveStatus(1, 2, &status), SPF::kNoAnswer);
  // The drive's own refusal of a value above its maximum (P-01 holds up to 30000).
  EXPECT_EQ(binding.WriteSingleParameterToDrive(1, 1, 0, 30001), SPF::kWriteRejected);
  EXPECT_EQ(binding.WriteSingleParameterToDrive(1, 1, 0, 2900), SPF::kOk);
  QuendalValueRecord value;
  ASSERT_EQ(binding.ReadSingleParameterFromDrive(1, 1, 0, 0, &value), SPF::kOk);
  EXPECT_EQ(value.value, 2900);
  EXPECT_EQ(value.max, 30000);
  // A signed parameter takes the word as signed: 0xFFF6 is -10.
  EXPECT_EQ(binding.WriteSingleParameterToDrive(1, 20, 0, 0xFFF6), SPF::kOk);
  ASSERT_EQ(binding.ReadSingleParameterFromDrive(1, 20, 0, 0, &value), SPF::kOk);
  EXPECT_EQ(value.value, -10);
}

TEST(DriveSupportBinding, CallbacksDeliverTheSerialAndTheListInOrder) {
  DriveSupportWrapper binding;
  ASSERT_EQ(binding.InitializeDriveSupport(L"COM5", 0), SPF::kOk);
  ASSERT_EQ(binding.EnableCommunication(), SPF::kOk);
  // Starts with text in it, so the test also shows that a delivery replaces the old content.
  std::wstring serial = L"old";
  EXPECT_EQ(binding.ReadDriveSerialNumber(1, 2, &serial), SPF::kOk);
  EXPECT_EQ(serial, L"SN-5") << "the last of the library's deliveries wins";
  std::vector<int32_t> first;
  std::vector<int32_t> second;
  EXPECT_EQ(binding.ReadParameterListFromDrive(1, 2, &first, &second), SPF::kOk);
  ASSERT_EQ(first.size(), 60u);
  ASSERT_EQ(second.size(), 60u);
  // The first list holds the parameter numbers, 0 to 59, and the second holds one entry for each
  // at the same index.
  EXPECT_EQ(first.front(), 0);
  EXPECT_EQ(first.back(), 59);
  EXPECT_EQ(second[0], 0);
  EXPECT_EQ(second[59], 1) << "the drive's parameters above 40 need the raised level";
  // A drive on a bus address without a drive does not answer; a wrong kind is refused.
  EXPECT_EQ(binding.ReadDriveSerialNumber(4, 2, &serial), SPF::kNoAnswer);
  // 516 is library status 4, translated as 512 + 4; the drive at address 1 is of kind 2.
  EXPECT_EQ(binding.ReadDriveSerialNumber(1, 1, &serial), 516u);
}

TEST(DriveSupportBinding, InitialisationMarksStayAfterAFailureAndDisableRunsOnlyWhenEnabled) {
  // Hold the base file ourselves, so that its state outlives the bindings.
  qvx::DllInstanceSet base(wxFileName(ProgramFile("DriveSupportWrapper.so")));
  qvx::ModuleHandle held = qvx::LoadLibrary(ProgramFile("DriveSupportWrapper.so"));
  ASSERT_NE(held, nullptr);
  // The call counts live in the loaded library and not in a binding, so they can still be read
  // after a binding is destroyed.
  auto calls = reinterpret_cast<DriveSupportTestCallCountFn>(qv::platform::LibrarySymbol(held, "DsTestCallCount"));
  int disabledBefore = 0;
  {
    DriveSupportWrapper binding(&base);
    // The binding shares the instance held above, so the counters read through held are those of
    // its calls.
    ASSERT_EQ(binding.GetModule(), held) << "one file, one instance";
    EXPECT_EQ(binding.InitializeDriveSupport(L"NOSUCHPORT", 0), SPF::kOk) << "any port carries the default drives";
    // Taken while the binding is alive: its destructor at the end of the block must not add a
    // call.
    disabledBefore = calls("DisableCommunication");
    EXPECT_TRUE(binding.IsInitialised());
    EXPECT_FALSE(binding.IsCommunicationEnabled());
  }
  EXPECT_EQ(calls("DisableCommunication"), disabledBefore) << "never enabled: not disabled";
  {
    DriveSupportWrapper binding(&base);
    reinterpret_cast<DriveSupportTestInjectFn>(qv::platform::LibrarySymbol(held, "DsTestInject"))(
        "EnableCommunication", 1, 1);
    // Library status 1 arrives as 513, 512 + 1.
    EXPECT_EQ(binding.EnableCommunication(), 513u);
    EXPECT_TRUE(binding.IsCommunicationEnabled()) << "marked before the call, whatever it answers";
  }
  // The second binding's destructor disabled communication once, because the mark was set although
  // the call had failed.
  EXPECT_EQ(calls("DisableCommunication"), disabledBefore + 1);
  // Closed after both bindings. An earlier close could let the library unload with the last
  // binding, and the counters would be lost.
  qv::platform::CloseLibrary(held, nullptr);
}

}  // namespace
