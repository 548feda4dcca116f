/*
 * Drives the device-side diagram with the same cycle of timer, change count and repaint as the
 * general scope panel, but with its own fixed export command and a tick counter shared by its
 * instances. Paint, clipboard, drag and export each have RenderToBitmap draw the current model at
 * the client size. The constructor must find the top-level window before it can hook Copy and the
 * image export there, and the timer starts last, when the rest is set up. The model belongs to
 * someone else and may be replaced or set to null at run time.
 */
#include "scope/internaloscilloscopediagrampanel.h"

#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/menu.h>

#include "qvx/qvxfiletypefilter.h"
#include "scope/internaloscilloscopemenu.h"
#include "qvx/qvxstocktexts.h"
#include "qvx/qvxwindowconfig.h"
#include "scope/scopetexts.h"
#include "widgets/popupmenu.h"
#include "widgets/windowgeometry.h"

namespace {

// Ticks of all diagram panels since the last unforced redraw; GUI thread only.
int g_ticks = 0;

}  // namespace

wxIMPLEMENT_ABSTRACT_CLASS(InternalOscilloscopeDiagramPanel, MainPanel);

wxBEGIN_EVENT_TABLE(InternalOscilloscopeDiagramPanel, MainPanel)
  EVT_PAINT(InternalOscilloscopeDiagramPanel::OnPaint)
  EVT_ERASE_BACKGROUND(InternalOscilloscopeDiagramPanel::OnEraseBackground)
  EVT_SIZE(InternalOscilloscopeDiagramPanel::OnSize)
  EVT_MOTION(InternalOscilloscopeDiagramPanel::OnMotion)
  EVT_CONTEXT_MENU(InternalOscilloscopeDiagramPanel::OnContextMenu)
  EVT_LEFT_DOWN(InternalOscilloscopeDiagramPanel::OnLeftDown)
  EVT_MENU(6001, InternalOscilloscopeDiagramPanel::OnExportImage)
  EVT_MENU(wxID_COPY, InternalOscilloscopeDiagramPanel::OnCopy)
  EVT_TIMER(InternalOscilloscopeDiagramPanel::kTimerId, InternalOscilloscopeDiagramPanel::OnTimer)
wxEND_EVENT_TABLE()

InternalOscilloscopeDiagramPanel::InternalOscilloscopeDiagramPanel(qvx::ScopeData* model,
                                                                   InverterDocument* document, wxWindow* parent,
                                                                   const wxString& name)
    : MainPanel(document, parent, name),
      model_(model),
      timer_(this, kTimerId) {
  // The paint handler covers the whole client area, so wxWidgets is told not to prepare a
  // background of its own.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetMinSize(wxSize(250, 250));
  long interval = 100;
  // When no interval can be read, the default is written back, so the configuration then holds an
  // entry that can be edited.
  if (!qvx::ReadWindowConfig(this, wxS("UpdateInterval"), &interval)) {
    qvx::WriteWindowConfig(this, wxS("UpdateInterval"), 100L);
  }
  // The timer needs a positive period; a stored 0 or less runs it as fast as
  // it can (1 ms).
  interval_ = static_cast<int>(std::max(1L, std::min(interval, 3600000L)));
  topLevel_ = qvx::GetTopLevelParent(this);
  if (topLevel_ != nullptr && topLevel_ != this) {
    topLevel_->Bind(wxEVT_MENU, &InternalOscilloscopeDiagramPanel::OnCopy, this, wxID_COPY);
    // InternalOscilloscopeMenu offers the image export as 6022; kExportImageId must keep the same
    // number, or the menu entry no longer arrives here.
    topLevel_->Bind(wxEVT_MENU, &InternalOscilloscopeDiagramPanel::OnExportImage, this, kExportImageId);
  }
  // The timer sends its events to this panel under kTimerId, the id by which the event table picks
  // OnTimer.
  timer_.Start(interval_);
}

InternalOscilloscopeDiagramPanel::~InternalOscilloscopeDiagramPanel() {
  // The same condition as in the constructor: hooks exist only if a top-level window other than
  // the panel was found.
  if (topLevel_ != nullptr && topLevel_ != this) {
    topLevel_->Unbind(wxEVT_MENU, &InternalOscilloscopeDiagramPanel::OnCopy, this, wxID_COPY);
    topLevel_->Unbind(wxEVT_MENU, &InternalOscilloscopeDiagramPanel::OnExportImage, this, kExportImageId);
  }
  timer_.Stop();
}

void InternalOscilloscopeDiagramPanel::SetScopeData(qvx::ScopeData* model) {
  model_ = model;
  // Without a model a tick would return at once, so the timer need not run.
  if (model == nullptr) timer_.Stop();
}

// Slow or large recordings are redrawn less often. The tests depend on their order: 600 s per
// division with 20000 samples gives 2, 601 s gives 4, 3600 s still 4, and 3601 s gives 10. A
// result of 0 is met by every tick, since the counter is at least 1 when compared.
int InternalOscilloscopeDiagramPanel::TickDivisor(double timePerDiv, uint32_t samples) {
  if (timePerDiv <= 60 && samples <= 10000) return 0;
  if (timePerDiv <= 600 && samples <= 20000) return 2;
  if (timePerDiv > 3600) return 10;
  return 4;
}

