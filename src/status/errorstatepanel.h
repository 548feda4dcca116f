#pragma once
// What is wrong with a drive: its current error (the row of 0x70077), and,
// from access level 2 on, its error history (the 20 records of group 11,
// newest first, with the operating values stored with each) and its error
// counters (group 19). From level 3 on, on drives that allow it, the history
// can be cleared. The lists are rebuilt when the document reports the
// marker 0x10003, which RequestValues asks for last, and only when their
// contents changed, so selection and scrolling survive a refresh.

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/panel.h>

class InverterDocument;
class wxButton;
class wxListCtrl;
class wxNotebook;
class wxSizer;
class ZelmorDeleteErrorHistoryReplyWxEvent;
class ZelmorErrorAckReplyWxEvent;

namespace app {
class ControlItemInterface;
}

class ErrorStatePanel : public wxPanel {
 public:
  static constexpr int kHistoryListId = 6001;
  static constexpr int kCounterListId = 6002;
  static constexpr int kNotebookId = 6003;
  static constexpr int kListenerId = 6008;
  static constexpr int kClearButtonId = 6009;
  static constexpr uint32_t kMarkerId = 0x10003;

  struct HistoryEntry {
    uint32_t number = 0;
    uint32_t time = 0;
    uint32_t activeTime = 0;
    uint32_t visible = 1;
    uint32_t id = 0;
    bool operator==(const HistoryEntry& o) const {
      return number == o.number && time == o.time && activeTime == o.activeTime && visible == o.visible && id == o.id;
    }
  };
  struct CounterEntry {
    uint32_t number = 0;
    uint32_t count = 0;
    uint32_t id = 0;
    bool operator==(const CounterEntry& o) const { return number == o.number && count == o.count && id == o.id; }
  };
  struct ValueColumn {
    wxString key;
    wxString unit;
    int32_t precision = -1;
    wxString label;
  };

  ErrorStatePanel(InverterDocument* document, wxWindow* parent, wxWindowID id = wxID_ANY,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                  const wxString& name = wxS("panel"));
  ~ErrorStatePanel() override;

  // Leaves the old document's listeners and hands the new one to the
  // current-error row; registers nothing (a new document gets a new panel).
  virtual void SetDocument(InverterDocument* document);
  InverterDocument* GetDocument() const { return document_; }

  void RequestValues();
  void ShowHistory(bool show);
  void UpdateHistory();
  void UpdateCounters();

  bool IsHistoryAllowed() const { return historyAllowed_; }
  bool IsHistoryShown() const { return historyShown_; }
  wxListCtrl* GetHistoryList() const { return historyList_; }
  wxListCtrl* GetCounterList() const { return counterList_; }
  wxButton* GetClearButton() const { return clearButton_; }
  app::ControlItemInterface* GetCurrentErrorRow() const { return currentError_; }
  wxSizer* GetHistorySizer() const { return historySizer_; }
  const std::vector<HistoryEntry>& GetHistoryEntries() const { return history_; }
  const std::vector<CounterEntry>& GetCounterEntries() const { return counters_; }
  const std::vector<ValueColumn>& GetValueColumns() const { return valueColumns_; }
  // How often each list was rebuilt (an unchanged list is left alone).
  int GetHistoryRebuilds() const { return historyRebuilds_; }
  int GetCounterRebuilds() const { return counterRebuilds_; }

  // "%d:%02d:%02d", hours not wrapped at 24.
  static wxString FormatTime(uint32_t seconds);
  // Inserts a listed record where the history order puts it: newest first,
  // among equal times the record read later first, except that 0xB0013
  // does not pass a 0xB0000 it meets.
  static void InsertByTime(std::vector<HistoryEntry>& list, const HistoryEntry& entry);

 private:
  bool Feature(unsigned bit) const;
  void CreateValueColumns();
  void CreateControls();
  wxListCtrl* CreateList(wxWindow* parent, int id, const wxString& name);
  void AddHistoryRow(const HistoryEntry& entry);
  bool IsListed(const HistoryEntry& entry) const;
  void OnParameterChanged(wxCommandEvent& event);
  void OnErrorAckReply(ZelmorErrorAckReplyWxEvent& event);
  void OnDeleteHistoryReply(ZelmorDeleteErrorHistoryReplyWxEvent& event);
  void OnClearHistory(wxCommandEvent& event);

  InverterDocument* document_;
  app::ControlItemInterface* currentError_ = nullptr;
  wxListCtrl* historyList_ = nullptr;
  wxListCtrl* counterList_ = nullptr;
  wxSizer* historySizer_ = nullptr;
  wxButton* clearButton_ = nullptr;
  bool historyAllowed_ = false;
  bool historyShown_ = true;
  bool activeTimeColumn_ = false;
  std::vector<HistoryEntry> history_;
  std::vector<CounterEntry> counters_;
  std::vector<ValueColumn> valueColumns_;
  int historyRebuilds_ = 0;
  int counterRebuilds_ = 0;
  // Put back the widths the lists had before they were fitted to their size,
  // so that the fitted ones are not what is stored.
  std::vector<std::function<void()>> unfit_;
};
