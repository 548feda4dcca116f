/*
 * Holds the wording of the developer window: button captions, dialog titles, grid labels,
 * questions and error messages, each as a text resource grouped under a domain. DeveloperPanel
 * fetches them with GetText or fills their $1 and $2 places with Format. The domain strings at the
 * top are used by the constructors of the objects below and must stay above them, because objects
 * of one source file are initialised in the order they are defined.
 */
#include "commissioning/developer/developertexts.h"

namespace developer::text {

namespace {
const wxString kDomain = wxS("Developer");
const wxString kFrame = wxS("DeveloperFrame");
const wxString kGrid = wxS("DeveloperGrid");

// Builds the eight entries of one label set. The number is joined on by the compiler's merging of
// adjacent literals, so prefix must itself be a literal: wxS("col label value") yields "col label
// value 1" to "col label value 8". The sets share the wording "Value n" and differ only in these
// names.
#define QV_EIGHT_LABELS(prefix)                                                                                  \
  {                                                                                                              \
    {kGrid, prefix wxS(" 1"), wxS("Value 1")}, {kGrid, prefix wxS(" 2"), wxS("Value 2")},                        \
        {kGrid, prefix wxS(" 3"), wxS("Value 3")}, {kGrid, prefix wxS(" 4"), wxS("Value 4")},                    \
        {kGrid, prefix wxS(" 5"), wxS("Value 5")}, {kGrid, prefix wxS(" 6"), wxS("Value 6")},                    \
        {kGrid, prefix wxS(" 7"), wxS("Value 7")}, {kGrid, prefix wxS(" 8"), wxS("Value 8")},                    \
  }
const qvx::ResText kColumnLabels[8] = QV_EIGHT_LABELS(wxS("col label value"));
const qvx::ResText kRowLabels[8] = QV_EIGHT_LABELS(wxS("row label value"));
const qvx::ResText kAsmRowLabels[8] = QV_EIGHT_LABELS(wxS("ASM row label value"));
#undef QV_EIGHT_LABELS

// Numbers count from 1: 3 returns labels[2], while 0 or 9 returns an empty string. The parameter
// type accepts only arrays of exactly eight.
wxString Label(const qvx::ResText (&labels)[8], int n) {
  return n >= 1 && n <= 8 ? labels[n - 1].GetText() : wxString();
}
}  // namespace

const qvx::ResTextButton Read(kDomain, wxS("&Read"));
const qvx::ResTextButton Write(kDomain, wxS("&Write"));
// The caption also serves as the title of the file dialog, as do the next three, so the wording
// has to suit both places.
const qvx::ResTextButton WriteLutBin(kDomain, wxS("WriteLutBin"));
const qvx::ResTextButton ReadLutBin(kDomain, wxS("ReadLutBin"));
const qvx::ResTextButton WriteParameterBin(kDomain, wxS("WriteParameterBin"));
const qvx::ResTextButton WriteMotorParameterBin(kDomain, wxS("WriteMotorParameterBin"));
const qvx::ResTextButton MergeBinFiles(kDomain, wxS("MergeBinFiles"));
const qvx::ResText ChooseLut(kDomain, wxS("choose LUT"), wxS("Choose LUT file"));
const qvx::ResText ChooseParameter(kDomain, wxS("choose parameter"), wxS("Choose parameter file"));
const qvx::ResText ChooseMerge(kDomain, wxS("choose merge"), wxS("Choose merge File"));
const qvx::ResTextMenu FrameMenu(kFrame, wxS("File"), wxS("&Developer"));
// Also titles the notice shown for an invalid number in the header grid.
const qvx::ResText FrameName(kFrame, wxS("Name"), wxS("Developer"));
const qvx::ResTextMenu PaneTitle(wxS("Application"), wxS("tool.developer"), wxS("Developer"));

wxString ColumnLabel(int n) { return Label(kColumnLabels, n); }
// Used for table kind 0, the ASM set for kind 2; for other kinds the panel takes the row names
// from parameter labels.
wxString RowLabel(int n) { return Label(kRowLabels, n); }
wxString AsmRowLabel(int n) { return Label(kAsmRowLabels, n); }
const qvx::ResText AsmSls(kGrid, wxS("ASM sLs"), wxS("sLs"));

const qvx::ResText TooManyValues(kDomain, wxS("too many values"), wxS("Too many values"));
const qvx::ResText TooFewValues(kDomain, wxS("too few values"), wxS("Too few values"));
// $1 is the rejected text and $2 its position: "abc" in a header cell reads "Value 1 ('abc') is
// not a decimal number...".
const qvx::ResText NotANumber(kDomain, wxS("not a number"),
                              wxS("Value $2 ('$1') is not a decimal number from 0 to 4294967295."));
// The captions title the notices about a bad entry; the box texts further down label the frames
// around the text controls.
const qvx::ResText Table1Caption(kDomain, wxS("table 1 caption"), wxS("KORVALINE Data"));
const qvx::ResText Table2Caption(kDomain, wxS("table 2 caption"), wxS("DORMIKA Data"));
const qvx::ResText PulseMapCaption(kDomain, wxS("pulse map caption"), wxS("Puls Map Data"));
const qvx::ResText Table1Box(kDomain, wxS("table 1 box"), wxS("KORVALINE"));
const qvx::ResText Table2Box(kDomain, wxS("table 2 box"), wxS("DORMIKA"));
const qvx::ResText PulseMapBox(kDomain, wxS("pulse map box"), wxS("Puls Map"));
const qvx::ResTextError SendLutFailed(kDomain, wxS("send lut failed"), wxS("Sending lookup table fail!"));
const qvx::ResTextError SendPulseMapFailed(kDomain, wxS("send puls map failed"), wxS("Sending Puls Map fail!"));

const qvx::ResText WriteCaption(kDomain, wxS("write caption"), wxS("Write to the drive"));
const qvx::ResText ConfirmWrite(kDomain, wxS("confirm write"),
                                wxS("Write the lookup table to the drive? It replaces the drive's table."));
// Chosen when the document has the pulse-map group, since the write then replaces both tables.
const qvx::ResText ConfirmWriteWithPulses(
    kDomain, wxS("confirm write pulses"),
    wxS("Write the lookup table and the pulse map to the drive? They replace the drive's tables."));
// The level is spelled out here and must be changed together with DeveloperPanel::kWriteLevel.
const qvx::ResTextError WriteNeedsDeveloper(kDomain, wxS("write needs developer"),
                                            wxS("Writing the tables to the drive needs access level 5 (Developer)."));

// The system's reason may follow on a line of its own, so the sentence has to be complete without
// it.
const qvx::ResTextError CannotSave(kDomain, wxS("cannot save"), wxS("Cannot save current contents in file '$1'."));
const qvx::ResTextError CannotOpen(kDomain, wxS("cannot open"), wxS("Cannot open file '$1'."));
// The size is written out in the text, while the panel compares with kLutImageSize; both must
// change together.
const qvx::ResTextError NotAnImage(
    kDomain, wxS("not an image"),
    wxS("The file '$1' is no lookup-table image: it holds $2 bytes, an image exactly 2344."));

}  // namespace developer::text