void InternalOscilloscopeDiagramPanel::RenderToBitmap(wxBitmap& bitmap) {
  const uint32_t count = diagram_.Render(bitmap, GetClientSize(), model_);
  // Renders for the clipboard, a drag or a file do not touch the remembered count, so they cannot
  // hide a change from the timer.
  if (timerRepaint_) lastChangeCount_ = count;
}

void InternalOscilloscopeDiagramPanel::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  // A collapsed pane has no area to make a bitmap for.
  if (size.x <= 0 || size.y <= 0) return;
  RenderToBitmap(buffer_);
  dc.DrawBitmap(buffer_, 0, 0);
}

void InternalOscilloscopeDiagramPanel::OnEraseBackground(wxEraseEvent&) {}

void InternalOscilloscopeDiagramPanel::OnSize(wxSizeEvent& event) {
  Refresh(true);
  // Skipping lets the default size handling run as well; without it the event would end here.
  event.Skip();
}

void InternalOscilloscopeDiagramPanel::OnMotion(wxMouseEvent& event) {
  if (model_ != nullptr) ShowValuesAt(event.GetPosition());
}

void InternalOscilloscopeDiagramPanel::ShowValuesAt(const wxPoint& point) {
  if (model_ == nullptr) return;
  const wxString text = diagram_.ValuesTextAt(point, *model_);
  if (text.empty()) {
    // An empty text means there is nothing to show at this point, so an earlier tool tip must not
    // linger. An unchanged text is not set again, as this runs on each mouse move and after timer
    // redraws.
    UnsetToolTip();
  } else if (GetToolTipText() != text) {
    SetToolTip(text);
  }
}

void InternalOscilloscopeDiagramPanel::OnLeftDown(wxMouseEvent&) {
  wxBitmap bitmap;
  RenderToBitmap(bitmap);
  wxBitmapDataObject data(bitmap);
  wxDropSource source(data, this);
  // Blocks until the button is released or the drag is cancelled. Copy is the only effect offered,
  // so a target cannot ask for a move.
  source.DoDragDrop(wxDrag_CopyOnly);
}

void InternalOscilloscopeDiagramPanel::OnContextMenu(wxContextMenuEvent&) {
  if (model_ == nullptr) return;
  // The top-level window is the menu's parent because the handlers for Copy and the image export
  // are bound there.
  qvx::PopupMenu menu(qvx::GetTopLevelParent(this));
  menu.Append(wxID_COPY, qvx::stock::MenuEditCopy.GetText(), qvx::stock::HelpEditCopy.GetText());
  InternalOscilloscopeMenu::CreateMenu(GetDocument(), &menu);
  menu.Popup();
}

void InternalOscilloscopeDiagramPanel::OnCopy(wxCommandEvent&) { CopyToClipboard(); }

void InternalOscilloscopeDiagramPanel::OnExportImage(wxCommandEvent&) { ExportImage(); }

void InternalOscilloscopeDiagramPanel::CopyToClipboard() {
  wxBitmap bitmap;
  RenderToBitmap(bitmap);
  // Opening fails while another program holds the clipboard; the copy is then dropped without a
  // message. Rendering comes first, so the clipboard is held only briefly.
  if (!wxTheClipboard->Open()) return;
  wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
  wxTheClipboard->Close();
}

void InternalOscilloscopeDiagramPanel::ExportImage() {
  wxBitmap bitmap;
  // Taken before the modal dialog, during which the model may go on changing.
  RenderToBitmap(bitmap);
  qvx::FileTypeFilter filter;
  filter.AddImageType(wxBITMAP_TYPE_PNG);
  filter.AddImageType(wxBITMAP_TYPE_BMP);
  wxString directory;
  qvx::ReadWindowConfig(this, wxS("PathImageFiles"), &directory);
  wxFileDialog dialog(this, scopetext::internal.titleSaveImage.GetText(), directory, wxEmptyString,
                      filter.GetWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                      wxS("filedlg"));
  if (dialog.ShowModal() != wxID_OK) return;
  // Stored only after the user has confirmed, so a cancelled dialog leaves the remembered folder
  // alone.
  qvx::WriteWindowConfig(this, wxS("PathImageFiles"), dialog.GetDirectory());
  // The index of the chosen filter entry, not the extension typed, selects the format.
  bitmap.SaveFile(dialog.GetPath(), static_cast<wxBitmapType>(filter.GetType(dialog.GetFilterIndex())));
}

void InternalOscilloscopeDiagramPanel::RedrawNow() {
  timerRepaint_ = true;
  Refresh(true);
  Update();
  timerRepaint_ = false;
}

void InternalOscilloscopeDiagramPanel::OnTimer(wxTimerEvent&) {
  if (model_ == nullptr) return;
  const int divisor = TickDivisor(model_->GetTimePerDiv(), model_->GetNoOfSamples());
  // Keeps counting while a recording is idle, so one that starts to run is usually redrawn on its
  // first tick instead of waiting out the divisor.
  ++g_ticks;
  // An unchanged recording is redrawn only while it runs, and then only
  // every divisor-th tick.
  if (model_->GetChangeCount() == lastChangeCount_ &&
      !(g_ticks >= divisor && model_->GetState() == qvx::ScopeData::eScopeRunning)) {
    return;
  }
  RedrawNow();
  // A paint that did not run (hidden window) still counts the model drawn.
  lastChangeCount_ = model_->GetChangeCount();
  // wxGetMousePosition gives screen coordinates, while ShowValuesAt expects client ones.
  ShowValuesAt(ScreenToClient(wxGetMousePosition()));
  g_ticks = 0;
}
