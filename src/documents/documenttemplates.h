#pragma once
// The document templates: the device template takes the main family's
// device addresses and device files, the second family's template its
// drive-support addresses, and the all-files template only gives the file
// dialogs their combined entry. The application registers them
// (RegisterDocumentTemplates) with its main view class.

#include <wx/docview.h>

class ZelmorDocTemplate : public wxDocTemplate {
 public:
  // The document class is always ZelmorDeviceDocument, the flags visible.
  ZelmorDocTemplate(wxDocManager* manager, const wxString& description, const wxString& filter,
                    const wxString& dir, const wxString& ext, const wxString& docTypeName,
                    const wxString& viewTypeName, wxClassInfo* viewClass);
  // A "serial.auto", "serial.spf", "tcp.spf" or "simulator.spf" address,
  // else the filter.
  bool FileMatchesTemplate(const wxString& path) override;

 private:
  wxDECLARE_CLASS(ZelmorDocTemplate);
};

class QuendalDocTemplate : public wxDocTemplate {
 public:
  // The document class is the second family's device document
  // ("QuendalDeviceDocument", looked up by its class name: none until that
  // family is linked in).
  QuendalDocTemplate(wxDocManager* manager, const wxString& description, const wxString& filter,
                     const wxString& dir, const wxString& ext, const wxString& docTypeName,
                     const wxString& viewTypeName, wxClassInfo* viewClass);
  // A "serial.drivesupport" address, else the filter.
  bool FileMatchesTemplate(const wxString& path) override;

 private:
  wxDECLARE_CLASS(QuendalDocTemplate);
};

class ZelmorpcTemplate : public wxDocTemplate {
 public:
  ZelmorpcTemplate(wxDocManager* manager, const wxString& description, const wxString& filter);
  wxDocument* CreateDocument(const wxString& path, long flags = 0) override;
  bool FileMatchesTemplate(const wxString& path) override;

 private:
  wxDECLARE_CLASS(ZelmorpcTemplate);
};

// A text of the brand tables, the default when they do not hold it or it
// is empty.
wxString BrandText(const wxString& key, const wxString& defaultText);

// Registers the templates in their order: all files, device, motor,
// oscilloscope and, from level 3 on, update files; the second family's two
// only when the brand tables name their extensions (not "?"). Every
// template gets the view class.
void RegisterDocumentTemplates(wxDocManager* manager, wxClassInfo* viewClass, int accessLevel);
