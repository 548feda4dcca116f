#pragma once
// What the batch steps share: a device document of a step's own, connected
// to the run's address and never shown, and the waits of the steps.

#include <wx/string.h>

#include <functional>
#include <memory>

class ZelmorDeviceDocument;
class wxWindow;

namespace app::batch {

// Polls as the batch steps wait for a drive: up to 20 rounds of handling
// the queued events, testing `done` and sleeping 100 ms (the documents'
// clock, so tests may run it on a fake one). True once `done` holds.
bool PollUntil(const std::function<bool()>& done, uint32_t rounds = 20, uint32_t ms = 100);

// Lets the window show what was logged before the next, blocking step: the
// queued events are handled and the window repaints at once.
void CatchUp(wxWindow* window);

// An empty address is asked for with the connection dialog in an attended
// run; an unattended run shows no dialog, logs why and gives false. False
// also when the dialog was cancelled. For the firmware step the dialog hides
// its TCP choices, starts from the window's last address (setting
// "FilterSelect") and keeps the chosen one there.
bool AskForAddress(wxWindow* parent, wxString& address, bool firmware);

// A device document of the step: state 10 from the start (so connecting
// reads nothing on its own), never registered with the document manager;
// its communication thread ends when it goes.
class StepDevice {
 public:
  StepDevice();
  ~StepDevice();
  StepDevice(const StepDevice&) = delete;
  StepDevice& operator=(const StepDevice&) = delete;

  // Starts the communication to the address and waits (PollUntil) for the
  // drive's identification. False when the communication could not be
  // started or its connect failed (logged with the reason, such as a port
  // that cannot be opened); a drive that does not answer in the wait shows
  // in the steps that follow.
  bool Connect(const wxString& address);
  // The drive's firmware version from its identification, 0 before it came.
  uint32_t GetFirmwareVersion() const;
  ZelmorDeviceDocument& Get() { return *document_; }

 private:
  std::unique_ptr<ZelmorDeviceDocument> document_;
};

}  // namespace app::batch
