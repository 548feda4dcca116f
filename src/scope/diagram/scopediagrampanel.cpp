/*
 * Turns timer ticks and window events into pictures of a ScopeData that the panel only borrows.
 * Painting, copying, dragging and exporting all draw through RenderToBitmap, while OnTimer decides
 * from the model's change count, its state and the ticks gone by whether a redraw is due. The
 * constructor reads the timer period from the window's configuration, hooks the menu commands on
 * the top-level window and starts the timer; the destructor takes the hooks off again. With a null
 * model the timer handler, the tool tip and the context menu do nothing.
 */
#include "scope/diagram/scopediagrampanel.h"

#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/mstream.h>

#include <string>

#include "qvx/files/qvxfileresult.h"
#include "qvx/files/qvxfiletypefilter.h"
#include "qvx/text/qvxmessage.h"
#include "scope/scopefilechoice.h"
#include "qvx/text/qvxstocktexts.h"
#include "qvx/config/qvxwindowconfig.h"
#include "scope/scopetexts.h"
#include "widgets/windows/popupmenu.h"
#include "widgets/windows/windowgeometry.h"

wxIMPLEMENT_ABSTRACT_CLASS(ScopeDiagramPanel, MainPanel);

wxBEGIN_EVENT_TABLE(ScopeDiagramPanel, MainPanel)
  EVT_PAINT(ScopeDiagramPanel::OnPaint)
  EVT_ERASE_BACKGROUND(ScopeDiagramPanel::OnEraseBackground)
  EVT_SIZE(ScopeDiagramPanel::OnSize)
  EVT_MOTION(ScopeDiagramPanel::OnMotion)
  EVT_CONTEXT_MENU(ScopeDiagramPanel::OnContextMenu)
  EVT_LEFT_DOWN(ScopeDiagramPanel::OnLeftDown)
  EVT_MENU(ScopeDiagramPanel::kExportImageCommandId, ScopeDiagramPanel::OnExportImage)
  EVT_MENU(wxID_COPY, ScopeDiagramPanel::OnCopy)
  EVT_TIMER(ScopeDiagramPanel::kTimerId, ScopeDiagramPanel::OnTimer)
wxEND_EVENT_TABLE()

ScopeDiagramPanel::ScopeDiagramPanel(const scope::ScopeMenuFamily& family, qvx::ScopeData* model,
                                     InverterDocument* document, wxWindow* parent, const wxString& name)
    : MainPanel(document, parent, name),
      family_(family),
      model_(model),
      timer_(this, kTimerId),
      diagram_(family.texts) {
  // Together with the empty OnEraseBackground this keeps wxWidgets from clearing the background
  // before a paint, which would show as flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetMinSize(wxSize(250, 250));
  // In milliseconds. The clamp below caps it at one hour: a stored 250 stays 250, a stored 5000000
  // becomes 3600000.
  long interval = 100;
  if (!qvx::ReadWindowConfig(this, wxS("UpdateInterval"), &interval)) {
    qvx::WriteWindowConfig(this, wxS("UpdateInterval"), 100L);
  }
  // The timer needs a positive period; a stored 0 or less runs it as fast as
  // it can (1 ms).
  interval_ = static_cast<int>(std::max(1L, std::min(interval, 3600000L)));
  topLevel_ = qvx::GetTopLevelParent(this);
  if (topLevel_ != nullptr && topLevel_ != this) {
    // Command events climb from child to parent, never down, so a menu choice delivered to the
    // top-level window would not reach the panel's own event table.
    topLevel_->Bind(wxEVT_MENU, &ScopeDiagramPanel::OnCopy, this, wxID_COPY);
    topLevel_->Bind(wxEVT_MENU, &ScopeDiagramPanel::OnExportImage, this, family_.exportImageId);
  }
  timer_.Start(interval_);
}

ScopeDiagramPanel::~ScopeDiagramPanel() {
  // Unbind matches on the same event, method, object and id as Bind, so these calls mirror the
  // constructor's and use the window remembered there.
  if (topLevel_ != nullptr && topLevel_ != this) {
    topLevel_->Unbind(wxEVT_MENU, &ScopeDiagramPanel::OnCopy, this, wxID_COPY);
    topLevel_->Unbind(wxEVT_MENU, &ScopeDiagramPanel::OnExportImage, this, family_.exportImageId);
  }
  timer_.Stop();
  menu_.reset();
}

void ScopeDiagramPanel::SetScopeData(qvx::ScopeData* model) {
  // The panel never deletes the model; whoever destroys it must first pass null or another model
  // here.
  model_ = model;
  if (model == nullptr) timer_.Stop();
}

// The first matching test wins and the limits are inclusive. At 30 s per division, 10000 samples
// give 0, 10001 give 2 and 30000 give 4; 7200 s gives 10 whatever the sample count. With a 100 ms
// timer, 4 means a redraw about every 400 ms.
int ScopeDiagramPanel::TickDivisor(double timePerDiv, uint32_t samples) {
  if (timePerDiv <= 60 && samples <= 10000) return 0;
  if (timePerDiv <= 600 && samples <= 20000) return 2;
  if (timePerDiv > 3600) return 10;
  return 4;
}

void ScopeDiagramPanel::RenderToBitmap(wxBitmap& bitmap) {
  const uint32_t count = diagram_.Render(bitmap, GetClientSize(), model_);
  // Only a render made inside RedrawNow may mark the model as drawn. A copy or export of newer
  // data leaves the screen behind, and the next tick must still see the difference.
  if (timerRepaint_) lastChangeCount_ = count;
}

