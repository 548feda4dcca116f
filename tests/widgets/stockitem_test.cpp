/*
 * Checks the stock labels, help texts and accelerators that wxWidgets hands out for its standard
 * ids, and that the program's own translated texts reach real buttons and menu items. The label
 * test calls UseProgramStockLabels before it creates any control, and puts temporary translations
 * in place through a scope object that restores the old ones. The other tests query the wxWidgets
 * stock functions directly.
 */
#include "widgets/windows/stockitem.h"

#include "qvx/text/qvxstocktexts.h"
#include "widgetstestsupport.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stockitem.h>

namespace {

// Sets a translation of a program text while it lives.
class Translated {
 public:
  // The old translation is copied in the initializer list, before the body replaces it. The text
  // is held by reference and must outlive this object.
  Translated(const qvx::ResText& text, const wxString& translation)
      : text_(text), previous_(text.GetTranslation()) {
    text_.SetTranslation(translation);
  }
  ~Translated() { text_.SetTranslation(previous_); }

 private:
  const qvx::ResText& text_;
  wxString previous_;
};

TEST(StockItems, ARealOkButtonShowsTheProgramsTranslatedLabel) {
  // Comes first and must succeed, because the button and the menu item take their labels when they
  // are created.
  ASSERT_TRUE(qvx::UseProgramStockLabels());
  Translated ok(qvx::stock::ButtonOk, wxT("&Jawohl"));
  Translated save(qvx::stock::ButtonSave, wxT("&Sichern"));
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("buttons"));
  auto* button = new wxButton(frame, wxID_OK);
  EXPECT_EQ(button->GetLabel(), wxT("&Jawohl"));
  // What GTK itself shows: its mnemonic form, not GTK's stock "_OK" (the
  // toolkit's function looked up in the running process).
  using GetLabel = const char* (*)(void*);
  // RTLD_DEFAULT searches the libraries already loaded into the process, so the test needs no GTK
  // header or link of its own.
  auto gtkLabel = reinterpret_cast<GetLabel>(dlsym(RTLD_DEFAULT, "gtk_button_get_label"));
  ASSERT_NE(gtkLabel, nullptr);
  // wxWidgets marks the mnemonic with '&' and GTK with '_', hence "&Jawohl" arrives as "_Jawohl".
  EXPECT_STREQ(gtkLabel(button->GetHandle()), "_Jawohl");
  wxMenu menu;
  wxMenuItem* item = menu.Append(wxID_SAVE);
  // The tab separates the label from the accelerator text, which wxWidgets adds for the stock id.
  EXPECT_EQ(item->GetItemLabel(), wxT("&Sichern\tCtrl+S"));
  EXPECT_EQ(item->GetHelp(), wxT("Save current document"));
  frame->Destroy();
}

TEST(StockItems, TheTableHoldsFiftyFourIdsBetween5000And5140) {
  int count = 0;
  // Scans ten ids beyond each end of the range, so an extra id just outside it would also raise
  // the count.
  for (int id = 4990; id <= 5150; ++id) count += wxIsStockID(id) ? 1 : 0;
  EXPECT_EQ(count, 54);
  for (int id : {5005, 5011, 5012, 4999, 5141}) EXPECT_FALSE(wxIsStockID(id)) << id;
  for (int id : {5000, 5050, 5100, 5107, 5140}) EXPECT_TRUE(wxIsStockID(id)) << id;
}

TEST(StockItems, LabelsFlagsHelpAndAccelerators) {
  const wxString ctrlO = wxAcceleratorEntry(wxACCEL_CTRL, 'O').ToString();
  EXPECT_EQ(wxGetStockLabel(wxID_OPEN, wxSTOCK_WITH_MNEMONIC | wxSTOCK_WITH_ACCELERATOR), wxT("&Open\t") + ctrlO);
  EXPECT_EQ(wxGetStockLabel(wxID_OPEN, 0), wxT("Open"));
  EXPECT_EQ(wxGetStockLabel(wxID_SAVEAS, wxSTOCK_FOR_BUTTON), wxT("Save &As..."));  // dots kept
  EXPECT_EQ(wxGetStockLabel(wxID_OK), qvx::stock::ButtonOk.GetText());
  EXPECT_EQ(wxGetStockLabel(wxID_FORWARD, 0), wxT("Next"));
  EXPECT_EQ(wxGetStockHelpString(wxID_ABOUT, wxSTOCK_MENU), wxT("Show about dialog"));
  EXPECT_EQ(wxGetStockHelpString(wxID_OPEN, wxSTOCK_MENU), wxString());
  EXPECT_TRUE(wxGetStockAccelerator(wxID_REPLACE).IsOk());
  EXPECT_EQ(wxGetStockAccelerator(wxID_REPLACE).GetKeyCode(), 'R');
  EXPECT_EQ(wxGetStockAccelerator(wxID_REPLACE).GetCommand(), wxID_REPLACE);
  EXPECT_FALSE(wxGetStockAccelerator(wxID_ABOUT).IsOk());
  EXPECT_TRUE(wxIsStockLabel(wxID_OPEN, wxString()));
  EXPECT_TRUE(wxIsStockLabel(wxID_OPEN, wxT("&Open")));
  EXPECT_TRUE(wxIsStockLabel(wxID_OPEN, wxT("Open")));
  EXPECT_FALSE(wxIsStockLabel(wxID_OPEN, wxT("Öffnen")));
}

TEST(StockItems, UnknownIdGivesAnEmptyLabelAndAnAssertion) {
  // Static because the handler must be a plain function pointer: a lambda with a capture does not
  // convert to one, while a static needs no capture.
  static wxString reported;
  wxAssertHandler_t previous = wxSetAssertHandler(
      [](const wxString&, int, const wxString&, const wxString&, const wxString& message) { reported = message; });
  EXPECT_EQ(wxGetStockLabel(5005), wxString());
  // The previous handler goes back before the check, so later assertions are reported as usual
  // again.
  wxSetAssertHandler(previous);
  EXPECT_EQ(reported, wxT("invalid stock item ID"));
}

}  // namespace
