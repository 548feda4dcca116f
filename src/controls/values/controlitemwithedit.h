#pragma once
// ControlItemWithEdit ("EditwithLabel"): one property of a parameter as a
// label and a value field with unit; a typed value is written through the
// document (and so to a connected drive). It adds the drive's number in
// front of the label, the data-set picture of the side bar, the
// manual-override check box, a read-only mode, dotted-quad IPv4 display and
// the colours of a value that is fresh (black), older than 2 s (grey) or
// written but not confirmed (italic bold red; black in a file document).

#include <cstdint>

#include <wx/timer.h>

#include "controls/items/controlitem.h"
#include "controls/values/valueitemparts.h"

class wxStaticBitmap;
class wxStaticText;
namespace qvx {
class CheckBox;
class TextWithUnitCtrl;
}  // namespace qvx

class ControlItemWithEdit : public ControlItem {
 public:
  static constexpr int kListenerId = 6050;
  static constexpr int kDataSetListenerId = ValueRow::kDataSetListenerId;
  static constexpr int kFieldId = 6052;
  static constexpr int kReplyId = 6053;
  static constexpr int kCheckId = 6054;
  // A value from the drive turns grey once it is this old.
  static constexpr int64_t kFreshMs = 2000;

  ControlItemWithEdit(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                      wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  qv::TypedValue GetValueString() const override;
  void SetValueString(const qv::TypedValue& value) override;
  void UpdateFromDocument();

  qvx::TextWithUnitCtrl* GetField() const { return field_; }
  qvx::CheckBox* GetOverrideCheckBox() const { return check_; }
  wxStaticText* GetNumberWindow() const { return row_.GetNumberWindow(); }
  wxStaticText* GetLabelWindow() const { return row_.GetLabelWindow(); }
  wxStaticBitmap* GetDataSetWindow() const { return row_.GetDataSetWindow(); }
  bool IsRefreshTimerRunning() const { return timer_.IsRunning(); }
  // Runs what the refresh timer's expiry runs (tests with a fake clock).
  void FireRefreshTimer();

 protected:
  wxSize DoGetBestSize() const override;

 private:
  bool IsIPv4() const;
  void OnParameterChanged(wxCommandEvent& event);
  void OnValueEntered(wxCommandEvent& event);
  void OnOverrideCheck(wxCommandEvent& event);
  void OnTimer(wxTimerEvent& event);

  ValueRow row_;
  qvx::TextWithUnitCtrl* field_ = nullptr;
  qvx::CheckBox* check_ = nullptr;
  wxTimer timer_;

  wxDECLARE_ABSTRACT_CLASS(ControlItemWithEdit);
};
