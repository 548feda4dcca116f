#pragma once
// WriteParametersDialog: writes the listed parameters of a parameter vector
// into a drive, one request at a time: parameter records (group 2, record n
// to index n), operator-panel records (group 14), the lookup table (0x180001,
// with groups 24 and 25) and the pulse map (0x1C0001, group 28) for the main
// family, single values for the second. Before the first write it checks
// that a file fits the drive's board type and, for the second family, reads
// the values that decide which parameter sets may be written.

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

#include "model/parameteridlist.h"
#include "parameters/transfers/accessparametersdialog.h"

class InverterDocument;
class InverterParameterObjectVector;
class ZelmorParameterSetWxEvent;
class wxCommandEvent;

// The board-type check before a main-family file is written. `mode` is the
// value of 0xF0002 (-1 when missing: no check); "RD/SD" in the file counts
// as "R"; an empty drive type (no thread) never mismatches.
enum class BoardTypeCheck { kWrite, kRefuse, kAsk };
BoardTypeCheck CheckBoardType(int mode, bool fileHasType, const wxString& fileType, const wxString& driveType);

// Which group-2 ids a second-family drive takes, from the values read before
// writing (in the order they were asked for). False when too few values
// arrived or the variant is unknown; from access level 3 nothing is removed.
enum class SecondFamilyVariant { kNone, kBase, kE };
bool ApplyParameterSetFilter(SecondFamilyVariant variant, const std::vector<uint32_t>& values, int accessLevel,
                             std::vector<uint32_t>& ids);

class WriteParametersDialog : public AccessParametersDialog {
 public:
  // Borrowed thread of `document` (the forward target).
  WriteParametersDialog(wxWindow* parent, InverterDocument* document, InverterComThread* thread,
                        InverterParameterObjectVector* vector, uint8_t accessLevel, uint32_t writeMode);
  // Own thread for the address.
  WriteParametersDialog(wxWindow* parent, const wxString& address, InverterParameterObjectVector* vector,
                        uint8_t accessLevel, uint32_t writeMode);

  // Writes `ids` of `vector`: through the document's thread when it has one
  // (replies forwarded to it), else over an own connection to `address`
  // (asked for when empty; no answer gives 5101 without a dialog). `written`
  // receives the ids the drive confirmed, each once, in that order.
  static int Execute(wxWindow* parent, InverterDocument* document, InverterParameterObjectVector* vector,
                     const qvx::ParameterIdList& ids, uint8_t accessLevel, uint32_t writeMode,
                     qvx::ParameterIdList* written, int portOption, const wxString& address);

  // The port-selection dialog of the program (title, prompt, option) -> an
  // address, empty when cancelled. Without one an empty address stays empty.
  using PortSelector = std::function<wxString(wxWindow* parent, const wxString& title, const wxString& prompt,
                                              int option)>;
  static void SetPortSelector(PortSelector selector);
  // The address of `document` for a device document, else the selector's.
  static wxString SelectPort(wxWindow* parent, InverterDocument* document, int option);

  const std::vector<uint32_t>& GetPreReadValues() const { return preReadValues_; }

 protected:
  bool PrepareTransfer() override;
  qvx::ParameterObjectVector* GetParameterVector() override;
  bool ProcessNext() override;
  wxString GetTitleText() override;
  wxString GetFailureText(uint32_t id, int status) override;

 private:
  void Init();
  bool IsMainFamily() const;
  SecondFamilyVariant GetVariant() const;
  // False when the user or the check refused the file.
  bool PassesBoardTypeCheck();
  // Posts the reads that decide which parameter sets may be written.
  bool RequestPreRead();
  bool WriteNext();
  // Reports an id that cannot be written and moves past it.
  void SkipUnwritable(uint32_t id);
  void OnParameterSet(ZelmorParameterSetWxEvent& event);
  void OnSecondFamilyParameterSet(wxCommandEvent& event);
  void OnPreRead(wxCommandEvent& event);

  InverterParameterObjectVector* vector_;
  uint8_t accessLevel_;
  uint32_t writeMode_;
  InverterDocument* document_ = nullptr;
  bool firstStep_ = true;
  bool preReading_ = false;
  // A failed pre-read is to be repeated once the rest of its replies came.
  bool preReadRepeat_ = false;
  std::vector<uint32_t> preReadValues_;
};
