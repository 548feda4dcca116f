/*
 * Builds a fixed-size panel with a title and a connection sentence, centred in a scrolled window
 * that the constructor creates as its parent. CreateControls first gives that parent a sizer
 * around the panel, then fills the panel, asks DescribeConnection for the sentence and finally
 * fits both. The parent is what the frame deals with: GetPaneWindow returns it and Destroy goes
 * through it, so the two windows go together.
 */
#include "app/mainframe/connectingpanel.h"

#include <wx/filename.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/mainframe/maintexts.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "qvx/text/qvxmessage.h"
#include "widgets/windows/tipwindow.h"

namespace {

#define CONNECT wxT("ConnectPanel")

const qvx::ResText Title(CONNECT, wxT("Title"), wxT("Connecting Device"));
const qvx::ResText TextCom(CONNECT, wxT("TextCom"), wxT("Trying to connect to '$1' device on port '$2' ..."));
const qvx::ResText TextTcp(CONNECT, wxT("TextTCP"), wxT("Trying to connect to '$1' device with IP address '$2' ..."));

// The names of the two device families; the brand table supplies them.
const qvx::ResText BrandDeviceName(wxT("Brand"), wxT("Device"), wxString());
// "Device2" is declared with the second family's document templates.

wxString BrandDevice(const wxChar* key) { return app::texts::Lookup(wxT("Text"), wxT("Brand"), key, wxString()); }

constexpr int kScrollStep = 20;
constexpr long kStyle = wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(MainPanelConnect, MainPanel);

MainPanelConnect::MainPanelConnect(InverterDocument* document, wxWindow* parent, const wxString& name)
    : MainPanel(document,
                new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kStyle, wxT("panel")), name) {
  CreateControls();
}

MainPanelConnect::~MainPanelConnect() {
  // When the scrolled window is itself being deleted, it is already taking this child along and
  // must not be closed again.
  if (wxWindow* scrolled = GetParent(); scrolled != nullptr && !scrolled->IsBeingDeleted()) scrolled->Close(false);
}

wxWindow* MainPanelConnect::GetPaneWindow() { return GetParent(); }

bool MainPanelConnect::Destroy() {
  if (wxWindow* scrolled = GetParent()) return scrolled->Destroy();
  return MainPanel::Destroy();
}

wxString MainPanelConnect::DescribeConnection(const InverterDocument& document, bool* known) {
  *known = true;
  const DevicePort& port = document.GetDevicePort();
  if (document.UsesSchematics()) {
    // Only this family distinguishes TCP. With device name ABC and port name COM3 the other branch
    // gives "Trying to connect to 'ABC' device on port 'COM3' ...".
    if (port.IsTcp()) return TextTcp.Format(BrandDevice(wxT("Device")), port.GetOptions());
    return TextCom.Format(BrandDevice(wxT("Device")), port.GetDisplayName());
  }
  if (document.IsQuendal()) return TextCom.Format(BrandDevice(wxT("Device2")), port.GetDisplayName());
  *known = false;
  return wxT("???");
}

void MainPanelConnect::CreateControls() {
  if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(GetParent())) {
    scrolled->SetScrollRate(kScrollStep, kScrollStep);
    scrolled->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    // The two spacers of proportion 1 share the spare height equally, and the panel with
    // proportion 0 keeps its own size between them.
    outer->AddStretchSpacer(1);
    outer->Add(this, 0, wxALIGN_CENTER_HORIZONTAL);
    outer->AddStretchSpacer(1);
    scrolled->SetSizer(outer);
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* title = new qvx::TransparentStaticText(this, wxID_ANY, Title.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                                               wxT("staticText"));
  wxFont font = title->GetFont();
  // The cast cuts the fraction off: 9 points become 10.8 and so 10.
  font.SetPointSize(static_cast<int>(font.GetPointSize() * 1.2));
  font.SetWeight(wxFONTWEIGHT_BOLD);
  title->SetFont(font);
  // The line height of the title's font.
  const int h = title->GetTextExtent(wxT("M")).GetHeight();
  sizer->Add(h, h);
  sizer->Add(title, 0, wxLEFT | wxRIGHT, h);
  sizer->Add(h, h);
  if (InverterDocument* document = GetDocument()) {
    bool known = false;
    message_ = DescribeConnection(*document, &known);
    if (!known) {
      qvx::ShowErrorMessage(nullptr, SPF::DefaultCaseText.Format(wxT("0"), wxFileName(wxT(__FILE__)).GetFullName(),
                                                                 wxString::Format(wxT("%d"), __LINE__)));
    }
    auto* text = new qvx::TransparentStaticText(this, wxID_ANY, message_, wxDefaultPosition, wxDefaultSize, 0,
                                                wxT("staticText"));
    sizer->Add(text, 1, wxEXPAND | wxALL, h);
  }
  SetSizerAndFit(sizer);
  Layout();
  // Equal minimum and maximum sizes pin the panel; a sizer minimum of 300 x 80 becomes 350 x 130.
  const wxSize size = sizer->GetMinSize() + wxSize(kExtraSize, kExtraSize);
  SetSize(size);
  SetMinSize(size);
  SetMaxSize(size);
  // Comes last because the outer sizer measures the panel by the size just set.
  if (wxWindow* scrolled = GetParent(); scrolled != nullptr && scrolled->GetSizer() != nullptr) {
    scrolled->GetSizer()->SetSizeHints(scrolled);
    scrolled->Layout();
  }
}
