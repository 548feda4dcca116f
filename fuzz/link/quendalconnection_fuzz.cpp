// The second family's connection as its drive-support library answers it:
// connecting with the identification (ReadDriveId, ReadDriveSerialNumber),
// the reads again, the parameter list (ReadParameterList) and closing, in
// any order, against our library loaded once, whose drive is configured
// and changed from the input through its test functions: bus address and
// kind, serial number texts, drive ids, failed calls and dropped lines.
//
// What must hold:
// - a connect or read that succeeds leaves the drive id the library holds,
//   the kind that id names, and the serial text the library gave last;
// - a failed connect leaves the connection closed; a failed id read on an
//   open connection closes it; a failed serial read on an open connection
//   keeps the text before;
// - a parameter list read is one 0 or 1 per parameter of the drive's kind
//   (as many at every read), and nothing when it fails.
//
// Input: [bus: 4][kind][address the configured bus?][steps: op, arguments]...
#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../accesslevel.h"
#include "../bytereader.h"
#include "drivesupport/drivesupporttest.h"
#include "platform/library.h"
#include "quendal/quendalconnection.h"
#include "quendal/quendaldrivesupport.h"
#include "quendal/quendaleparametertemplates.h"

namespace {

using Reader = fuzzsupport::ByteReader;

// The functions the connection calls; every other stays uninjected.
const char* const kFunctions[] = {"ReadDriveID", "ReadDriveSerialNumber", "ReadParameterListFromDrive",
                                  "EnableCommunication"};

struct Library {
  std::shared_ptr<Quendal::DriveSupportWrapper> binding;
  DriveSupportTestInjectFn inject = nullptr;
  DriveSupportTestDropCallsFn drop = nullptr;
  DriveSupportTestSetSerialFn setSerial = nullptr;
  DriveSupportTestSetDriveIdFn setDriveId = nullptr;
  std::map<int, size_t> listLength;  // by kind, from the first list read
};

template <class Fn>
Fn Resolve(const Quendal::DriveSupportWrapper& binding, const char* name) {
  auto function = reinterpret_cast<Fn>(qv::platform::LibrarySymbol(binding.GetModule(), name));
  if (function == nullptr) std::abort();
  return function;
}

Library& TheLibrary() {
  static Library* const library = [] {
    fuzzsupport::StopAtAssertions();
    static wxInitializer initializer;
    if (!initializer.IsOk()) std::abort();
    auto* made = new Library;
    made->binding = std::make_shared<Quendal::DriveSupportWrapper>();
    if (!made->binding->HasAllFunctions()) std::abort();
    made->inject = Resolve<DriveSupportTestInjectFn>(*made->binding, "DsTestInject");
    made->drop = Resolve<DriveSupportTestDropCallsFn>(*made->binding, "DsTestDropCalls");
    made->setSerial = Resolve<DriveSupportTestSetSerialFn>(*made->binding, "DsTestSetSerial");
    made->setDriveId = Resolve<DriveSupportTestSetDriveIdFn>(*made->binding, "DsTestSetDriveId");
    return made;
  }();
  return *library;
}

// What the library holds for the configured drive.
struct Drive {
  int bus = 1;
  int kind = 2;
  uint32_t id = 0;
  std::wstring serial;
};

Drive Configure(Library& library, Reader& in) {
  Drive drive;
  drive.bus = static_cast<int>(in.Word() & 0x7FFFFFFF);
  drive.kind = in.Byte() % 3;
  drive.id = drive.kind == 1 ? 0x1002u : drive.kind == 2 ? 0x0102u : 0x2000u;
  drive.serial = std::to_wstring((drive.kind == 1 ? int64_t{3104000} : int64_t{2104000}) + drive.bus);
  const std::string drives = "FUZZ:" + std::to_string(drive.bus) + "=" + std::to_string(drive.kind);
  setenv("QV_DRIVESUPPORT_DRIVES", drives.c_str(), 1);
  // Nothing the input before left behind.
  for (const char* function : kFunctions) library.inject(function, 0, 0);
  library.drop(0);
  if (library.binding->InitializeDriveSupport(L"FUZZ", 0) != SPF::kOk) std::abort();
  if (library.binding->EnableCommunication() != SPF::kOk) std::abort();
  return drive;
}

void CheckIdentity(const Quendal::Connection& connection, const Drive& drive) {
  if (connection.GetDriveId() != drive.id || connection.GetDriveKind() != Quendal::GetDriveKind(drive.id)) {
    std::abort();
  }
}

void CheckList(Library& library, const Drive& drive, SPF::ErrorCode status, const std::vector<uint32_t>& values) {
  if (status != SPF::kOk) {
    if (!values.empty()) std::abort();
    return;
  }
  for (uint32_t value : values) {
    if (value > 1) std::abort();
  }
  const auto known = library.listLength.emplace(drive.kind, values.size());
  if (known.first->second != values.size() || values.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Library& library = TheLibrary();
  if (size < 6 || size > 2048) return 0;
  Reader in(data, size);
  Drive drive = Configure(library, in);
  const int addressed = (in.Byte() & 1) ? drive.bus : static_cast<int>(in.Word() & 0x7FFFFFFF);
  const bool present = addressed == drive.bus;

  Quendal::Connection connection([&library] { return library.binding; });
  auto connect = [&] {
    const SPF::ErrorCode status =
        connection.SetPortAndConnect(DevicePort(wxString::Format(wxT("serial.drivesupport:FUZZ[%d]"), addressed)));
    if (status != SPF::kOk) {
      if (connection.IsConnected()) std::abort();
      return;
    }
    if (!present || !connection.IsConnected()) std::abort();
    CheckIdentity(connection, drive);
    if (connection.GetSerialNumberText() != wxString(drive.serial)) std::abort();
  };
  connect();
  for (int step = 0; step < 32 && !in.Empty(); ++step) {
    const bool wasConnected = connection.IsConnected();
    switch (in.Byte() % 9) {
      case 0: {  // a failed call
        const char* function = kFunctions[in.Byte() % 4];
        const int status = static_cast<int>(in.Byte()) + 1;
        library.inject(function, status, in.Byte() % 4);
        break;
      }
      case 1: {  // a serial number text of up to 24 characters, UTF-16 code units
        std::wstring serial;
        const size_t length = in.Byte() % 25;
        for (size_t i = 0; i < length; ++i) {
          const wchar_t c = static_cast<wchar_t>(in.Byte() | in.Byte() << 8);
          if (c != 0) serial.push_back(c);
        }
        library.setSerial(drive.bus, serial.c_str());
        drive.serial = serial;
        break;
      }
      case 2:
        drive.id = in.Word();
        library.setDriveId(drive.bus, drive.id);
        break;
      case 3:
        library.drop(in.Byte() % 3);
        break;
      case 4:
        connect();
        break;
      case 5:
        if (connection.ReadDriveId() == SPF::kOk) {
          CheckIdentity(connection, drive);
        } else if (wasConnected && connection.IsConnected()) {
          std::abort();
        }
        break;
      case 6: {
        const wxString before = connection.GetSerialNumberText();
        if (connection.ReadDriveSerialNumber() == SPF::kOk) {
          if (connection.GetSerialNumberText() != wxString(drive.serial)) std::abort();
        } else if (wasConnected && connection.GetSerialNumberText() != before) {
          std::abort();
        }
        break;
      }
      case 7: {
        std::vector<uint32_t> values;
        const SPF::ErrorCode status = connection.ReadParameterList(&values);
        if (status == SPF::kOk && !present) std::abort();
        CheckList(library, drive, status, values);
        break;
      }
      default:
        connection.Close();
        if (connection.IsConnected()) std::abort();
        break;
    }
  }
  return 0;
}
