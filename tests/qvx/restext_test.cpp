/*
 * Checks the registry of display texts: how a text gets its key, how it is found by type, domain
 * and key, how placeholders and references are filled in, and which stock texts and event types
 * are there from the start. Constructing a text enters it in a registry shared by the whole
 * process and destroying it takes it out again. The tests that create texts therefore use domains
 * T1 to T5, one per test, and compare counts with a value taken at their start, as the stock texts
 * are already registered.
 */
#include "qvx/text/qvxrestext.h"

#include "qvx/threads/qvxevents.h"
#include "qvx/text/qvxstocktexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using qvx::ResText;

// The button passes no key, so its default "&Abort" also supplies the key "Abort"; the menu passes
// "&File" as key and has it stripped too.
TEST(ResText, KeyLosesItsAmpersandsAndTheDefaultKeepsThem) {
  const qvx::ResTextButton button(wxT("T1"), wxT("&Abort"));
  EXPECT_EQ(button.GetKey(), wxT("Abort"));
  EXPECT_EQ(button.GetText(), wxT("&Abort"));
  EXPECT_EQ(button.GetType(), wxT("Button"));
  const qvx::ResTextMenu menu(wxT("T1"), wxT("&File"), wxT("&File"));
  EXPECT_EQ(menu.GetKey(), wxT("File"));
  EXPECT_EQ(ResText::LookupText(wxT("Menu"), wxT("T1"), wxT("File")), wxT("&File"));
  // Lookup doesn't strip the ampersand from the key it is given, so this one misses and the name
  // itself comes back as Type|Domain|Key.
  EXPECT_EQ(ResText::LookupText(wxT("Menu"), wxT("T1"), wxT("&File")), wxT("Menu|T1|&File"));
  // An empty translation shows the default.
  qvx::ResTextStatus status(wxT("T1"), wxT("s"), wxT("default"));
  status.SetTranslation(wxT("übersetzt"));
  EXPECT_EQ(status.GetText(), wxT("übersetzt"));
  status.SetTranslation(wxString());
  EXPECT_EQ(status.GetText(), wxT("default"));
}

// Placeholders are one digit long: "$10" is $1 followed by a 0 and gives "A0". In "$$1$" the first
// and last dollar have no digit after them and stay, giving "$v$". A placeholder without an
// argument stays as well, and surplus arguments are ignored.
TEST(ResText, FormatFillsPlaceholdersOnceWithoutTouchingArguments) {
  struct Case {
    const wchar_t* text;
    std::vector<wxString> args;
    const wchar_t* result;
  } cases[] = {
      // An argument that holds a placeholder is inserted as it is.
      {L"$1 and $2", {"$2", "x"}, L"$2 and x"},
      {L"File '$1' not found!", {"report$2.csv", "ignored"}, L"File 'report$2.csv' not found!"},
      {L"$10", {"A"}, L"A0"},
      {L"$1 $3", {"a"}, L"a $3"},
      {L"$4$3$2$1", {"1", "2", "3", "4"}, L"4321"},
      {L"$$1$", {"v"}, L"$v$"},
      {L"no placeholder", {"a", "b"}, L"no placeholder"},
      {L"$1", {"$1"}, L"$1"},
  };
  for (const auto& c : cases) {
    const ResText text(wxT("T2"), wxT("f"), c.text);
    wxString got;
    // Format takes its arguments singly, so the list size picks the call. The default branch reads
    // args[3]: a new row needs one to four arguments.
    switch (c.args.size()) {
      case 1: got = text.Format(c.args[0]); break;
      case 2: got = text.Format(c.args[0], c.args[1]); break;
      case 3: got = text.Format(c.args[0], c.args[1], c.args[2]); break;
      default: got = text.Format(c.args[0], c.args[1], c.args[2], c.args[3]); break;
    }
    EXPECT_EQ(got, c.result) << wxString(c.text);
  }
}

