/*
 * Cuts the ties between a task frame and its document and view, whichever of them goes first.
 * Changing document, closing and destruction all run LeaveDocument while the old document pointer
 * is still stored, because that pointer is the only way to reach the listener list.
 */
#include "app/views/inverterdocviewframe.h"

#include "documents/inverterdocument.h"

wxIMPLEMENT_CLASS(InverterDocViewFrame, qvx::DocViewFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(InverterDocViewFrame, qvx::DocViewFrame)
  EVT_CLOSE(InverterDocViewFrame::OnClose)
wxEND_EVENT_TABLE()
// clang-format on

InverterDocViewFrame::InverterDocViewFrame(wxDocument* document, wxView* view, wxWindow* parent, wxWindowID id,
                                           const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                                           const wxString& name)
    : qvx::DocViewFrame(document, view, parent, id, title, pos, size, style, name) {}

InverterDocViewFrame::~InverterDocViewFrame() {
  LeaveDocument();
  if (wxView* view = GetView()) {
    // The view may already hold another frame; its pointer is then left alone.
    if (view->GetFrame() == this) view->SetFrame(nullptr);
    SetView(nullptr);
  }
}

InverterDocument* InverterDocViewFrame::GetInverterDocument() const {
  return dynamic_cast<InverterDocument*>(GetDocument());
}

void InverterDocViewFrame::LeaveDocument() {
  if (InverterDocument* document = GetInverterDocument()) document->RemoveListener(this);
}

void InverterDocViewFrame::SetDocument(wxDocument* document) {
  LeaveDocument();
  qvx::DocViewFrame::SetDocument(document);
}

void InverterDocViewFrame::OnClose(wxCloseEvent& /*event*/) {
  if (wxView* view = GetView()) {
    if (view->Close(true)) delete view;
  } else {
    Destroy();
  }
  // The members are still usable after Destroy, since wxWidgets deletes a top-level window later,
  // from its pending list.
  SetDocument(nullptr);
}
