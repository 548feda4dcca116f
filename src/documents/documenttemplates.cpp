/*
 * Creates the wxWidgets document templates that lead device addresses and files to their document
 * classes. RegisterDocumentTemplates takes extensions and captions from the brand texts by way of
 * BrandText, and each template's base constructor enters it into the manager. When the manager
 * later looks for a template by path, it calls FileMatchesTemplate: the two device templates first
 * test for an address of their own family, then fall back to the extension filter. The
 * registration order is therefore also the order in which templates are asked.
 */
#include "documents/documenttemplates.h"

#include "documents/documenttexts.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfiledocuments.h"
#include "link/deviceport.h"
#include "qvx/text/qvxrestext.h"

// The templates have no default constructor, so they use the macro without dynamic creation; it
// defines the class information that wxDECLARE_CLASS declares.
wxIMPLEMENT_CLASS(ZelmorDocTemplate, wxDocTemplate);
wxIMPLEMENT_CLASS(QuendalDocTemplate, wxDocTemplate);
wxIMPLEMENT_CLASS(ZelmorpcTemplate, wxDocTemplate);

namespace {
// The brand texts of the second family's files and drives: the templates
// exist only where the brand names the extensions. An empty text stands
// for the caller's default.
const qvx::ResText kFileExtension2(wxT("Brand"), wxT("FileExtension2"), wxString());
const qvx::ResText kFileExtension3(wxT("Brand"), wxT("FileExtension3"), wxString());
const qvx::ResText kFiles2(wxT("Brand"), wxT("Files2"), wxString());
const qvx::ResText kFiles3(wxT("Brand"), wxT("Files3"), wxString());
const qvx::ResText kDevice2(wxT("Brand"), wxT("Device2"), wxString());
const qvx::ResText kDevice3(wxT("Brand"), wxT("Device3"), wxString());
}  // namespace

ZelmorDocTemplate::ZelmorDocTemplate(wxDocManager* manager, const wxString& description, const wxString& filter,
                                     const wxString& dir, const wxString& ext, const wxString& docTypeName,
                                     const wxString& viewTypeName, wxClassInfo* viewClass)
    : wxDocTemplate(manager, description, filter, dir, ext, docTypeName, viewTypeName,
                    wxCLASSINFO(ZelmorDeviceDocument), viewClass, wxTEMPLATE_VISIBLE) {}

// The address test comes first because the filter would turn addresses down: "simulator.spf" does
// not match the default "*.zel". A path that parses to none of the three types is left to the base
// class.
bool ZelmorDocTemplate::FileMatchesTemplate(const wxString& path) {
  const DevicePort::DeviceType type = DevicePort::Parse(path).GetType();
  if (type == DevicePort::kSerialAuto || type == DevicePort::kSpf || type == DevicePort::kSimulator) return true;
  return wxDocTemplate::FileMatchesTemplate(path);
}

// The class is looked up by name once, during construction. If none is registered, FindClass gives
// null and the base class creates no document, though the template itself still exists and still
// matches paths.
QuendalDocTemplate::QuendalDocTemplate(wxDocManager* manager, const wxString& description, const wxString& filter,
                                       const wxString& dir, const wxString& ext, const wxString& docTypeName,
                                       const wxString& viewTypeName, wxClassInfo* viewClass)
    : wxDocTemplate(manager, description, filter, dir, ext, docTypeName, viewTypeName,
                    wxClassInfo::FindClass(wxT("QuendalDeviceDocument")), viewClass, wxTEMPLATE_VISIBLE) {}

bool QuendalDocTemplate::FileMatchesTemplate(const wxString& path) {
  if (DevicePort::Parse(path).GetType() == DevicePort::kDriveSupport) return true;
  return wxDocTemplate::FileMatchesTemplate(path);
}

// Both class infos are null because this template never opens anything; it is visible so that the
// file dialogs list its description and filter.
ZelmorpcTemplate::ZelmorpcTemplate(wxDocManager* manager, const wxString& description, const wxString& filter)
    : wxDocTemplate(manager, description, filter, wxString(), wxString(), wxString(), wxString(), nullptr, nullptr,
                    wxTEMPLATE_VISIBLE) {}

