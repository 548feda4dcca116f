#pragma once
// A device document's device-side oscilloscope as the live panel needs it:
// the store (2000 rows of 4 channels with an acquisition ring, channel id 33
// for no signal), its model (no duration tolerance) and the notifier the
// communication thread reports to. The thread's reports come back to the GUI
// thread as queued events and are handled there as the document handles
// them: a configure with arming (or a device word) that succeeded sets state
// 3, a failed one reports its error and sets state 1; a configure without
// arming updates the model, then state 4 when it holds samples, else state 1
// and its status to the scope listeners; a state read and a block read
// notify the listeners of 0x1000C and 0x1000D.
//
// The document layer does not create the device-side model itself yet; this
// object stands in for that until it does, and is handed to the document's
// communication thread with Attach.

#include <wx/event.h>
#include <wx/weakref.h>

#include <memory>

#include "documents/inverterdocument.h"
#include "link/inverterscopenotifier.h"
#include "qv/scoperawdata.h"
#include "qvx/qvxscopedata.h"

namespace scope {

constexpr uint32_t kIdInternalScopeState = 0x1000C;
constexpr uint32_t kIdInternalScopeBlock = 0x1000D;

// The model's state changes (and the document's views are updated) only when
// it differs.
void SetInternalScopeState(InverterDocument* document, qvx::ScopeData* model, qvx::ScopeData::ScopeState state);

class InternalScopeDevice : public wxEvtHandler, public InverterInternalScopeEventNotifier {
 public:
  explicit InternalScopeDevice(InverterDocument* document, uint32_t rows = 2000, uint32_t channels = 4);
  // Takes the store and notifier back from the thread first.
  ~InternalScopeDevice() override;
  InternalScopeDevice(const InternalScopeDevice&) = delete;
  InternalScopeDevice& operator=(const InternalScopeDevice&) = delete;

  // The device-side oscilloscope of a document, made on first use (2000
  // rows of 4 channels) and handed to its communication thread whenever the
  // thread is new; it lives as long as the document. Null for no document.
  static InternalScopeDevice* For(InverterDocument* document);
  // Its model (null for no document).
  static qvx::ScopeData* ModelFor(InverterDocument* document) {
    InternalScopeDevice* device = For(document);
    return device != nullptr ? device->GetModel() : nullptr;
  }

  qvx::ScopeData* GetModel() const { return model_.get(); }
  qv::ScopeRawData* GetRawData() const { return raw_.get(); }

  // Gives store and notifier to the document's communication thread; false
  // without one.
  bool Attach();
  void Detach();

  // Communication thread.
  void OnStarted(int status) override;
  void OnStopped(int status) override;
  void OnError(int code) override;
  void OnConnectionChanged(int connected) override;
  void OnStateRead() override;
  void OnDataBlockRead() override;

 private:
  enum Kind { kStarted = 6055, kStopped, kError, kConnectionChanged, kStateRead, kBlockRead };
  void Queue(Kind kind, int value);
  void OnReport(wxThreadEvent& event);

  wxWeakRef<InverterDocument> document_;
  std::unique_ptr<qv::ScopeRawData> raw_;
  std::unique_ptr<qvx::ScopeData> model_;
  InverterComThread* attachedTo_ = nullptr;
};

}  // namespace scope
