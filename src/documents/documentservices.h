#pragma once
// What the device documents ask of the layers above them (the parameter
// views' dialogs, the control panels' warning, the main window's read-all
// dialog) and of time (timers and waits), behind one replaceable
// interface. The application installs its own once those windows exist; the
// default answers as an unattended run would, and tests install one that runs
// on a fake clock.

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/string.h>

class InverterDocument;
class wxFrame;
class wxWindow;

namespace qvx {
class ParameterIdList;
class Thread;
}  // namespace qvx

// A one-shot timer of a document. Start re-arms a running timer.
class DocumentTimer {
 public:
  virtual ~DocumentTimer() = default;
  virtual void Start(int milliseconds) = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
  // The interval of the last Start (0 before the first).
  virtual int GetInterval() const = 0;
};

// The status-bar fields a document shows (the manual-control text and the
// progress gauge).
struct DocumentStatusFields {
  bool manualControl = false;  // field 6045 "Manual" on yellow, else removed
  int progressRange = 0;       // field 6044 gauge when above 0, else removed
  int progressPosition = 0;
};

class DocumentServices {
 public:
  virtual ~DocumentServices() = default;

  // A one-shot timer that calls `onFire` on the main thread when it expires.
  // Default: a wxTimer.
  virtual std::unique_ptr<DocumentTimer> CreateTimer(std::function<void()> onFire);
  // Blocks the main thread for `ms` (the pause after a drive-type write).
  virtual void Sleep(uint32_t ms);
  // Waits until `thread` has ended: at most tries x ms; true when it ended.
  virtual bool WaitForThreadEnd(const qvx::Thread& thread, uint32_t tries, uint32_t ms);
  // Polls `done` at most `rounds` times, `ms` apart; true once it holds.
  virtual bool WaitUntil(const std::function<bool()>& done, uint32_t rounds, uint32_t ms);

  // The manual-control warning: wxID_FORWARD (5106) when the user accepts.
  // Default: declined (wxID_CANCEL).
  virtual int ShowControlWarningDialog(wxWindow* parent);
  // The write dialog of the parameter views: 5100 after writing, 5101
  // otherwise. Default: 5101, nothing written.
  virtual int RunWriteParametersDialog(wxWindow* parent, InverterDocument& document,
                                       const qvx::ParameterIdList& ids, int accessLevel, int accessClass,
                                       qvx::ParameterIdList* written, const wxString& address);
  // The question before a motor or update file is saved with parameters
  // whose two data sets differ (ids in display order): wxID_OK (5100) when
  // the user chose "&Save". Default: 5101, nothing saved.
  virtual int ShowDifferentValuesDialog(wxWindow* parent, InverterDocument& document,
                                        const qvx::ParameterIdList& ids);
  // The read of all parameters after a successful connect. True when the
  // application runs it (its read-all dialog, which signals the document
  // when it ended); false lets the document read its connect-time ids through
  // its thread's id queues itself. Default: false.
  virtual bool RunReadAll(InverterDocument& document);
  // True when a window that shows the document tells the user of a failed
  // connect itself (in one message, with the document's failure text);
  // otherwise the document shows its connect error. Here: false.
  virtual bool ReportsConnectFailure(const InverterDocument& document) const;
};

DocumentServices& GetDocumentServices();
// Installs services (not owned) and returns the previous ones; null restores
// the default.
DocumentServices* SetDocumentServices(DocumentServices* services);