wxDocument* ZelmorpcTemplate::CreateDocument(const wxString&, long) { return nullptr; }

// Refuses even the paths its own filter covers, so that a search by path goes on to a template
// that can create a document.
bool ZelmorpcTemplate::FileMatchesTemplate(const wxString&) { return false; }

// A lookup without a result is recognised by its echo: for the key "Name" it is the string
// "Text|Brand|Name". That echo and an empty entry both give the default.
wxString BrandText(const wxString& key, const wxString& defaultText) {
  const wxString missing = wxT("Text|Brand|") + key;
  const wxString text = qvx::ResText::LookupText(wxT("Text"), wxT("Brand"), key);
  return text == missing || text.empty() ? defaultText : text;
}

void RegisterDocumentTemplates(wxDocManager* manager, wxClassInfo* viewClass, int accessLevel) {
  const wxString device = BrandText(wxT("FileExtension"), wxT("zel"));
  const wxString motor = BrandText(wxT("MotorFileExtension"), wxT("zelmot"));
  const wxString scope = BrandText(wxT("ScopeFileExtension"), wxT("zovadura"));
  const wxString update = BrandText(wxT("DownloadFileExtension"), wxT("zeldownload"));
  // A missing or empty brand extension becomes "?", which is tested below to leave the template
  // out.
  const wxString second = BrandText(wxT("FileExtension2"), wxT("?"));
  const wxString third = BrandText(wxT("FileExtension3"), wxT("?"));
  const wxString view = wxT("Inverter View");

  wxString all;
  // The separator goes before each entry except the first: with the default texts, two rounds give
  // "*.zel;*.zelmot". The update extension is not part of this list at any access level.
  for (const wxString& ext : {device, motor, scope, second, third}) {
    if (!all.empty()) all += wxT(";");
    all += wxT("*.") + ext;
  }
  // The manager owns a template once its constructor has run and deletes it later, so the pointers
  // are not kept here.
  new ZelmorpcTemplate(manager, DocumentTexts::AllFiles.Format(BrandText(wxT("Name"), wxT("Inverter"))), all);
  new ZelmorDocTemplate(manager, BrandText(wxT("files"), wxT("zel files")), wxT("*.") + device, wxString(), device,
                        wxT("Inverter"), view, viewClass);
  new wxDocTemplate(manager, BrandText(wxT("motorfiles"), wxT("zelmot files")), wxT("*.") + motor, wxString(), motor,
                    wxT("Motor"), view, wxCLASSINFO(ZelmorMotorDocument), viewClass, wxTEMPLATE_VISIBLE);
  new wxDocTemplate(manager, BrandText(wxT("ScopeFiles"), wxT("oscilloscope files")), wxT("*.") + scope, wxString(),
                    scope, wxT("Oscilloscope"), view, wxCLASSINFO(ZelmorOscilloscopeDocument), viewClass,
                    wxTEMPLATE_VISIBLE);
  if (accessLevel >= 3) {
    new wxDocTemplate(manager, BrandText(wxT("DownloadFiles"), wxT("parameter download files")),
                      wxT("*.") + update, wxString(), update, wxT("Download"), view,
                      wxCLASSINFO(zelmorDownloadDocument), viewClass, wxTEMPLATE_VISIBLE);
  }
  // The extension doubles as the description: with "abc" and no "Files2" text, the entry is called
  // "abc" and filters "*.abc".
  if (second != wxT("?")) {
    new QuendalDocTemplate(manager, BrandText(wxT("Files2"), second), wxT("*.") + second, wxString(), second,
                           wxT("Product2"), view, viewClass);
  }
  if (third != wxT("?")) {
    new QuendalDocTemplate(manager, BrandText(wxT("Files3"), third), wxT("*.") + third, wxString(), third,
                           wxT("Product3"), view, viewClass);
  }
}
