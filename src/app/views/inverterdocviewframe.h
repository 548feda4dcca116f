#pragma once
// Base of every task frame of a document (control, actual values, device
// information, error state, oscilloscopes, developer tools, device
// utilization, multi-pump, parameter editor). It keeps the frame's
// registrations with its document consistent: a frame that changes document,
// closes or is destroyed leaves the old document's listener, pending-reply
// and scope-listener lists, so no document event reaches a frame that is
// gone. Run-time class "InverterDocViewFrame" (not creatable by name).

#include "qvx/docview/qvxdocview.h"

class InverterDocument;

class InverterDocViewFrame : public qvx::DocViewFrame {
 public:
  // Everything goes to qvx::DocViewFrame, which stores document and view
  // and makes itself the view's frame.
  InverterDocViewFrame(wxDocument* document, wxView* view, wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxDEFAULT_FRAME_STYLE, const wxString& name = wxASCII_STR(wxFrameNameStr));
  ~InverterDocViewFrame() override;

  // The frame's document when it is an InverterDocument, else null.
  InverterDocument* GetInverterDocument() const;

  // Leaves the current InverterDocument's lists, then keeps `document`
  // (null detaches the frame).
  void SetDocument(wxDocument* document) override;

 protected:
  // With a view: the view closes with its window and is deleted when it
  // agrees; without one the frame destroys itself. Then the frame is
  // detached. The close is never refused.
  void OnClose(wxCloseEvent& event);

 private:
  void LeaveDocument();

  wxDECLARE_CLASS(InverterDocViewFrame);
  wxDECLARE_EVENT_TABLE();
};
