/*
 * Declares main-window panes that each carry one status view. Three of them keep a content panel
 * behind a pointer that GetContent hands out, while the actual values pane has a layout of its own
 * with a count of columns. The host reaches them through virtual methods: SetDocument hands over
 * another inverter document, and Update passes on the refresh. The content panel classes are only
 * forward declared, so a source file that calls into one must include its header as well.
 */
#pragma once
// The main window's panes of the status windows: a title line above the
// same content as the task frame's.
//
//   ActualValuesMainPanel       "ActualValues", rows in columns of at most 500
//   ErrorStateMainPanel         "ErrorState", ErrorStatePanel
//   DeviceUtilizationMainPanel  "DeviceUtilization", DeviceUtilizationPanel
//   MultiPumpMainPanel          "MultiPump", MultiPumpPanel (scrolled)

#include "app/views/mainpanel.h"

class DeviceUtilizationPanel;
class ErrorStatePanel;
class MultiPumpPanel;
class wxBoxSizer;

class MultiPumpMainPanel : public MainPanelWithGradient {
 public:
  // wxDECLARE_DYNAMIC_CLASS needs a default constructor, since wxWidgets creates such objects by
  // class name. An object made this way has no content yet, so GetContent returns null.
  MultiPumpMainPanel() = default;
  MultiPumpMainPanel(wxWindow* parent, InverterDocument* document, wxWindowID id = wxID_ANY,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                     const wxString& name = wxS("panel"));
  // The empty body ends the refresh here: the content panel gets no call from it.
  void Update() override {}
  void SetDocument(InverterDocument* document) override;
  MultiPumpPanel* GetContent() const { return content_; }

 private:
  wxBoxSizer* contentSizer_ = nullptr;
  // Null until the content is built, so callers of GetContent must allow for null.
  MultiPumpPanel* content_ = nullptr;
  wxDECLARE_DYNAMIC_CLASS(MultiPumpMainPanel);
};

class DeviceUtilizationMainPanel : public MainPanelWithGradient {
 public:
  DeviceUtilizationMainPanel() = default;
  DeviceUtilizationMainPanel(wxWindow* parent, InverterDocument* document, wxWindowID id = wxID_ANY,
                             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                             long style = 0, const wxString& name = wxS("panel"));
  void Update() override {}
  void SetDocument(InverterDocument* document) override;
  DeviceUtilizationPanel* GetContent() const { return content_; }

 private:
  wxBoxSizer* contentSizer_ = nullptr;
  DeviceUtilizationPanel* content_ = nullptr;
  wxDECLARE_DYNAMIC_CLASS(DeviceUtilizationMainPanel);
};

class ErrorStateMainPanel : public MainPanelWithGradient {
 public:
  ErrorStateMainPanel() = default;
  ErrorStateMainPanel(wxWindow* parent, InverterDocument* document, wxWindowID id = wxID_ANY,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                      const wxString& name = wxS("panel"));
  // The main window's refresh: the panel reads its values.
  void Update() override;
  void SetDocument(InverterDocument* document) override;
  ErrorStatePanel* GetContent() const { return content_; }

 private:
  wxBoxSizer* contentSizer_ = nullptr;
  ErrorStatePanel* content_ = nullptr;
  wxDECLARE_DYNAMIC_CLASS(ErrorStateMainPanel);
};

class ActualValuesMainPanel : public MainPanelWithControlItems {
 public:
  ActualValuesMainPanel() = default;
  // Takes the document before the parent, the reverse of the other panes' constructors.
  ActualValuesMainPanel(InverterDocument* document, wxWindow* parent, wxWindowID id = wxID_ANY,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                        const wxString& name = wxS("panel"));
  bool UsesSideBar() override { return true; }
  size_t GetActualValueColumnCount() const { return actualColumns_; }

 private:
  void CreateLayout();

  wxBoxSizer* rowSizer_ = nullptr;
  size_t actualColumns_ = 0;
  wxDECLARE_DYNAMIC_CLASS(ActualValuesMainPanel);
};
