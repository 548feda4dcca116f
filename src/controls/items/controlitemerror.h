#pragma once
// ControlItemError ("ListCtrlError"): the drive's current errors from its
// four bit words (two error words, two pending words): a counter line, a
// list of number and message per error or warning, and a "Reset" button that
// sends the error acknowledge. The second family's drive reports one error
// number in place of error word 2.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "controls/items/controlitem.h"

class wxButton;
class wxListCtrl;
class wxStaticText;

// The rows the words give. Pair 1 numbers 1-31, pair 2 numbers 32-62; a bit
// set in the error word or only in the pending word (a warning) gives a row;
// bit 31 never does.
struct ErrorListRow {
  uint32_t number;
  bool bold;     // the pending bit is set
  bool warning;  // pending without the error bit
};
struct ErrorWords {
  uint32_t error1 = 0;
  uint32_t error2 = 0;
  uint32_t pending1 = 0;
  uint32_t pending2 = 0;
};
std::vector<ErrorListRow> ComputeErrorRows(const ErrorWords& words);
// Set bits of both error words and both pending-only words (all 32 bits).
int CountErrors(const ErrorWords& words);
// Some error bit set and none also pending.
bool IsResetEnabled(const ErrorWords& words);

class ControlItemError : public ControlItem {
 public:
  static constexpr int kListId = 6051;
  static constexpr int kResetId = 6052;

  ControlItemError(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, wxWindowID id,
                   const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  ~ControlItemError() override;

  bool AcceptsFocus() const override;
  void RequestValue() override;
  // Scaled as the page's other items, but never narrower than the list's
  // columns up to the message need.
  void Rescale(double factor, int originX, int originY) override;
  void RefreshList();

  wxListCtrl* GetList() const { return list_; }
  wxButton* GetResetButton() const { return reset_; }
  wxStaticText* GetCounter() const { return counter_; }
  int GetErrorCount() const { return errorCount_; }

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void CreateList();
  void AddRow(const wxString& number, const wxString& message, bool bold, bool warning);
  void ShowDetails();
  void HideDetails();
  void RelayoutParent(bool scrollToEnd);
  void OnErrorWordChanged(wxCommandEvent& event);
  void OnReset(wxCommandEvent& event);
  void ForwardDoubleClick(wxMouseEvent& event);

  wxStaticText* counter_ = nullptr;
  wxListCtrl* list_ = nullptr;
  wxButton* reset_ = nullptr;
  std::vector<uint32_t> wordIds_;
  // Gives the list back the column widths it had before it was fitted.
  std::function<void()> unfit_;
  std::array<uint32_t, 4> lastWords_{{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}};
  int errorCount_ = 0;
  bool sidebar_ = false;

  wxDECLARE_ABSTRACT_CLASS(ControlItemError);
};
