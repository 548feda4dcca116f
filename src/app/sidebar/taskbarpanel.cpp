/*
 * Builds a scrolled column of task groups from what the document supports and the access level
 * allows, and turns selections in it into command texts queued as events to the root window.
 * AddGroup returns a number for each group created; the members holding these numbers stay 0 for
 * groups left out, and they are compared with the open group to choose its command. The entries of
 * the parameter group run parallel to entryValues_, which leads from a menu id back to a filter
 * group. Document notifications update these entries only, while lastSelected_ keeps an already
 * open group from sending its command again.
 */
#include "app/sidebar/taskbarpanel.h"

#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/startup/accesslevel.h"
#include "app/mainframe/dockedpane.h"
#include "app/mainframe/mainframe.h"
#include "app/startup/programfiles.h"
#include "app/mainframe/tooltable.h"
#include "app/startup/zelmorpc.h"
#include "documents/inverterdocument.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/values/qvxvaluetable.h"
#include "widgets/bars/taskbar.h"
#include "widgets/windows/windowgeometry.h"

namespace app {

namespace {

#define TASKBAR wxT("TaskBar")

using qvx::ResTextButton;

const ResTextButton kCockpit(TASKBAR, wxT("Cockpit"));
const ResTextButton kParameter(TASKBAR, wxT("Parameter"));
const ResTextButton kActualValues(TASKBAR, wxT("Actual Values"));
const ResTextButton kError(TASKBAR, wxT("Error"));
const ResTextButton kControl(TASKBAR, wxT("Control"));
const ResTextButton kUtilization(TASKBAR, wxT("Device Utilization"));
const ResTextButton kMultipump(TASKBAR, wxT("Multipump"));
const ResTextButton kDeveloper(TASKBAR, wxT("Developer"));
const ResTextButton kSimulation(TASKBAR, wxT("Simulation"));
const ResTextButton kScope(TASKBAR, wxT("Oscilloscope"));
const ResTextButton kInternalScope(TASKBAR, wxT("Internal Oscilloscope"));

const qvx::ResTextError kTooManyGroups(wxT("Application"), wxT("E1201"), wxT("E1201 Parameter group $1 too high!"));

const wxColour kBackground(199, 203, 209);
const wxString kDefaultIcon = wxT("parameter.png");
const wxString kEmptyPanel = wxT("emptypanel");

// Bits count from the lowest bit of the first byte: bit 17 is mask 0x02 in byte 2, bit 40 is mask
// 0x01 in byte 5. The length test comes first, so a document with a shorter flag array counts as
// lacking the feature.
bool HasFeatureBit(const InverterDocument& document, unsigned bit) {
  const InverterDocument::FeatureFlags flags = document.GetFeatureFlags();
  return bit / 8 < flags.size() && (flags[bit / 8] & (1u << (bit % 8))) != 0;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(TaskBarPanel, wxScrolledWindow)
  EVT_MENU_RANGE(TaskBarPanel::kIdFirstEntry, TaskBarPanel::kIdLastEntry, TaskBarPanel::OnParameterEntry)
  EVT_MENU_RANGE(TaskBarPanel::kIdCockpit, TaskBarPanel::kIdInternalScope, TaskBarPanel::OnGroupSelected)
  EVT_COMMAND(TaskBarPanel::kIdListener, wxEVT_COMMAND_ENTER, TaskBarPanel::OnDocumentNotify)
wxEND_EVENT_TABLE()
// clang-format on

TaskBarPanel::TaskBarPanel(InverterDocument* document, wxWindow* parent, const wxString& name)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxHSCROLL | wxVSCROLL,
                       name),
      document_(document) {
  SetBackgroundColour(kBackground);
  BuildGroups();
  if (document_ != nullptr) {
    // Both registrations report under the same window id, so OnDocumentNotify tells them apart by
    // the event's integer.
    document_->AddListener(this, kIdListener, InverterDocument::kIdCompareValues);
    document_->AddListener(this, kIdListener, InverterDocument::kIdNames);
  }
}

TaskBarPanel::~TaskBarPanel() {
  // The weak reference reads as null once the document has gone, and also after DetachDocument, so
  // the listener is removed only from a living document.
  if (document_ != nullptr) document_->RemoveListener(this);
}

void TaskBarPanel::BuildGroups() {
  SetScrollRate(0, 20);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  taskBar_ = new qvx::TaskBar(this);
  sizer->Add(taskBar_, 0, wxEXPAND, 0);
  sizer->AddStretchSpacer(1);
  if (document_ != nullptr) {
    InverterDocument& doc = *document_;
    // Read once for all the groups: a later change of level doesn't add or remove groups in an
    // existing bar.
    const int level = AccessLevels::Get();
    const bool device = doc.IsDevice();
    const bool group2 = doc.HasGroup2();
    const auto add = [this](int id, const qvx::ResText& label) {
      return taskBar_->AddGroup(id, wxT("group"), label.GetText());
    };
    if (device && wxFileName::FileExists(ProgramFilePath(wxT("schematics/cockpit.xml")))) {
      cockpit_ = add(kIdCockpit, kCockpit);
    }
    if (group2) {
      // parameter_ must be set before the update, which finds the group by that number.
      parameter_ = add(kIdParameter, kParameter);
      UpdateParameterGroup();
    }
    if (doc.HasGroup6()) actualValues_ = add(kIdActualValues, kActualValues);
    if (doc.HasParameterB0000()) error_ = add(kIdError, kError);
    // With a restricted vendor this group also needs at least the OEM level; otherwise the
    // document's abilities alone decide.
    if (device && doc.HasGroup(13) && (!MainFrame::IsRestrictedVendor() || level >= kAccessOem)) {
      control_ = add(kIdControl, kControl);
    }
    if (doc.HasGroup30Feature()) utilization_ = add(kIdUtilization, kUtilization);
    if (group2 && HasFeatureBit(doc, 17)) multipump_ = add(kIdMultipump, kMultipump);
    if (doc.HasGroups24And25() && level >= kAccessApplication) developer_ = add(kIdDeveloper, kDeveloper);
    if (device && HasFeatureBit(doc, 40) && level >= kAccessApplication) simulation_ = add(kIdSimulation, kSimulation);
    if (doc.HasOscilloscope() && group2) scope_ = add(kIdScope, kScope);
    if (doc.HasInternalScope() && group2 && level >= kAccessApplication) {
      internalScope_ = add(kIdInternalScope, kInternalScope);
    }
  }
  if (taskBar_->GetSizer() != nullptr) taskBar_->GetSizer()->SetSizeHints(taskBar_);
  sizer->SetSizeHints(this);
  SetSizer(sizer);
}

int TaskBarPanel::GetGroupNumber(int windowId) const {
  switch (windowId) {
    case kIdCockpit: return cockpit_;
    case kIdParameter: return parameter_;
    case kIdActualValues: return actualValues_;
    case kIdError: return error_;
    case kIdControl: return control_;
    case kIdUtilization: return utilization_;
    case kIdMultipump: return multipump_;
    case kIdDeveloper: return developer_;
    case kIdSimulation: return simulation_;
    case kIdScope: return scope_;
    case kIdInternalScope: return internalScope_;
    default: return 0;
  }
}

wxBitmap TaskBarPanel::LoadBitmap(bool reportMissing, const wxString& fileName) {
  // The second argument is the file name without folder and extension, so "parameter.png" gives
  // "parameter".
  const wxString path = ZELMORpc::GetResourcePath(fileName);
  return LoadIconBitmap(path, wxFileName(path).GetName(), GetLabel(), reportMissing, this);
}

// Reconciles the entries with the document's current table by position instead of rebuilding the
// group. With entries 3, 5 and a new table 3, 7, 9, the first keeps its icon, the second gets a
// new text and icon, and the third is appended. Entries past the end of a shorter table are
// removed last.
void TaskBarPanel::UpdateParameterGroup() {
  if (document_ == nullptr || taskBar_ == nullptr) return;
  auto* group = dynamic_cast<qvx::TaskBarItemGroup*>(taskBar_->FindGroup(parameter_));
  if (group == nullptr) return;
  const qvx::ValueTable table(document_->GetFilterGroupTableText(false, false));
  const wxBitmap fallback = LoadBitmap(true, kDefaultIcon);
  // An icon that can't be loaded is replaced by the default without a report; only a missing
  // default icon is reported.
  const auto iconOf = [&](int32_t value) {
    const wxBitmap icon = LoadBitmap(false, InverterDocument::GetFilterGroupIcon(value));
    return icon.IsOk() ? icon : fallback;
  };
  for (size_t i = 0; i < table.GetCount(); ++i) {
    const int32_t value = table.GetValueAt(i);
    const wxString label = table.GetLabelAt(i, wxString());
    // The ids 7061 to 7161 give room for 101 entries, index 0 to 100. Index 101 would need id
    // 7162, so the error names that filter group and the loop ends. Returning early skips no
    // removal, because the table is then longer than the list of entries.
    if (static_cast<int>(i) + kIdFirstEntry > kIdLastEntry) {
      qvx::ShowErrorMessage(this, kTooManyGroups.Format(wxString::Format(wxT("%d"), value)));
      return;
    }
    const int index = static_cast<int>(i);
    if (index < group->GetEntryCount()) {
      // The text is set even when the number is unchanged, since a filter group may be renamed;
      // the icon depends on the number alone and is loaded again only when that differs.
      group->SetEntryText(index, label);
      if (entryValues_[i] != value) {
        entryValues_[i] = value;
        group->SetEntryBitmap(index, iconOf(value));
      }
    } else {
      entryValues_.push_back(value);
      group->AddEntry(kIdFirstEntry + index, label, iconOf(value));
    }
  }
  // Removing from the end keeps the remaining ids contiguous from kIdFirstEntry, and each removal
  // drops the matching value so that both lists stay equally long.
  while (group->GetEntryCount() > static_cast<int>(table.GetCount())) {
    group->RemoveEntry(group->GetEntryCount() - 1);
    entryValues_.pop_back();
  }
}

void TaskBarPanel::PostCommand(const wxString& text) {
  // The queue takes ownership of the event and delivers it after the current handler has returned.
  // Without a root window the command is dropped.
  if (wxWindow* root = qvx::GetRootWindow(this)) wxQueueEvent(root, new qvxCommandEvent(text));
}

// The id's offset is the index into entryValues_: id 7063 is index 2, and if the value there is 5,
// the command is "parameterpanel" with argument 5.
void TaskBarPanel::OnParameterEntry(wxCommandEvent& event) {
  const int index = event.GetId() - kIdFirstEntry;
  if (index < 0 || index >= kMaxEntries || static_cast<size_t>(index) >= entryValues_.size()) return;
  PostCommand(FormatCommandText(wxT("parameterpanel"), static_cast<int>(entryValues_[index])));
}

void TaskBarPanel::OnGroupSelected(wxCommandEvent& /*event*/) {
  if (taskBar_ == nullptr) return;
  // The open group is asked from the bar rather than taken from the event, so a repeated report of
  // the same group ends here.
  const int open = taskBar_->GetSelectedGroupId();
  if (open == lastSelected_) return;
  Relayout();
  Update();
  const struct {
    int group;
    const wxChar* command;
  } commands[] = {
      {scope_, wxT("scopepanel")},          {internalScope_, wxT("internalscopepanel")},
      {cockpit_, wxT("cockpit")},           {actualValues_, wxT("actualvaluespanel")},
      {error_, wxT("errorpanel")},          {control_, wxT("controlpanel")},
      {developer_, wxT("developer")},       {simulation_, wxT("simulation")},
      {utilization_, wxT("deviceutilization")}, {multipump_, wxT("multipump")},
  };
  // The parameter group isn't in the table, so opening it sends "emptypanel()"; its entries then
  // choose the actual panel.
  wxString name = kEmptyPanel;
  for (const auto& c : commands) {
    // Groups left out have number 0; without the first test an open group of 0 would match one of
    // them.
    if (c.group != 0 && c.group == open) {
      name = c.command;
      break;
    }
  }
  PostCommand(name + wxT("()"));
  lastSelected_ = open;
}

void TaskBarPanel::OnDocumentNotify(wxCommandEvent& event) {
  const auto id = static_cast<uint32_t>(event.GetInt());
  if (id != InverterDocument::kIdCompareValues && id != InverterDocument::kIdNames) return;
  UpdateParameterGroup();
  Relayout();
}

void TaskBarPanel::SelectGroup(int group, bool open) {
  if (taskBar_ == nullptr) return;
  if (open) {
    // Set before the bar is changed, so that OnGroupSelected finds the group already recorded and
    // returns without a command.
    lastSelected_ = group;
    taskBar_->SelectGroup(group);
  } else {
    taskBar_->CollapseGroup(group);
  }
  // The report of the change sends no command here, and so lays out nothing.
  Relayout();
}

void TaskBarPanel::SelectScopeGroup(bool open) { SelectGroup(scope_, open); }

void TaskBarPanel::SelectInternalScopeGroup(bool open) { SelectGroup(internalScope_, open); }

void TaskBarPanel::SelectParameterGroup() {
  if (parameter_ == lastSelected_) return;
  SelectGroup(parameter_, true);
}

void TaskBarPanel::Relayout() {
  wxSizer* sizer = GetSizer();
  if (sizer == nullptr) return;
  sizer->Layout();
  // The scrollable area follows the sizer's minimum size, so it must be set after the layout and
  // before the scroll bars are adjusted.
  SetVirtualSize(sizer->GetMinSize());
  AdjustScrollbars();
  Refresh();
  if (GetParent() != nullptr) GetParent()->Refresh();
}

bool TaskBarPanel::SetControlPanel(wxWindow* panel) {
  if (controlPanel_ != nullptr || GetSizer() == nullptr || panel == nullptr) return false;
  controlPanel_ = panel;
  // Position 1 lies between the task bar and the stretch spacer, which keeps taking up the space
  // left below.
  GetSizer()->Insert(1, panel, 0, wxEXPAND | wxTOP | wxLEFT, 10);
  Relayout();
  FitPane();
  return true;
}

bool TaskBarPanel::RemoveControlPanel(bool relayout) {
  if (controlPanel_ == nullptr || GetSizer() == nullptr) return false;
  // Detach only takes the window out of the sizer; Destroy then ends it, and the cleared pointer
  // lets SetControlPanel accept another.
  GetSizer()->Detach(controlPanel_);
  controlPanel_->Destroy();
  controlPanel_ = nullptr;
  if (relayout) Relayout();
  return true;
}

// The listener must go while the reference is still set. Afterwards the groups stay visible, but
// UpdateParameterGroup does nothing.
bool TaskBarPanel::DetachDocument() {
  if (document_ != nullptr) document_->RemoveListener(this);
  const bool removed = RemoveControlPanel(false);
  document_ = nullptr;
  return removed;
}

void TaskBarPanel::FitPane() { FitDockedPane(this); }

wxSize TaskBarPanel::DoGetBestSize() const {
  const wxSize bar = taskBar_ != nullptr ? taskBar_->GetBestSize() : wxSize(0, 0);
  const wxSize control = controlPanel_ != nullptr ? controlPanel_->GetBestSize() : wxSize(0, 0);
  // The parts stand one above the other, so the wider one decides the width and the heights add
  // up. A bar of 200 x 300, a control panel of 180 x 120 and a scroll bar 17 wide give 217 x 420.
  return wxSize(std::max(bar.x, control.x) + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), bar.y + control.y);
}

}  // namespace app
