#pragma once
// The drive's utilization statistics: the operating time spent in each class
// of six quantities (rated motor current, inverter rated current, rated
// motor power and frequency, internal and IGBT temperature) and, where the
// drive has them (feature bit 53), fifteen further counters. Page "Tabular"
// holds read-only grids, page "Graphically" a choice of the quantity and a
// pie chart of its classes. Refreshed whenever the document reports one of
// the three statistics request ids, whoever asked for the read.
//
// Block A (0x1E001F..) is the rated motor current and block B (0x1E0029..)
// the inverter rated current, as the choice names them; the table heads
// follow the same order.

#include <array>
#include <cstdint>
#include <vector>

#include <wx/panel.h>

#include "widgets/graphs/chart.h"

class InverterDocument;
class wxChoice;
class wxGrid;
class wxNotebook;

namespace qvx {
class PieChartCtrl;
}

class DeviceUtilizationPanel : public wxPanel {
 public:
  static constexpr int kListenerId = 6002;
  static constexpr int kNotebookId = 6001;
  static constexpr int kTemperatureTableId = 6003;
  static constexpr int kRatedValueTableId = 6004;
  static constexpr int kExtendedTableId = 6005;
  static constexpr int kChoiceId = 6006;
  static constexpr uint32_t kTemperatureRequest = 0x1E000A;
  static constexpr uint32_t kRatedValueRequestA = 0x1E001E;
  static constexpr uint32_t kRatedValueRequest = 0x1E0032;
  static constexpr uint32_t kExtendedRequest = 0x1E0046;
  static constexpr size_t kListCount = 6;

  // The document must not be null.
  DeviceUtilizationPanel(InverterDocument* document, wxWindow* parent, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, const wxString& name = wxS("panel"));
  ~DeviceUtilizationPanel() override;

  // Leaves the old document's listeners; registers nothing with the new one.
  virtual void SetDocument(InverterDocument* document);
  InverterDocument* GetDocument() const { return document_; }

  wxGrid* GetTemperatureTable() const { return temperatureTable_; }
  wxGrid* GetRatedValueTable() const { return ratedValueTable_; }
  wxGrid* GetExtendedTable() const { return extendedTable_; }
  wxChoice* GetChoice() const { return choice_; }
  qvx::PieChartCtrl* GetPieChart() const { return pie_; }
  const qvx::ChartDataPtr& GetPieData() const { return pieData_; }
  wxNotebook* GetNotebook() const { return notebook_; }
  const std::vector<qvx::ChartSlice>& GetSliceList(size_t list) const { return lists_.at(list); }

  // The colour of slice k (opaque).
  static wxColour SliceColour(size_t k);
  // The value id of slice k of a list and the id whose caption labels it.
  static uint32_t SliceValueId(size_t list, size_t k);
  static uint32_t SliceLabelId(size_t list, size_t k);
  static size_t SliceCount(size_t list) { return list < 4 ? 7 : 4; }

  // The feature bit 53 (byte 6, bit 0x20) of the document.
  bool HasExtendedCounters() const;

  void UpdateCaptions(wxGrid* table, uint32_t first, int rows);
  void FillTemperatureTable();
  void FillRatedValueTable();
  void FillExtendedTable();
  void BuildTemperatureSlices();
  void BuildRatedValueSlices();

 private:
  void CreateControls(bool extended);
  wxGrid* CreateTable(wxWindow* page, int id, int rows, int cols, bool columnLabels);
  void FillList(size_t list);
  uint32_t Seconds(uint32_t id) const;
  wxString Caption(uint32_t id) const;
  void PostChoice();
  void OnParameterChanged(wxCommandEvent& event);
  void OnCategoryChoice(wxCommandEvent& event);

  InverterDocument* document_;
  wxNotebook* notebook_ = nullptr;
  wxGrid* temperatureTable_ = nullptr;
  wxGrid* ratedValueTable_ = nullptr;
  wxGrid* extendedTable_ = nullptr;
  wxChoice* choice_ = nullptr;
  qvx::PieChartCtrl* pie_ = nullptr;
  qvx::ChartDataPtr pieData_;
  std::array<std::vector<qvx::ChartSlice>, kListCount> lists_;
};
