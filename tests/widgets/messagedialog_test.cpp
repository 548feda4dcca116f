/*
 * Tests the message box, the functions that show it modally, and the runs in which it must not
 * appear at all. A modal call blocks, so a DialogDriver is set up beforehand; its function acts on
 * the box while the call waits, and what it learns goes into local variables that are checked
 * afterwards. Other tests only construct the dialog and inspect its children and style.
 * Application services and the resources folder are global, so tests that replace them put the
 * earlier value back.
 */
#include "widgets/windows/messagedialog.h"

#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/graphs/drawhelpers.h"
#include "widgetstestsupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/uiaction.h>

#include <vector>

namespace {

using qvx::MessageDialog;
using widgetstest::DialogDriver;

// Children are listed in the order they were created, so the result also shows the order of the
// buttons. Texts, pictures and lists fail the cast and are left out.
std::vector<int> ButtonIds(wxWindow* dialog) {
  std::vector<int> ids;
  for (wxWindow* child : dialog->GetChildren()) {
    if (dynamic_cast<wxButton*>(child)) ids.push_back(child->GetId());
  }
  return ids;
}

// A key event as the toolkit delivers it to the dialog.
void SendKey(wxWindow* target, wxEventType type, int key, bool control = false, bool shift = false) {
  wxKeyEvent event(type);
  event.m_keyCode = key;
  event.m_controlDown = control;
  event.m_shiftDown = shift;
  event.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(event);
}

TEST(MessageDialog, StyleWordGivesButtonsInOrderAndTheirResultIds) {
  // The style word is a set of bits: 0x1 is OK, 0x2 Cancel, 0x8 Yes, 0x10 No and 0x400 Close.
  // 0x7FB is the bits from 0x1 to 0x400 without 0x4, ten bits for ten buttons. The close box comes
  // only with OK, Cancel or Close, so 0x18 has none.
  struct Case {
    uint32_t style;
    std::vector<int> buttons;
    bool closeBox;
  } cases[] = {
      {0x1, {wxID_OK}, true},
      {0x3, {wxID_OK, wxID_CANCEL}, true},
      {0x18, {wxID_YES, wxID_NO}, false},
      {0x7FB, {wxID_OK, wxID_CANCEL, wxID_YES, wxID_NO, wxID_YESTOALL, wxID_NOTOALL, wxID_ABORT, wxID_RETRY,
               wxID_IGNORE, wxID_CLOSE},
       true},
      {0x20400, {wxID_CLOSE}, true},
      {0x4 | 0x40000, {}, false},  // 0x4 means nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    MessageDialog dialog(nullptr, wxT("Text"), wxT("Caption"), c.style);
    EXPECT_EQ(ButtonIds(&dialog), c.buttons);
    EXPECT_EQ((dialog.GetWindowStyleFlag() & wxCLOSE_BOX) != 0, c.closeBox);
    EXPECT_EQ(dialog.GetWindowStyleFlag() & wxRESIZE_BORDER, 0);
    EXPECT_EQ(dialog.GetTitle(), wxT("Caption"));
  }
  // Bit 0x10000000 adds the resizable border; the 0x1 for OK brings the close box.
  EXPECT_EQ(MessageDialog::GetDialogStyle(0x10000001), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
  EXPECT_EQ(MessageDialog::GetDialogStyle(0x18), wxCAPTION | wxSYSTEM_MENU);

  // Each button ends the box with its own id.
  for (int id : {wxID_OK, wxID_CANCEL, wxID_YES, wxID_NO, wxID_YESTOALL, wxID_NOTOALL, wxID_ABORT, wxID_RETRY,
                 wxID_IGNORE, wxID_CLOSE}) {
    DialogDriver driver([id](wxDialog* d) {
      wxWindow* button = d->FindWindow(id);
      // ASSERT leaves only this function, not the test, so the result check below still runs.
      ASSERT_NE(button, nullptr);
      wxCommandEvent click(wxEVT_BUTTON, id);
      click.SetEventObject(button);
      button->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(qvx::ShowMessage(nullptr, wxT("Which?"), wxT("Buttons"), 0x7FB), id);
    EXPECT_EQ(driver.seen, 1);
  }
}

TEST(MessageDialog, RealMouseClickOnNoAndFocusOnNo) {
  int focused = 0;
  DialogDriver driver([&](wxDialog* d) {
    wxWindow* no = d->FindWindow(wxID_NO);
    ASSERT_NE(no, nullptr);
    widgetstest::Pump(100);
    // Read here because the dialog and its focus are gone once ShowMessage returns; 0 stands for
    // no focus at all.
    focused = wxWindow::FindFocus() ? wxWindow::FindFocus()->GetId() : 0;
    wxUIActionSimulator sim;
    // The simulator works with real screen positions, so the point is taken from the button's
    // screen rectangle, 5 pixels inside its corner. The pumps let the box settle before the focus
    // is read and the move arrive before the click.
    sim.MouseMove(no->GetScreenRect().GetPosition() + wxPoint(5, 5));
    widgetstest::Pump(50);
    sim.MouseClick();
  });
  EXPECT_EQ(qvx::ShowMessage(nullptr, wxT("Delete the file?"), wxT("Question"), 0x2040018), wxID_NO);
  EXPECT_EQ(focused, wxID_NO);
}

TEST(MessageDialog, EscapeAnswersCancelOkCloseOrTheCustomCancelButtonAndNothingElse) {
  // Close goes before Cancel, as 0x402 shows, and Cancel before OK, as 0x3 shows. Yes and No
  // (0x18) or the buttons of 0x188 offer no neutral answer, so Escape is ignored there.
  struct Case {
    uint32_t style;
    int expected;  // 0: Escape does nothing, the test then presses the first button
  } cases[] = {
      {0x3, wxID_CANCEL}, {0x1, wxID_OK}, {0x20400, wxID_CLOSE}, {0x402, wxID_CLOSE}, {0x18, 0}, {0x188, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    bool stayed = false;
    DialogDriver driver([&](wxDialog* d) {
      SendKey(d, wxEVT_CHAR_HOOK, WXK_ESCAPE);
      widgetstest::Pump(30);
      // Still modal means that Escape did not end the box. It is then closed with 4242, which is
      // no button's id, so the result proves that no button answered.
      stayed = d->IsModal();
      if (stayed) {
        // Nor does the window manager's close box end it.
        d->Close();
        widgetstest::Pump(30);
        stayed = d->IsModal();
        d->EndModal(4242);
      }
    });
    const int result = qvx::ShowMessage(nullptr, wxT("Escape?"), wxT("Keys"), c.style);
    if (c.expected == 0) {
      EXPECT_TRUE(stayed);
      EXPECT_EQ(result, 4242);
    } else {
      EXPECT_EQ(result, c.expected);
    }
  }

  // Bit 0x200000 within 0x240000 makes the second custom button the answer to Escape, whatever its
  // label says.
  DialogDriver custom([](wxDialog* d) { SendKey(d, wxEVT_CHAR_HOOK, WXK_ESCAPE); });
  EXPECT_EQ(qvx::ShowMessageWithButtons(nullptr, wxT("Save changes?"), wxT("Save"), 0x240000, wxID_SAVE,
                                        wxT("&Save"), wxID_ABORT, wxT("&Discard")),
            wxID_ABORT);
}

TEST(MessageDialog, CustomButtonsSkipEmptyPairs) {
  // Custom buttons come as pairs of id and label. The second pair has no id and the third no
  // label, so both are dropped, and the fourth is still used.
  MessageDialog dialog(nullptr, wxT("Text"), wxT("Caption"), 0x40000, wxID_SAVE, wxT("&Save"), 0, wxT("none"),
                       wxID_CLOSE, wxString(), wxID_ABORT, wxT("&Abort"));
  EXPECT_EQ(ButtonIds(&dialog), (std::vector<int>{wxID_SAVE, wxID_ABORT}));
  EXPECT_EQ(dialog.FindWindow(wxID_SAVE)->GetLabel(), wxT("&Save"));
  EXPECT_EQ(dialog.GetWindowStyleFlag() & wxCLOSE_BOX, 0);
  MessageDialog cancelling(nullptr, wxT("Text"), wxT("Caption"), 0x200000, wxID_SAVE, wxT("&Save"), wxID_ABORT,
                           wxT("&Abort"));
  // With a button that answers Escape the box also gets a close box, which the same kind of box
  // has not under 0x40000 alone.
  EXPECT_NE(cancelling.GetWindowStyleFlag() & wxCLOSE_BOX, 0);
  EXPECT_EQ(cancelling.GetEscapeId(), wxID_ABORT);
}

TEST(MessageDialog, CtrlCCopiesTheMessageWithItsDetailLines) {
  wxArrayString details;
  details.Add(wxT("E10103 line 3"));
  details.Add(wxT("E10105 line 9"));
  wxString copied, byMenu;
  long items = -1;
  // The top of -1 makes the check below fail if the list is absent or empty and the rectangle is
  // never filled in.
  wxRect firstLine(0, -1, 0, 0);
  DialogDriver driver([&](wxDialog* d) {
    auto* box = dynamic_cast<MessageDialog*>(d);
    ASSERT_NE(box, nullptr);
    items = box->GetDetailsList() ? box->GetDetailsList()->GetItemCount() : -1;
    if (items > 0) box->GetDetailsList()->GetItemRect(0, firstLine);
    // A known text is put on the clipboard first, so that a copy that did nothing cannot pass for
    // one that worked.
    qvx::SetClipboardText(wxT("before"));
    SendKey(d->FindWindow(wxID_CLOSE), wxEVT_KEY_UP, 'C', /*control=*/true, /*shift=*/true);  // not a copy
    EXPECT_EQ(qvx::GetClipboardText(), wxT("before"));
    SendKey(d->FindWindow(wxID_CLOSE), wxEVT_KEY_UP, 'C', /*control=*/true);
    copied = qvx::GetClipboardText();
    // Reset again, or the text from the key press would hide a menu entry without effect.
    qvx::SetClipboardText(wxT("before"));
    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    d->GetEventHandler()->ProcessEvent(copy);  // the context menu's entry
    byMenu = qvx::GetClipboardText();
    d->EndModal(wxID_CLOSE);
  });
  qvx::ShowErrorMessage(nullptr, wxT("Errors in file 'x'!"), &details, 0x20400);
  EXPECT_EQ(items, 2);
  EXPECT_GE(firstLine.y, 0);
  EXPECT_LE(firstLine.y, 2) << "the first line stands at the top: no empty header strip above it";
  // The message is followed by an empty line and then by the detail lines, with a line feed after
  // the last one too.
  const wxString expected = wxT("Errors in file 'x'!\n\nE10103 line 3\nE10105 line 9\n");
  EXPECT_EQ(copied, expected);
  EXPECT_EQ(byMenu, expected);
}

TEST(MessageDialog, ErrorBoxHasTheErrorCaptionAndALIstOnlyWithDetails) {
  struct Case {
    bool withDetails;
    bool resizable;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    wxString title;
    bool resizable = false, hasList = false;
    DialogDriver driver([&](wxDialog* d) {
      title = d->GetTitle();
      resizable = (d->GetWindowStyleFlag() & wxRESIZE_BORDER) != 0;
      hasList = dynamic_cast<MessageDialog*>(d)->GetDetailsList() != nullptr;
      SendKey(d, wxEVT_CHAR_HOOK, WXK_ESCAPE);
    });
    // The array is empty on purpose: the pointer decides, not the number of lines. A pointer to an
    // empty array still gives a list and a resizable box, a null pointer gives neither.
    const wxArrayString empty;
    EXPECT_EQ(qvx::ShowErrorMessage(nullptr, wxT("E10200 File 'a' not found!"), c.withDetails ? &empty : nullptr),
              wxID_CLOSE);
    EXPECT_EQ(title, wxT("Error - ") + wxTheApp->GetAppDisplayName());
    EXPECT_EQ(resizable, c.resizable);
    EXPECT_EQ(hasList, c.withDetails);
  }
}

TEST(MessageDialog, HelpPictureOnlyForSerialConnectionFailures) {
  // Both the error number and the words about a serial port count. E103 qualifies at a serial port
  // but not at an IP address, and E109 qualifies with error 10 but not with error 7.
  EXPECT_TRUE(MessageDialog::WantsHelpPicture(wxT("E103 No answer received at serial port 'COM3'!")));
  EXPECT_FALSE(MessageDialog::WantsHelpPicture(wxT("E103 No answer received at IP address '10.0.0.9'!")));
  EXPECT_TRUE(MessageDialog::WantsHelpPicture(wxT("E109 Unknown error 10: at serial port 'COM3'!")));
  EXPECT_FALSE(MessageDialog::WantsHelpPicture(wxT("E109 Unknown error 7 at serial port 'COM3'!")));
  EXPECT_FALSE(MessageDialog::WantsHelpPicture(wxT("E102 Port busy")));

  const wxString saved = qvx::ResText::GetResourcesDir();
  const wxString dir = wxFileName::CreateTempFileName(wxT("qvhelp"));
  // CreateTempFileName creates a file to reserve the name, so it must go before a folder can take
  // its place.
  wxRemoveFile(dir);
  wxFileName::Mkdir(dir);
  qvx::ResText::SetResourcesDir(dir);
  const wxString message = wxT("E103 No answer received at serial port 'COM3'!");
  {
    MessageDialog missing(nullptr, message, wxT("x"), 0x20400);
    // Without the picture file the box is still built, only without the picture.
    EXPECT_EQ(missing.GetHelpPicture(), nullptr);
  }
  wxImage picture(40, 30);
  // Saving needs the PNG handler, which has to be registered before the tests run.
  ASSERT_TRUE(picture.SaveFile(dir + wxT("/mmifaq.png"), wxBITMAP_TYPE_PNG));
  {
    MessageDialog shown(nullptr, message, wxT("x"), 0x20400);
    ASSERT_NE(shown.GetHelpPicture(), nullptr);
    // The width of 40 shows that the picture came from the temporary folder and not from the
    // program's own resources.
    EXPECT_EQ(shown.GetHelpPicture()->GetBitmap().GetWidth(), 40);
    MessageDialog other(nullptr, wxT("E103 No answer at IP address"), wxT("x"), 0x20400);
    // The file exists now, so it is the message alone that keeps the picture away.
    EXPECT_EQ(other.GetHelpPicture(), nullptr);
  }
  qvx::ResText::SetResourcesDir(saved);
  wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

class BatchServices : public qvx::AppServices {
 public:
  bool IsBatchMode() const override { return true; }
};

class QuietServices : public qvx::AppServices {
 public:
  bool IsQuiet() const override { return true; }
};

// The program ships the picture: a serial line's "no answer" shows it from
// the resources folder beside the program.
TEST(MessageDialog, TheShippedHelpPictureShowsForASerialLineWithoutAnswer) {
  const wxString saved = qvx::ResText::GetResourcesDir();
  qvx::ResText::SetResourcesDir(wxString());
  {
    MessageDialog shown(nullptr, wxT("E103 No answer received at serial port 'COM3'!"), wxT("x"), 0x20400);
    ASSERT_NE(shown.GetHelpPicture(), nullptr) << qvx::ResText::GetResourcePath(wxT("mmifaq.png"));
    // The size identifies the shipped picture; replacing it with one of another size means
    // changing these two numbers.
    EXPECT_EQ(shown.GetHelpPicture()->GetBitmap().GetWidth(), 420);
    EXPECT_EQ(shown.GetHelpPicture()->GetBitmap().GetHeight(), 160);
  }
  qvx::ResText::SetResourcesDir(saved);
}

TEST(MessageDialog, QuietRunsReportAnErrorOnceInTheLogAndShowNoBox) {
  QuietServices quiet;
  // SetAppServices hands back the services used so far. They must be restored before the test
  // ends, because quiet is a local object.
  qvx::AppServices* previous = qvx::SetAppServices(&quiet);
  // Would end a box that appears against expectation, so the test fails on the count below instead
  // of waiting for an answer.
  DialogDriver never([](wxDialog* d) { d->EndModal(-1); });
  // The log is shared with the other tests, so only the lines added from here on are counted.
  const size_t before = qvx::Log::GetLines().size();
  quiet.ReportError(nullptr, wxT("E131 Batch mode without anything to do!"));
  // Gives a box that was opened through a posted event the time to appear.
  widgetstest::Pump(50);
  EXPECT_EQ(never.seen, 0);
  const wxArrayString lines = qvx::Log::GetLines();
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_EQ(lines.back(), wxT("E131 Batch mode without anything to do!"));
  qvx::SetAppServices(previous);
}

TEST(MessageDialog, UnattendedRunsLogEveryMessageWithItsFixedAnswer) {
  BatchServices batch;
  qvx::AppServices* previous = qvx::SetAppServices(&batch);
  DialogDriver never([](wxDialog* d) { d->EndModal(-1); });
  const size_t before = qvx::Log::GetLines().size();
  // An unattended run needs an answer even where Escape has none: 0x18 answers No and 0x188 Abort.
  // The other styles get the same answer as Escape.
  struct Case {
    long style;
    int expected;
  } cases[] = {{0x3, wxID_CANCEL}, {0x20400, wxID_CLOSE}, {0x18, wxID_NO}, {0x188, wxID_ABORT}, {0x1, wxID_OK}};
  for (const Case& c : cases) EXPECT_EQ(qvx::ShowMessage(nullptr, wxT("Go on?"), wxT("Batch"), c.style), c.expected);
  EXPECT_EQ(qvx::ShowMessageWithButtons(nullptr, wxT("Save?"), wxT("Batch"), 0x240000, wxID_SAVE, wxT("&Save"),
                                        wxID_ABORT, wxT("&Discard")),
            wxID_ABORT);
  wxArrayString details;
  details.Add(wxT("detail one"));
  EXPECT_EQ(qvx::ShowErrorMessage(nullptr, wxT("E10200 File 'a' not found!"), &details), wxID_CLOSE);
  widgetstest::Pump(50);
  EXPECT_EQ(never.seen, 0);
  const wxArrayString lines = qvx::Log::GetLines();
  // Five plain messages, one with custom buttons, one error and its single detail line make 8
  // lines.
  ASSERT_EQ(lines.size(), before + 8);
  EXPECT_EQ(lines[before], wxT("Go on?"));
  // The error text comes before its detail, so it is the last line but one.
  EXPECT_EQ(lines[lines.size() - 2], wxT("E10200 File 'a' not found!"));
  EXPECT_EQ(lines.back(), wxT("detail one"));
  qvx::SetAppServices(previous);
}

}  // namespace
