/*
 * Fills the application's table of window factories with functions that create the dialogs of this
 * directory. Callers can thus open a dialog by its kind without including its header;
 * RegisterFirmwareWindows must have run before they look one up.
 */
#include "firmware/firmwarewindows.h"

#include "app/startup/windowfactories.h"
#include "firmware/bluetoothnamedialog.h"
#include "firmware/bluetoothpindialog.h"
#include "firmware/firmwareupdatedialog.h"
#include "firmware/profinetnamedialog.h"
#include "firmware/tftpfirmwareupdatedialog.h"

namespace {
// Works for a dialog class with the constructor (document, parent, title, name). The lambda
// captures nothing, and each call creates a new dialog that the caller receives unshown.
template <typename Dialog>
app::WindowFactories::DocumentDialog Make() {
  return [](InverterDocument* document, wxWindow* parent, const wxString& title, const wxString& name) -> wxDialog* {
    return new Dialog(document, parent, title, name);
  };
}
}  // namespace

void RegisterFirmwareWindows(app::WindowFactories& factories) {
  using Kind = app::DocumentDialogKind;
  factories.documentDialogs[static_cast<size_t>(Kind::kProfinetName)] = Make<ProfinetNameDialog>();
  factories.documentDialogs[static_cast<size_t>(Kind::kBluetoothName)] = Make<BluetoothNameDialog>();
  factories.documentDialogs[static_cast<size_t>(Kind::kBluetoothPin)] = Make<BluetoothPinDialog>();
  factories.documentDialogs[static_cast<size_t>(Kind::kTftpFirmwareUpdate)] = Make<TFTPFirmwareUpdateDialog>();
  factories.firmwareFileCheck = [](const wxString& file, uint32_t* lineCount, int* imageKind, wxString* problem) {
    return FirmwareUpdateDialog::CheckFile(file, lineCount, imageKind, problem);
  };
  factories.firmwareUpdateDialog = [](wxWindow* parent, const wxString& address, const wxString& file,
                                      uint32_t lineCount, int imageKind) -> wxDialog* {
    auto* dialog = new FirmwareUpdateDialog(parent, address, file);
    // Both results of the file check must be set before the dialog is returned, because showing it
    // starts the update at the next idle call.
    dialog->SetTotalLines(lineCount);
    dialog->SetImageKind(imageKind);
    return dialog;
  };
}
