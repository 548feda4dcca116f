/*
 * Builds the scope menu of either oscilloscope family and carries out its save, data export and
 * comment commands. A constant table per family supplies ids, texts, model getter and document
 * writer, so one set of handlers serves both. A ScopeMenu keeps its handlers bound on the
 * top-level window for its own lifetime. Export and comment fetch the model from the document on
 * each call, while saving goes straight to the document's writer. Both file commands get their
 * path from ChooseSaveFile and store the chosen folder before they write.
 */
#include "scope/scopemenu.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/textdlg.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "documents/documenttemplates.h"
#include "documents/inverterdocument.h"
#include "qvx/files/qvxfileresult.h"
#include "qvx/files/qvxfiletypefilter.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxstocktexts.h"
#include "qvx/config/qvxwindowconfig.h"
#include "scope/scopeexport.h"
#include "scope/scopefilechoice.h"
#include "scope/scopetexts.h"
#include "scope/scopewindows.h"
#include "widgets/windows/windowgeometry.h"

namespace scope {

// The values follow the field order of ScopeMenuFamily: save, image, data, comment. The texts are
// bound by reference and not read here, so it does not matter whether scopetexts.cpp has
// initialised them yet.
const ScopeMenuFamily kPcScopeMenu{6021,          6022,
                                   6023,          6024,
                                   scopetext::pc, scopetext::PcFrameTitleScopeData, scopetext::PcFrameName,
                                   &PcScopeModelOf, &InverterDocument::WriteScopeFile};
const ScopeMenuFamily kInternalScopeMenu{6121,
                                         6122,
                                         6123,
                                         6124,
                                         scopetext::internal,
                                         scopetext::InternalFrameTitleScopeData,
                                         scopetext::InternalFrameName,
                                         &InternalScopeModelOf,
                                         &InverterDocument::WriteInternalScopeFile};

wxMenu* ScopeMenu::CreateItems(const ScopeMenuFamily& f, InverterDocument* document, wxMenu* menu) {
  if (menu == nullptr) menu = new wxMenu;
  const scopetext::Shared& t = f.texts;
  // A null document counts as no device, so its menu has no save item either.
  if (document != nullptr && document->IsDevice()) {
    menu->Append(f.saveId, qvx::stock::MenuFileSaveScope.GetText(), qvx::stock::HelpFileSaveScope.GetText());
  }
  menu->Append(f.exportImageId, t.exportImage.GetText(), t.helpExportImage.GetText());
  menu->Append(f.exportDataId, t.exportData.GetText(), t.helpExportData.GetText());
  menu->Append(f.addCommentId, t.addComment.GetText(), t.helpAddComment.GetText());
  return menu;
}

ScopeMenu::ScopeMenu(const ScopeMenuFamily& family, wxWindow* window, InverterDocument* document)
    : family_(family), window_(window), document_(document), topLevel_(qvx::GetTopLevelParent(window)) {
  if (topLevel_ == nullptr) return;
  topLevel_->Bind(wxEVT_MENU, &ScopeMenu::OnSave, this, family_.saveId);
  topLevel_->Bind(wxEVT_MENU, &ScopeMenu::OnExportData, this, family_.exportDataId);
  topLevel_->Bind(wxEVT_MENU, &ScopeMenu::OnAddComment, this, family_.addCommentId);
  topLevel_->Bind(wxEVT_UPDATE_UI, &ScopeMenu::OnUpdatePaused, this, family_.saveId);
  topLevel_->Bind(wxEVT_UPDATE_UI, &ScopeMenu::OnUpdatePaused, this, family_.exportDataId);
}

// Unbind finds a binding only by the same event type, method, handler and id, so this list must
// mirror the constructor's. topLevel_ is a plain pointer: the object has to be destroyed while
// that window still exists.
ScopeMenu::~ScopeMenu() {
  if (topLevel_ == nullptr) return;
  topLevel_->Unbind(wxEVT_MENU, &ScopeMenu::OnSave, this, family_.saveId);
  topLevel_->Unbind(wxEVT_MENU, &ScopeMenu::OnExportData, this, family_.exportDataId);
  topLevel_->Unbind(wxEVT_MENU, &ScopeMenu::OnAddComment, this, family_.addCommentId);
  topLevel_->Unbind(wxEVT_UPDATE_UI, &ScopeMenu::OnUpdatePaused, this, family_.saveId);
  topLevel_->Unbind(wxEVT_UPDATE_UI, &ScopeMenu::OnUpdatePaused, this, family_.exportDataId);
}

qvx::ScopeData* ScopeMenu::Model() const { return document_ != nullptr ? family_.model(document_) : nullptr; }

void ScopeMenu::OnUpdatePaused(wxUpdateUIEvent& event) {
  // Without a model Enable is not called, and the item keeps the state it had.
  if (qvx::ScopeData* model = Model()) event.Enable(model->GetState() == qvx::ScopeData::eScopePaused);
}

void ScopeMenu::OnSave(wxCommandEvent&) { SaveScopeData(); }
void ScopeMenu::OnExportData(wxCommandEvent&) { ExportData(); }
void ScopeMenu::OnAddComment(wxCommandEvent&) { AddComment(); }

void ScopeMenu::SaveScopeData() {
  qvx::FileTypeFilter filter;
  filter.Add(BrandText(wxS("ScopeFiles"), wxS("oscilloscope files")), BrandText(wxS("ScopeFileExtension"), wxS("zovadura")),
             0);
  wxConfigBase* config = wxConfigBase::Get(true);
  wxString directory;
  if (config != nullptr) {
    // The config object's current path is shared state. Each visit to "Paths" is undone with "..";
    // otherwise the second one below would end up in Paths/Paths.
    config->SetPath(wxS("Paths"));
    config->Read(wxS("PathScopeData"), &directory);
    config->SetPath(wxS(".."));
  }
  FileChoice choice;
  choice.parent = window_;
  choice.title = family_.saveTitle.GetText();
  choice.directory = directory;
  choice.wildcard = filter.GetWildcard();
  if (!ChooseSaveFile(choice)) return;
  // Reached only after a choice, so a cancelled dialog leaves the remembered folder as it was.
  if (config != nullptr) {
    config->SetPath(wxS("Paths"));
    config->Write(wxS("PathScopeData"), choice.chosenDirectory);
    config->SetPath(wxS(".."));
  }
  // The document shows its own failures.
  if (document_ != nullptr) (document_->*family_.write)(choice.path);
}

bool ScopeMenu::ExportData() {
  qvx::ScopeData* model = Model();
  if (model == nullptr) return false;
  // Checked before the dialog opens, so the user is not asked for a file name when there is
  // nothing to write.
  if (model->GetNoOfSamples() == 0) {
    qvx::ShowMessage(window_, family_.texts.messageNoSamples.GetText(), family_.frameName.GetText(),
                     qvx::kMsgNotice);
    return false;
  }
  qvx::FileTypeFilter filter;
  // The order matters: the position in this list is the filter index that is stored as "LogFilter"
  // and passed to ExportSeparatorOf. A reordering would change the meaning of indexes already
  // stored.
  filter.AddExcelUnicodeCsv();
  filter.AddCsv();
  filter.AddTxt();
  FileChoice choice;
  choice.parent = window_;
  choice.title = family_.texts.titleSaveData.GetText();
  qvx::ReadWindowConfig(window_, wxS("PathDataFiles"), &choice.directory);
  long index = 0;
  qvx::ReadWindowConfig(window_, wxS("LogFilter"), &index);
  choice.filterIndex = static_cast<int>(index);
  choice.wildcard = filter.GetWildcard();
  if (!ChooseSaveFile(choice)) return false;
  qvx::WriteWindowConfig(window_, wxS("PathDataFiles"), choice.chosenDirectory);
  qvx::WriteWindowConfig(window_, wxS("LogFilter"), static_cast<long>(choice.filterIndex));
  // A full recording takes seconds: once an export has run for a moment, a
  // bar shows how far it is and lets the user cancel it, and the windows
  // keep painting meanwhile (the dialog is modal, so nothing changes the
  // recording under the export).
  std::unique_ptr<wxProgressDialog> progress;
  const auto start = std::chrono::steady_clock::now();
  auto shown = start;
  bool cancelled = false;
  qvx::FileResult failure;
  const bool written = WriteScopeDataFile(
      *model, choice.path, ExportSeparatorOf(choice.filterIndex), family_.texts.timestamp.GetText(),
      [&](uint32_t rows, uint32_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (!progress) {
          // An export that finishes within 300 ms opens no dialog, and neither does the final
          // report, where rows has reached total.
          if (rows >= total || now - start < std::chrono::milliseconds(300)) return true;
          progress = std::make_unique<wxProgressDialog>(
              family_.texts.titleSaveData.GetText(), wxFileName(choice.path).GetFullName(), 1000, window_,
              wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME);
        } else if (rows < total && now - shown < std::chrono::milliseconds(50)) {
          // Later reports redraw the bar at most every 50 ms. The final one is let through
          // regardless of the time, so that the bar reaches its end.
          return true;
        }
        shown = now;
        // The bar's range is 1000: 3 of 4 rows give 750. The product is formed in 64 bits because
        // 32 bits would overflow from 4,294,968 rows on. A total of zero counts as complete, which
        // avoids the division. Update returns false once the user has pressed Cancel.
        cancelled = !progress->Update(static_cast<int>(total != 0 ? uint64_t{1000} * rows / total : 1000));
        return !cancelled;
      },
      &failure);
  // The progress dialog is application-modal, so it is removed before an error message may need
  // the user's answer.
  progress.reset();
  // A failed write after a cancel returns false without a message, since the user caused it.
  if (!written && !cancelled) {
    qvx::ShowErrorMessage(window_, qvx::FormatFileError(choice.path, failure));
    return false;
  }
  return written;
}

// The dialog starts with the present comment, so OK replaces the whole text, and an emptied field
// stores an empty comment. Cancel leaves the model alone.
void ScopeMenu::AddComment() {
  qvx::ScopeData* model = Model();
  if (model == nullptr) return;
  wxTextEntryDialog dialog(window_, family_.texts.messageAddComment.GetText(),
                           family_.texts.titleAddComment.GetText(), model->GetComment(),
                           wxOK | wxCANCEL | wxCENTRE);
  if (dialog.ShowModal() != wxID_OK) return;
  model->SetComment(dialog.GetValue());
}

}  // namespace scope
