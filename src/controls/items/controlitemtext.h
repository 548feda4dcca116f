#pragma once
// The small items of pages and panels: ControlItemText ("Text", a fixed
// caption or the live value of one parameter property), ControlItemStatus
// ("Status", the drive's operating state 0x70058 as the document shows it)
// and ControlItemSpacer ("Spacer", a grey 100 x 30 placeholder, also the
// side bar's drop marker).

#include <cstdint>

#include "controls/items/controlitem.h"

class wxTextCtrl;

namespace qvx {
class TransparentStaticText;
}

// The parameter binding of a caption "parameter:<id>[:<key>]": the id in
// C notation (0x hexadecimal, leading 0 octal, else decimal) and the
// property key ("value" without one); false when the id is no such number.
bool ParseTextBinding(const wxString& rest, uint32_t* id, wxString* key);

class ControlItemText : public ControlItem {
 public:
  static constexpr int kChangedId = 6050;

  ControlItemText(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, wxWindowID id,
                  const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  bool AcceptsFocus() const override { return false; }
  bool UsesDeviceValues() const override { return false; }
  void Rescale(double factor, int originX, int originY) override;

  void UpdateValue();
  qvx::TransparentStaticText* GetCaption() const { return caption_; }
  uint32_t GetBoundId() const { return boundId_; }
  const wxString& GetBoundKey() const { return boundKey_; }

 private:
  void OnParameterChanged(wxCommandEvent& event);
  void Fit() override;

  qvx::TransparentStaticText* caption_ = nullptr;
  int initialFontSize_ = 0;
  uint32_t boundId_ = 0;
  wxString boundKey_ = wxS("value");
  double scale_ = 1.0;

  wxDECLARE_ABSTRACT_CLASS(ControlItemText);
};

class ControlItemStatus : public ControlItem {
 public:
  static constexpr int kStateId = 6001;
  static constexpr uint32_t kStateParameter = 0x70058;
  // The main family's motor-turning value: an enabled drive whose motor
  // turns reads as running, so the text follows it too.
  static constexpr uint32_t kTurningParameter = 0x6004B;

  ControlItemStatus(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                    wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  // A display of the drive's state: the keyboard passes it by.
  bool AcceptsFocus() const override { return false; }
  void Rescale(double factor, int originX, int originY) override;
  void UpdateState();
  wxTextCtrl* GetField() const { return field_; }

 private:
  void OnStateChanged(wxCommandEvent& event);

  wxTextCtrl* field_ = nullptr;
  int initialFontSize_ = 0;
  int initialWidth_ = 0;
  int initialHeight_ = 0;

  wxDECLARE_ABSTRACT_CLASS(ControlItemStatus);
};

class ControlItemSpacer : public ControlItem {
 public:
  ControlItemSpacer(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                    wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  bool AcceptsFocus() const override { return false; }
  bool UsesDeviceValues() const override { return false; }

 protected:
  wxSize DoGetBestSize() const override { return wxSize(100, 30); }

  wxDECLARE_ABSTRACT_CLASS(ControlItemSpacer);
};

// Registers "Spacer", "Status" and "Text" (the text item with the
// transparent-window style).
void RegisterTextItems();