// The prefix is matched case-sensitively. What follows is split at the first and the last bar, so
// a domain may contain bars; "abc" has none and serves as both type and key with an empty domain,
// hence "abc||abc". Both texts must outlive the loop, since references resolve only to registered
// texts.
TEST(ResText, ReferencesNameTypeDomainAndKey) {
  const ResText name(wxT("T3"), wxT("Name"), wxT("Drive Tool"));
  const qvx::ResTextButton nope(wxT("T3"), wxT("Yes"));
  struct Case {
    const wchar_t* text;
    const wchar_t* result;
  } cases[] = {
      {L"resource:Text|T3|Name", L"Drive Tool"},
      {L"Resource:Text|T3|Name", L"Resource:Text|T3|Name"},
      {L"resource:", L"resource:"},
      {L"resource:abc", L"abc||abc"},
      {L"resource:Button|T3|Nope", L"Button|T3|Nope"},
      {L"resource:Button|T3|Yes", L"Yes"},
      {L"resource:Text|T3|x|Name", L"Text|T3|x|Name"},  // domain "T3|x" bears no text
      {L"plain text", L"plain text"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResText::ResolveReference(c.text), c.result) << wxString(c.text);
}

TEST(ResText, DestroyedTextsLeaveTheRegistries) {
  // New texts go to the end, so the old count is also the index of the next text created.
  const size_t before = ResText::GetStaticCount();
  {
    auto text = std::make_unique<ResText>(wxT("T4"), wxT("gone"), wxT("x"));
    EXPECT_EQ(ResText::GetStaticCount(), before + 1);
    EXPECT_EQ(ResText::GetStatic(before), text.get());
    EXPECT_EQ(ResText::Find(wxT("Text"), wxT("T4"), wxT("gone")), text.get());
  }
  EXPECT_EQ(ResText::GetStaticCount(), before);
  EXPECT_EQ(ResText::Find(wxT("Text"), wxT("T4"), wxT("gone")), nullptr);
  EXPECT_EQ(ResText::LookupText(wxT("Text"), wxT("T4"), wxT("gone")), wxT("Text|T4|gone"));

  // Of two texts of one name the earlier one answers; when it goes, the later.
  auto first = std::make_unique<ResText>(wxT("T4"), wxT("twin"), wxT("first"));
  const ResText second(wxT("T4"), wxT("twin"), wxT("second"));
  EXPECT_EQ(ResText::LookupText(wxT("Text"), wxT("T4"), wxT("twin")), wxT("first"));
  first.reset();
  EXPECT_EQ(ResText::LookupText(wxT("Text"), wxT("T4"), wxT("twin")), wxT("second"));
}

TEST(ResText, TextsCreatedOnDemandAreFoundAgain) {
  const size_t before = ResText::GetStaticCount();
  const ResText* a = ResText::GetOrCreate(wxT("T5"), wxT("dyn"), wxT("A"));
  // The text exists by now, so the default "other" is ignored.
  EXPECT_EQ(ResText::GetOrCreate(wxT("T5"), wxT("dyn"), wxT("other")), a);
  EXPECT_EQ(a->GetType(), wxT("Text"));
  EXPECT_EQ(ResText::FindDynamic(wxT("T5"), wxT("dyn")), a);
  // A key with "&" names the text the constructor stored without it, instead
  // of creating another one on every call.
  EXPECT_EQ(ResText::GetOrCreate(wxT("T5"), wxT("&dyn"), wxT("B")), a);
  // Three calls have added a single entry.
  EXPECT_EQ(ResText::GetStaticCount(), before + 1);
  // Global texts are not texts created on demand.
  EXPECT_EQ(ResText::FindDynamic(wxT("Application"), wxT("Ok")), nullptr);
  delete a;  // a text of the registry may go early: it leaves the registry
  EXPECT_EQ(ResText::FindDynamic(wxT("T5"), wxT("dyn")), nullptr);
  EXPECT_EQ(ResText::GetStaticCount(), before);
}

// Input is escaped in one pass and without regard to existing entities, so "&lt;" becomes
// "&amp;lt;"; escaping a string twice changes it twice. Quotes and carriage returns pass through,
// while tab and newline become numeric references.
TEST(ResText, EscapesXmlSpecialCharacters) {
  EXPECT_EQ(qvx::EscapeXmlEntities(wxT("a<b & c>d")), wxT("a&lt;b &amp; c&gt;d"));
  EXPECT_EQ(qvx::EscapeXmlEntities(wxT("&lt;")), wxT("&amp;lt;"));
  EXPECT_EQ(qvx::EscapeXmlEntities(wxT("\"'\t\n\r")), wxT("\"'&#09;&#10;\r"));
}

TEST(StockTexts, ShowTheirEnglishDefaultsBeforeAnyTable) {
  using namespace qvx::stock;
  EXPECT_EQ(ButtonOk.GetText(), wxT("&Ok"));
  EXPECT_EQ(ButtonOk.GetKey(), wxT("Ok"));
  EXPECT_EQ(ButtonYesToAll.GetKey(), wxT("Yes to All"));
  EXPECT_EQ(MenuFileOpen.GetText(), wxT("&Open\tCTRL+O"));
  EXPECT_EQ(HelpFileOpen.GetKey(), wxT("help file.open"));
  EXPECT_EQ(ErrorFileNotFound.Format(wxT("a.txt")), wxT("E10200 File 'a.txt' not found!"));
  EXPECT_EQ(ErrorConfValue.Format(wxT("W"), wxT("abc")),
            wxT("E10216 Incorrect value of configuration entry 'W'. Value = 'abc'."));
  EXPECT_EQ(MenuHelpAbout.Format(wxT("X")), wxT("&About X"));
  EXPECT_EQ(ResText::LookupText(wxT("Button"), wxT("Application"), wxT("Ok")), wxT("&Ok"));
  // Key and text differ in case here: the lookup needs the lower-case "no device".
  EXPECT_EQ(ResText::LookupText(wxT("Status"), wxT("ConnectionToolTip"), wxT("no device")), wxT("No device"));
}

TEST(StockTexts, AreRegisteredInTheirTableOrder) {
  // Find the stock block in the registry and check its order where the
  // groups meet.
  std::vector<wxString> keys;
  for (size_t i = 0; i < ResText::GetStaticCount(); ++i) {
    const ResText* t = ResText::GetStatic(i);
    // The type is left out, so texts of different types can share a name; the search below then
    // yields the first.
    keys.push_back(t->GetDomain() + wxT("/") + t->GetKey());
  }
  // Gives keys.size() for a name that isn't registered.
  auto at = [&](const wchar_t* name) {
    return std::find(keys.begin(), keys.end(), wxString(name)) - keys.begin();
  };
  const std::vector<const wchar_t*> order = {
      L"LanguageSelectDlg/Title",          L"LanguageSelectDlg/Message",      L"Application/Ok",
      L"Application/Save",                 L"Application/dlgtitle.warning",   L"Application/file",
      L"Application/help file.open",       L"Application/help file.open_",    L"Application/tool.open",
      L"Application/help tool.open",       L"Application/file.close",         L"Application/help file.save",
      L"Application/tool.save",            L"Application/help help.help",     L"Application/tool.help",
      L"Application/help help.manuals",    L"Application/error.nocomport",    L"EditCtrl/MaxLen",
      L"Application/Test",                 L"ReadLanguageFile/ErrorResource", L"ReadLanguageFile/ErrorFileTest",
      L"ConnectionToolTip/no device",      L"ConnectionToolTip/disconnected"};
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    // Stops at an unregistered left-hand name before its position is compared. Only relative order
    // counts, so other texts may lie between two neighbours.
    ASSERT_LT(at(order[i]), static_cast<std::ptrdiff_t>(keys.size())) << wxString(order[i]);
    EXPECT_LT(at(order[i]), at(order[i + 1])) << wxString(order[i]) << " before " << wxString(order[i + 1]);
  }
}

TEST(StockTexts, EventTypesAreDistinct) {
  // The set merges equal values, so two types sharing a number would leave fewer than four.
  const std::set<wxEventType> types = {qvxEVT_REFRESH_TIMER, qvxEVT_DRAG_BUTTON_DOWN, qvxEVT_DRAG_START, qvxEVT_COMMAND};
  EXPECT_EQ(types.size(), 4u);
  EXPECT_EQ(types.count(wxEVT_NULL), 0u);
}

}  // namespace
