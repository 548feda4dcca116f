#pragma once
// A multi-pump group of up to six pumps as the connected drive (master or
// second master) reports it in its multi-pump record: one grid column per
// pump with function, address, state, speeds, operating time and the
// drive's own pressures, and a button that acknowledges the slave pumps'
// errors. Outside multi-pump mode, or on a slave, one line of text stands
// instead. While the grid shows, a 1000 ms timer reads the record.

#include <cstdint>

#include <wx/panel.h>
#include <wx/timer.h>

class InverterDocument;
class wxButton;
class wxGrid;
class wxStaticText;
class ZelmorAckMultipumpErrorsReplyWxEvent;

class MultiPumpPanel : public wxPanel {
 public:
  static constexpr int kListenerId = 6001;
  static constexpr int kTimerId = 6002;
  static constexpr int kGridId = 6003;
  static constexpr int kButtonId = 6004;
  static constexpr int kPollMs = 1000;
  static constexpr uint32_t kRecordId = 0x200000;

  MultiPumpPanel(InverterDocument* document, wxWindow* parent, wxWindowID id = wxID_ANY,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                 const wxString& name = wxS("panel"));
  ~MultiPumpPanel() override;

  // Leaves the old document's listeners; registers nothing with the new one.
  virtual void SetDocument(InverterDocument* document);
  InverterDocument* GetDocument() const { return document_; }

  wxGrid* GetGrid() const { return grid_; }
  wxButton* GetButton() const { return button_; }
  wxStaticText* GetModeText() const { return modeText_; }
  const wxTimer& GetTimer() const { return timer_; }
  const wxString& GetTargetPressureText() const { return targetPressure_; }
  const wxString& GetActualPressureText() const { return actualPressure_; }
  // True while the grid (not the mode text) is shown.
  bool IsGridShown() const;

  void UpdateMode();
  void UpdateAcknowledgeButton();
  void UpdateGrid();
  void UpdatePressureTexts();
  // " (N):" and one line per error bit, "Timeout" for a fault without bits;
  // empty without the pump's fault flag.
  wxString GetPumpErrorText(int pump) const;
  // The background colour of a status cell for a state (and the speed, for
  // state 3) and the state whose text it shows; false for 7 and above 11.
  static bool StatusCellLook(uint32_t state, double speed, wxColour* colour, uint32_t* shownState);

 private:
  void CreateControls();
  wxSizer* CreateGrid();
  int GetTextWidth(const wxString& text) const;
  uint32_t UInt(uint32_t id) const;
  double Double(uint32_t id) const;
  wxString Unit(uint32_t id) const;
  wxString SpeedText(double value) const;
  // The status cell of a column; false when the update has to end there.
  bool UpdateStatusCell(int column, bool ownColumn);
  void UpdateGridAsMaster();
  void UpdateGridAsSecondMaster();
  void UpdateSlaveColumn(int pump);
  void MarkInactive(int column);
  void ShowGrid(bool shown, const wxString& text);
  void OnAcknowledgeReply(ZelmorAckMultipumpErrorsReplyWxEvent& event);
  void OnAcknowledge(wxCommandEvent& event);
  void OnParameterChanged(wxCommandEvent& event);
  void OnTimer(wxTimerEvent& event);

  InverterDocument* document_;
  wxStaticText* modeText_ = nullptr;
  wxGrid* grid_ = nullptr;
  wxString targetPressure_;
  wxString actualPressure_;
  wxTimer timer_;
  wxButton* button_ = nullptr;
};