void ScopeDiagramPanel::OnPaint(wxPaintEvent&) {
  // A paint handler has to create its wxPaintDC even when it draws nothing, or the window stays
  // invalid and is asked to paint again; hence the DC comes before the size test.
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  if (size.x <= 0 || size.y <= 0) return;
  RenderToBitmap(buffer_);
  dc.DrawBitmap(buffer_, 0, 0);
}

void ScopeDiagramPanel::OnEraseBackground(wxEraseEvent&) {}

void ScopeDiagramPanel::OnSize(wxSizeEvent& event) {
  // The picture depends on the client size, so the whole window is invalidated, not just the newly
  // exposed strip.
  Refresh(true);
  event.Skip();
}

void ScopeDiagramPanel::OnMotion(wxMouseEvent& event) {
  if (model_ != nullptr) ShowValuesAt(event.GetPosition());
}

void ScopeDiagramPanel::ShowValuesAt(const wxPoint& point) {
  if (model_ == nullptr) return;
  const wxString text = diagram_.ValuesTextAt(point, *model_);
  if (text.empty()) {
    UnsetToolTip();
  } else if (GetToolTipText() != text) {
    SetToolTip(text);
  }
}

void ScopeDiagramPanel::OnLeftDown(wxMouseEvent&) {
  wxBitmap bitmap;
  // Drawn into a local bitmap, not buffer_, so a repaint during the drag cannot change what is
  // dropped. DoDragDrop returns only when the drag has ended, so the locals live long enough.
  RenderToBitmap(bitmap);
  wxBitmapDataObject data(bitmap);
  wxDropSource source(data, this);
  source.DoDragDrop(wxDrag_CopyOnly);
}

void ScopeDiagramPanel::OnContextMenu(wxContextMenuEvent&) {
  if (model_ == nullptr) return;
  qvx::PopupMenu menu(qvx::GetTopLevelParent(this));
  menu.Append(wxID_COPY, qvx::stock::MenuEditCopy.GetText(), qvx::stock::HelpEditCopy.GetText());
  scope::ScopeMenu::CreateItems(family_, GetDocument(), &menu);
  menu.Popup();
}

void ScopeDiagramPanel::OnCopy(wxCommandEvent&) { CopyToClipboard(); }

void ScopeDiagramPanel::OnExportImage(wxCommandEvent&) { ExportImage(); }

void ScopeDiagramPanel::CopyToClipboard() {
  wxBitmap bitmap;
  RenderToBitmap(bitmap);
  if (!wxTheClipboard->Open()) return;
  // The clipboard takes ownership of the data object, so it is not deleted here.
  wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
  wxTheClipboard->Close();
}

void ScopeDiagramPanel::ExportImage() {
  wxBitmap bitmap;
  // Rendered before the dialog opens: the file shows the recording as it was when the command was
  // given, even if it runs on meanwhile.
  RenderToBitmap(bitmap);
  qvx::FileTypeFilter filter;
  filter.AddImageType(wxBITMAP_TYPE_PNG);
  filter.AddImageType(wxBITMAP_TYPE_BMP);
  scope::FileChoice choice;
  choice.parent = this;
  choice.title = family_.texts.titleSaveImage.GetText();
  qvx::ReadWindowConfig(this, wxS("PathImageFiles"), &choice.directory);
  choice.wildcard = filter.GetWildcard();
  if (!scope::ChooseSaveFile(choice)) return;
  qvx::WriteWindowConfig(this, wxS("PathImageFiles"), choice.chosenDirectory);
  // The picture is encoded in memory and written whole: a disk that fills
  // or a folder that refuses the file leaves an older picture of that name
  // as it was, and the user is told why.
  wxMemoryOutputStream encoded;
  // Starts as a failure, so a picture that cannot be encoded is reported just like one that cannot
  // be written.
  qvx::FileResult written(qvx::kFileWriteFailed);
  if (bitmap.ConvertToImage().SaveFile(encoded, static_cast<wxBitmapType>(filter.GetType(choice.filterIndex)))) {
    std::string bytes(encoded.GetLength(), '\0');
    encoded.CopyTo(bytes.data(), bytes.size());
    written = qvx::WriteWholeFile(choice.path, bytes.data(), bytes.size());
  }
  if (!written.IsOk()) qvx::ShowErrorMessage(this, qvx::FormatFileError(choice.path, written));
}

void ScopeDiagramPanel::RedrawNow() {
  timerRepaint_ = true;
  Refresh(true);
  Update();
  timerRepaint_ = false;
}

void ScopeDiagramPanel::OnTimer(wxTimerEvent&) {
  if (model_ == nullptr) return;
  const int divisor = TickDivisor(model_->GetTimePerDiv(), model_->GetNoOfSamples());
  // Counted before the test: with a divisor of 4, ticks 1 to 3 return and the fourth redraws. A
  // moved change count redraws at once, whatever the divisor.
  ++ticks_;
  // An unchanged recording is redrawn only while it runs, and then only
  // every divisor-th tick.
  if (model_->GetChangeCount() == lastChangeCount_ &&
      !(ticks_ >= divisor && model_->GetState() == qvx::ScopeData::eScopeRunning)) {
    return;
  }
  RedrawNow();
  // A paint that did not run (hidden window) still counts the model drawn.
  lastChangeCount_ = model_->GetChangeCount();
  // The values may have changed under a resting pointer, which sends no motion event, so the tool
  // tip is refreshed here too.
  ShowValuesAt(ScreenToClient(wxGetMousePosition()));
  ticks_ = 0;
}
