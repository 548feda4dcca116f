#pragma once
// ParameterMenu: the parameter commands of every window that shows a
// parameter table: the menu entries (export, data-set copies, compare) put
// into a menu by static functions, and an event handler that carries out the
// three compare commands for one document. It binds its handlers on the
// top-level window of its owner, so the menu commands of that window reach
// it; the grid binds the export and copy commands there itself.

#include <wx/event.h>

#include "qvx/files/qvxencodedfile.h"

class InverterDocument;
class wxMenu;
class wxUpdateUIEvent;

class ParameterMenu : public wxEvtHandler {
 public:
  static constexpr int kIdCompare = 6036;
  static constexpr int kIdCompareWithFile = 6037;
  static constexpr int kIdCompareWithFactorySettings = 6038;
  static constexpr int kIdCompareOff = 6039;

  ParameterMenu(wxWindow* owner, InverterDocument* document);
  ~ParameterMenu() override;

  void SetDocument(InverterDocument* document) { document_ = document; }
  InverterDocument* GetDocument() const { return document_; }

  // The given menu (or a new one, owned by the caller) with the entries.
  static wxMenu* CreateMenu(InverterDocument* document, wxMenu* menu = nullptr);
  static void AppendItems(wxMenu* menu, bool withCompare, bool mainFamily);

  static void CompareWithFile(wxWindow* parent, InverterDocument* document);
  static void CompareWithFactorySettings(wxWindow* parent, InverterDocument* document);
  // Reads the file of the kind into a vector beside the document and makes
  // its values the document's compare values; false (and the message shown)
  // when it could not be read.
  static bool LoadCompareFile(wxWindow* parent, InverterDocument* document, const wxString& path,
                              const qvx::FileHeaderInfo& kind);
  // The compare file's kind from its tag; false with the message shown
  // when it has none of this document's family.
  static bool IdentifyCompareFile(wxWindow* parent, InverterDocument* document, const wxString& path,
                                  qvx::FileHeaderInfo* kind);

 private:
  void OnCompareWithFile(wxCommandEvent& event);
  void OnCompareWithFactorySettings(wxCommandEvent& event);
  void OnCompareOff(wxCommandEvent& event);
  void OnUpdateCompareWithFactorySettings(wxUpdateUIEvent& event);
  void OnUpdateCompareOff(wxUpdateUIEvent& event);

  wxWindow* owner_;
  InverterDocument* document_;
  wxWindow* bound_ = nullptr;

  wxDECLARE_CLASS(ParameterMenu);
};
