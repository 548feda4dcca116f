#pragma once
// The amortisation calculator: the user picks an application case (a load,
// a machine type and a motor power) from the cases that the customer folder
// "custom1" beside the program lists in "custom1/choices.xml"; Ok opens the
// case's simulator parameter file, merges the case's custom parameter files
// into it, gives it the amortisation schematic page and fills the main
// window's side bar with the calculator's values. The figures themselves
// come from the simulated drive, the page and the custom parameter files.
//
// Every file of a case is named relative to "custom1" and must stay inside
// it: a name that is absolute or climbs out with ".." is refused with a
// message, like a missing file.

#include <wx/dialog.h>
#include <wx/string.h>

#include <vector>

#include "documents/zelmor/zelmordevicedocument.h"
#include "qvx/files/qvxxmlparser.h"

class InverterDocument;
class ZULAmortisationDialog;
class wxComboBox;

// Runs the dialog's document set-up while the case's simulator document
// opens (the document runs the processor registered with it once).
class AmortisationCustomInit : public ZelmorDocumentProcessor {
 public:
  explicit AmortisationCustomInit(ZULAmortisationDialog* dialog) : dialog_(dialog) {}
  void Process(ZelmorDeviceDocument& document) override;

 private:
  ZULAmortisationDialog* dialog_;
};

class ZULAmortisationDialog : public wxDialog {
 public:
  static constexpr int kLoadListId = 6050;
  static constexpr int kMachineListId = 6051;
  static constexpr int kPowerListId = 6052;
  // The title-bar menu's copy entry; the dialog handles no command with it.
  static constexpr int kCopyId = 5032;
  static constexpr int kMaxWidth = 1000;

  // The folder of the calculator's files, relative to the program's folder.
  static const wxString kFolder;                // "custom1"
  static const wxString kChoicesFile;           // "custom1/choices.xml"
  static const wxString kCustomParameterFile;   // "customparameter.xml"
  static const wxString kSchematicFile;         // "schematics/amortisation.xml"

  // One application case, in file order.
  struct Choice {
    wxString load;
    wxString type;
    double power = 0;     // kW
    wxString powerText;   // "%.2f kW" in the locale in force
    wxString file;
    wxString machineParameterFile;
    wxString loadParameterFile;
  };

  ZULAmortisationDialog(wxWindow* parent, const wxString& title, const wxString& name);
  ~ZULAmortisationDialog() override = default;

  // The set-up of the opened simulator document: the schematic page, then
  // the custom, machine and load parameter files that are set.
  void InitDocument(InverterDocument* document);

  // True for an empty name and for a name relative to "custom1" that stays
  // inside it and names an existing file; otherwise an error box and false.
  bool CheckCustomFile(const wxString& name);
  // Lexically: not absolute, no ".." step ("/" and "\" both separate).
  static bool IsInsideFolder(const wxString& name);
  // The full name of a case's file: empty when the name is empty, is not
  // inside the folder lexically, or resolves to a place outside it.
  static wxString CaseFilePath(const wxString& name);
  // The cases of a choices file's root ("Amortisation"): every "choice" of
  // its first "Choices", in file order.
  static std::vector<Choice> ReadChoices(const qvx::XmlNode& root);

  const std::vector<Choice>& GetChoices() const { return choices_; }
  wxComboBox* GetLoadList() const { return loads_; }
  wxComboBox* GetMachineList() const { return machines_; }
  wxComboBox* GetPowerList() const { return powers_; }
  const wxString& GetCustomParameterFile() const { return customFile_; }
  const wxString& GetMachineParameterFile() const { return machineFile_; }
  const wxString& GetLoadParameterFile() const { return loadFile_; }

  // The help page that Help opens (empty when there is none).
  static wxString FindHelpPage();

 private:
  void CreateControls();
  void InitChoices();
  void LoadChoices();
  void FillMachineChoice();
  void FillPowerChoice();
  // Opens the case; false when its file cannot be opened (dialog stays).
  bool ApplyChoice(const wxString& file, const wxString& machineFile, const wxString& loadFile);

  void OnHelp(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnLoadSelected(wxCommandEvent& event);
  void OnMachineSelected(wxCommandEvent& event);

  wxComboBox* loads_ = nullptr;
  wxComboBox* machines_ = nullptr;
  wxComboBox* powers_ = nullptr;
  wxString customFile_;
  wxString machineFile_;
  wxString loadFile_;
  std::vector<Choice> choices_;

  wxDECLARE_EVENT_TABLE();
};
