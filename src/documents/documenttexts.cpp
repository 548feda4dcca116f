/*
 * Holds the wording of the documents' messages and finds the text that belongs to a parameter
 * error code. A text is addressed by a group and a key and carries its English default; $1, $2 and
 * $3 are numbered slots for values filled in later. Named constants are read directly by other
 * code, while the parameter errors sit in a table private to this file and are reached through
 * FindParameterErrorText. All these objects are built during static initialization, whose order
 * between source files is not fixed, so no static initializer elsewhere may rely on them.
 */
#include "documents/documenttexts.h"

namespace DocumentTexts {

// The header's extern declarations give these const objects external linkage; without including
// it, a const at namespace scope would be local to this file. Group and key form the lookup
// address, so changing either detaches the text from its table entry, while changing the last
// argument alters just the default wording.
const qvx::ResText NewFile(wxT("Application"), wxT("new file"), wxT("new file"));
// Lower case, because the word can stand inside another text: put into SaveWriteAnd it gives
// "&Write and close".
const qvx::ResText SaveClose(wxT("SaveDlg"), wxT("Close"), wxT("close"));
const qvx::ResText SaveTitle(wxT("SaveDlg"), wxT("Title"), wxT("$1 - $2"));
// Has no slot, unlike SaveQuestion, since data that was never saved has no file name to show.
const qvx::ResText SaveQuestionNew(wxT("SaveDlg"), wxT("QuestionNew"),
                                   wxT("The Data has not been saved yet. Do you want to save the data?"));
const qvx::ResText SaveQuestion(wxT("SaveDlg"), wxT("Question"),
                                wxT("File '$1' has changed. Do you want to save changes?"));
// Concerns the device and not a file: its changes are parameters not yet written to the drive.
const qvx::ResText SaveWriteQuestion(wxT("SaveDlg"), wxT("WriteQuestion"),
                                     wxT("There are changed parameters. Write changed parameters to device?"));
// The button texts take a group and the caption, with no separate key. The ampersand marks the
// letter that works as the keyboard shortcut, so the two captions need different letters: W here
// and D in the next one.
const qvx::ResTextButton SaveWriteAnd(wxT("SaveDlg"), wxT("&Write and $1"));
const qvx::ResTextButton SaveDiscardAnd(wxT("SaveDlg"), wxT("&Discard and $1"));
// FamilyDocument::CreateCommThread shows this with the title below when no thread object could be
// made. It reads both with GetText and passes no values, so a slot added here would stay unfilled.
const qvx::ResText NoThreadMsg(wxT("Document"), wxT("NoThread.msg"), wxT("Unable to start communication thread"));
const qvx::ResText NoThreadTitle(wxT("Document"), wxT("NoThread.title"), wxT("Error"));
// The number stands twice in an error text, as the key and at the start of the wording. Both must
// be changed together, or the number the user sees no longer leads to the table entry.
const qvx::ResTextError DllHanging(wxT("Application"), wxT("E100"), wxT("E100 Communication DLL hanging!"));
// The second literal has no wxT of its own: adjacent literals are joined, and the prefix of the
// first applies to the whole. The same holds for the other texts split over two lines.
const qvx::ResText LinkLost(wxT("Document"), wxT("LinkLost.msg"),
                            wxT("The link to the drive at '$1' is lost.\nThe values shown were read before; they count "
                                "as not confirmed until they are read again."));
// The short form of LinkLost: one line and no slot, so it does not tell which address was lost.
const qvx::ResText LinkLostNotice(wxT("Document"), wxT("LinkLost.status"),
                                  wxT("Link to the drive lost: the values shown are not confirmed"));
// This text and the next two describe different states after the link returns, and their tenses
// matter: values are being read again, have been read again, or were left as they were. Only the
// second may be shown as a confirmation of the values.
const qvx::ResText LinkBackReading(wxT("Document"), wxT("LinkBack.reading"),
                                   wxT("Link to the drive back: the values are read again"));
const qvx::ResText LinkBackRead(wxT("Document"), wxT("LinkBack.read"),
                                wxT("Link to the drive back: the values were read again"));
// Names the reason for not reading: a new read would replace values the user has changed but not
// yet written. The values on display therefore stay unconfirmed.
const qvx::ResText LinkBackNotRead(wxT("Document"), wxT("LinkBack.notread"),
                                   wxT("Link to the drive back: the values shown were not read again, changed values "
                                       "would be lost (Read everything confirms them)"));
// The slot takes the whole list of written values as one string, so the caller has to join the
// entries first.
const qvx::ResText LinkBackWritten(wxT("Document"), wxT("LinkBack.written"),
                                   wxT("Written to the drive after the link came back: $1"));
const qvx::ResTextError InvalidDevice(wxT("Application"), wxT("E414"), wxT("E414 Invalid device! [$1]"));
const qvx::ResText AllParameters(wxT("Document"), wxT("all parameters"), wxT("All Parameters"));
const qvx::ResText DataSetsDifferent(wxT("Document"), wxT("data sets different"), wxT("Data Sets Different"));
const qvx::ResText CompareValuesDifferent(wxT("Document"), wxT("compare values different"), wxT("Values Different"));
// The same value moves to another slot in MmiGroup: 3 as $1 gives "group 3" here, while MmiGroup
// needs it as $2, after the name that makes "X : group 3".
const qvx::ResText GroupN(wxT("Document"), wxT("group"), wxT("group $1"));
const qvx::ResText MmiAllGroups(wxT("Document"), wxT("mmi.all groups"), wxT("All Groups"));
const qvx::ResText MmiGroup(wxT("Document"), wxT("mmi.group"), wxT("$1 : group $2"));
// Takes two values, whereas the texts in the table below have at most one slot. A caller that
// switches from a table text to this one has to supply $2 as well.
const qvx::ResTextError UnknownError(wxT("Application"), wxT("E299"), wxT("E299 $1 unknown error $2!"));
// Easily confused with LangTextMissing further down: this one is a numbered error in the group
// "Application", the other a plain text in "Document" whose slot is the language.
const qvx::ResTextError LanguageTextMissing(wxT("Application"), wxT("E1501"), wxT("E1501 $1 Language text is missing!"));
// RegisterDocumentTemplates fills the slot with the brand's name; with its default "Inverter" the
// file dialogs show "all Inverter files".
const qvx::ResText AllFiles(wxT("Application"), wxT("all files"), wxT("all $1 files"));
// Neither this text nor the scope and XML errors after it has a slot, so the file concerned must
// be named elsewhere if the user is to know it.
const qvx::ResTextError ParameterDataUnreadable(wxT("Application"), wxT("E1301"),
                                                wxT("E1301 Unable to get parameter data from file!"));
const qvx::ResTextError ScopeDataUnreadable(wxT("Application"), wxT("E1302"),
                                            wxT("E1302 Unable to get scope data from file!"));
const qvx::ResTextError XmlDataUnwritable(wxT("Application"), wxT("E1401"),
                                          wxT("E1401 Unable to add parameters to XML data!"));
const qvx::ResTextError EtherCatTemplateMissing(wxT("Application"), wxT("E1402"),
                                                wxT("E1402 EtherCAT template file '$1' is missing!"));
// The slots are the type's ID, its value and the file to check, in that order. Swapped arguments
// would still give a well-formed sentence with wrong contents, so the order at the call matters.
const qvx::ResTextError EtherCatUnknownType(wxT("Application"), wxT("E1403"),
                                            wxT("E1403 Unknown EtherCAT data type, ID='$1', value='$2'.\n"
                                                "Check file '$3'. !"));
const qvx::ResText LangTextMissing(wxT("Document"), wxT("LangTextMissing"), wxT("Text missing in language '$1'!"));
const qvx::ResText ManualState(wxT("RemoteControlState"), wxT("Manual"), wxT("Manual"));
// From here on titles and questions come in pairs, the title's key being the question's key with
// "title." in front. The questions fit only the case in which nothing was modified, since they
// offer to write everything instead.
const qvx::ResText WriteValuesTitle(wxT("Application"), wxT("title.writeValuesQuestion"), wxT("Write parameter values"));
const qvx::ResText WriteValuesQuestion(wxT("Application"), wxT("writeValuesQuestion"),
                                       wxT("No modified parameter values found.\nWrite all parameter values to device?"));
const qvx::ResText WriteParameterTitle(wxT("Application"), wxT("title.writeParameterQuestion"), wxT("Write parameter"));
const qvx::ResText WriteParameterQuestion(wxT("Application"), wxT("writeParameterQuestion"),
                                          wxT("No modified parameters found.\nWrite all parameters to device?"));
// Same wording as WriteParameterTitle but a key of its own, so a translation can tell the two
// dialogs apart.
const qvx::ResText WriteMmiTitle(wxT("Application"), wxT("title.writeMMIQuestion"), wxT("Write parameter"));
const qvx::ResText WriteMmiQuestion(wxT("Application"), wxT("writeMMIQuestion"),
                                    wxT("No modified MMI data found.\nWrite all MMI data to device?"));

namespace {

// Ties a numeric code to its message. The nested braces in the table build the text in place,
// which requires a ResTextError constructor that is not explicit. The E number follows no rule
// from the code: 1 has E201, 2 has E200 and 103 has E296. Codes 1-39, 48, 49, 97-99 and 103-106
// have the slot $1; the others have none, so a value passed for them does not appear.
struct ParameterErrorText {
  int code;
  qvx::ResTextError text;
};

// One text per code 1-106; codes without a text of their own use the general one.
const ParameterErrorText kParameterErrors[] = {
    {1, {wxT("Application"), wxT("E201"), wxT("E201 $1 Invalid value!")}},
    {2, {wxT("Application"), wxT("E200"), wxT("E200 $1 Parameter is not writeable!")}},
    {3, {wxT("Application"), wxT("E202"), wxT("E202 $1 Unknown parameter!")}},
    {4, {wxT("Application"), wxT("E211"), wxT("E211 $1 Communication thread error!")}},
    {5, {wxT("Application"), wxT("E212"), wxT("E212 $1 Communication offline!")}},
    {6, {wxT("Application"), wxT("E213"), wxT("E213 $1 Send failed!")}},
    {7, {wxT("Application"), wxT("E229"), wxT("E229 $1 Unknown communication error!")}},
    {8, {wxT("Application"), wxT("E214"), wxT("E214 $1 No answer from device!")}},
    {9, {wxT("Application"), wxT("E215"), wxT("E215 $1 Undefined error!")}},
    {10, {wxT("Application"), wxT("E216"), wxT("E216 $1 Communication port not available!")}},
    {11, {wxT("Application"), wxT("E217"), wxT("E217 $1 Invalid command!")}},
    {12, {wxT("Application"), wxT("E218"), wxT("E218 $1 Invalid data length!")}},
    {13, {wxT("Application"), wxT("E219"), wxT("E219 $1 Invalid parameter!")}},
    {14, {wxT("Application"), wxT("E220"), wxT("E220 $1 Invalid frame!")}},
    {15, {wxT("Application"), wxT("E221"), wxT("E221 $1 CKS error!")}},
    {16, {wxT("Application"), wxT("E222"), wxT("E222 $1 Invalid format/data!")}},
    {17, {wxT("Application"), wxT("E223"), wxT("E223 $1 Invalid message length!")}},
    {18, {wxT("Application"), wxT("E224"), wxT("E224 $1 Invalid string length!")}},
    {19, {wxT("Application"), wxT("E225"), wxT("E225 $1 Port unknown!")}},
    {20, {wxT("Application"), wxT("E230"), wxT("E230 $1 Address not accessible!")}},
    {21, {wxT("Application"), wxT("E231"), wxT("E231 $1 Command not supported!")}},
    {22, {wxT("Application"), wxT("E232"), wxT("E232 $1 Invalid request!")}},
    {23, {wxT("Application"), wxT("E233"), wxT("E233 $1 Flash erasing error!")}},
    {24, {wxT("Application"), wxT("E234"), wxT("E234 $1 Flash programming error!")}},
    {25, {wxT("Application"), wxT("E235"), wxT("E235 $1 Invalid login!")}},
    {26, {wxT("Application"), wxT("E236"), wxT("E236 $1 Invalid mode requested!")}},
    {27, {wxT("Application"), wxT("E237"), wxT("E237 $1 Can't change to requested mode!")}},
    {28, {wxT("Application"), wxT("E238"), wxT("E238 $1 Memory page not supported!")}},
    {29, {wxT("Application"), wxT("E239"), wxT("E239 $1 Message can't be processed!")}},
    {30, {wxT("Application"), wxT("E240"), wxT("E240 $1 login required!")}},
    {31, {wxT("Application"), wxT("E241"), wxT("E241 $1 Checksum error!")}},
    {32, {wxT("Application"), wxT("E242"), wxT("E242 $1 Wrong direction!")}},
    {33, {wxT("Application"), wxT("E243"), wxT("E243 $1 Bus addressing error!")}},
    {34, {wxT("Application"), wxT("E244"), wxT("E244 $1 Command size error!")}},
    {35, {wxT("Application"), wxT("E245"), wxT("E245 $1 Response buffer overflow!")}},
    {36, {wxT("Application"), wxT("E246"), wxT("E246 $1 Service is busy!")}},
    {37, {wxT("Application"), wxT("E247"), wxT("E247 $1 Service is not initialized!")}},
    {38, {wxT("Application"), wxT("E248"), wxT("E248 $1 Invalid write data size!")}},
    {39, {wxT("Application"), wxT("E249"), wxT("E249 $1 Address is write protected!")}},
    {40, {wxT("Application"), wxT("E900"), wxT("E900 Invalid key!")}},
    {41, {wxT("Application"), wxT("E901"), wxT("E901 No files!")}},
    {42, {wxT("Application"), wxT("E902"), wxT("E902 Invalid file!")}},
    {43, {wxT("Application"), wxT("E903"), wxT("E903 Invalid settings!")}},
    {44, {wxT("Application"), wxT("E904"), wxT("E904 Read access failed!")}},
    {45, {wxT("Application"), wxT("E905"), wxT("E905 Badge mismatch!")}},
    {46, {wxT("Application"), wxT("E909"), wxT("E909 Get drive status failed!")}},
    {47, {wxT("Application"), wxT("E906"), wxT("E906 Control failed!")}},
    {48, {wxT("Application"), wxT("E911"), wxT("E911 $1 Set speed reference failed!")}},
    {49, {wxT("Application"), wxT("E912"), wxT("E912 $1 Write parameter failed!")}},
    {50, {wxT("Application"), wxT("E907"), wxT("E907 Invalid counter!")}},
    {51, {wxT("Application"), wxT("E908"), wxT("E908 Set default failed!")}},
    {52, {wxT("Application"), wxT("E913"), wxT("E913 Set user default failed!")}},
    {53, {wxT("Application"), wxT("E914"), wxT("E914 Drive is running, failed to progress!")}},
    {54, {wxT("Application"), wxT("E950"), wxT("E950 Multiple drives are detected in the same network!")}},
    {55, {wxT("Application"), wxT("E951"), wxT("E951 Selected target drive does not support firmware upgrade function!")}},
    {56, {wxT("Application"), wxT("E952"), wxT("E952 Drive is not in inhibit mode (Eco drive) or Stop mode (other drive types)!")}},
    {57, {wxT("Application"), wxT("E953"), wxT("E953 Drive is in external 24V mode, it is not possible to update drive firmware!")}},
    {58, {wxT("Application"), wxT("E954"), wxT("E954 No firmware files are selected, both ioPath and psPath are invalid!")}},
    {59, {wxT("Application"), wxT("E955"), wxT("E955 Failed to upgrade selected firmware!")}},
    {60, {wxT("Application"), wxT("E956"), wxT("E956 Selected file is invalid!")}},
    {61, {wxT("Application"), wxT("E957"), wxT("E957 Incompatible file type or corrupted data in file!")}},
    {62, {wxT("Application"), wxT("E958"), wxT("E958 Could not decrypt the firmware file!")}},
    {63, {wxT("Application"), wxT("E959"), wxT("E959 No data in selected file!")}},
    {64, {wxT("Application"), wxT("E960"), wxT("E960 Firmware upgrade file has invalid content!")}},
    {65, {wxT("Application"), wxT("E961"), wxT("E961 No drive information in firmware file or drive information is not in correct format!")}},
    {66, {wxT("Application"), wxT("E962"), wxT("E962 Drive type mismatch!")}},
    {67, {wxT("Application"), wxT("E963"), wxT("E963 Drive size mismatch!")}},
    {68, {wxT("Application"), wxT("E964"), wxT("E964 Drive firmware version is out of range of version number file supports!")}},
    {69, {wxT("Application"), wxT("E965"), wxT("E965 Drive badge mismatch!")}},
    {70, {wxT("Application"), wxT("E966"), wxT("E966 Hardware mismatch!")}},
    {71, {wxT("Application"), wxT("E967"), wxT("E967 Serial number mismatch!")}},
    {72, {wxT("Application"), wxT("E968"), wxT("E968 Voltage mismatch!")}},
    {73, {wxT("Application"), wxT("E969"), wxT("E969 Power mismatch!")}},
    {74, {wxT("Application"), wxT("E970"), wxT("E970 Input phase mismatch!")}},
    {75, {wxT("Application"), wxT("E920"), wxT("E920 Drive is tripped!")}},
    {76, {wxT("Application"), wxT("E921"), wxT("E921 Drive is in standby mode!")}},
    {77, {wxT("Application"), wxT("E922"), wxT("E922 Drive is running!")}},
    {78, {wxT("Application"), wxT("E923"), wxT("E923 Checksum wrong!")}},
    {79, {wxT("Application"), wxT("E924"), wxT("E924 Parameter is locked!")}},
    {80, {wxT("Application"), wxT("E925"), wxT("E925 Hardware is not ready (not enabled)!")}},
    {81, {wxT("Application"), wxT("E910"), wxT("E910 Drive is in terminal control mode!")}},
    {82, {wxT("Application"), wxT("E926"), wxT("E926 Parameter index over limit!")}},
    {83, {wxT("Application"), wxT("E927"), wxT("E927 Speed reference over limit!")}},
    {84, {wxT("Application"), wxT("E928"), wxT("E928 Drive is busy processing parameter!")}},
    {85, {wxT("Application"), wxT("E929"), wxT("E929 Drive is in master/slave operation mode!")}},
    {86, {wxT("Application"), wxT("E930"), wxT("E930 Parameter list writing function is not completed!")}},
    {87, {wxT("Application"), wxT("E931"), wxT("E931 Value is out of range!")}},
    {88, {wxT("Application"), wxT("E932"), wxT("E932 Drive is in inhibit mode!")}},
    {89, {wxT("Application"), wxT("E933"), wxT("E933 Drive is in under voltage mode!")}},
    {90, {wxT("Application"), wxT("E934"), wxT("E934 Power rating mismatch!")}},
    {91, {wxT("Application"), wxT("E935"), wxT("E935 Parameter write error!")}},
    {92, {wxT("Application"), wxT("E936"), wxT("E936 Parameter read error!")}},
    {93, {wxT("Application"), wxT("E937"), wxT("E937 No valid data in internal memory!")}},
    {94, {wxT("Application"), wxT("E938"), wxT("E938 Incorrect Password!")}},
    {95, {wxT("Application"), wxT("E939"), wxT("E939 Drive is in external 24V mode!")}},
    {96, {wxT("Application"), wxT("E940"), wxT("E940 Command is not supported!")}},
    {97, {wxT("Application"), wxT("E290"), wxT("E290 $1 Received data size error!")}},
    {98, {wxT("Application"), wxT("E291"), wxT("E291 $1 No data buffer!")}},
    {99, {wxT("Application"), wxT("E292"), wxT("E292 $1 Wrong number of values received! Oscilloscope stopped.")}},
    {103, {wxT("Application"), wxT("E296"), wxT("E296 $1 Invalid parameter ID in response!")}},
    {104, {wxT("Application"), wxT("E293"), wxT("E293 $1 Wrong number of bytes received! Oscilloscope stopped.")}},
    {105, {wxT("Application"), wxT("E294"), wxT("E294 $1 Unknown drive Id!")}},
    {106, {wxT("Application"), wxT("E295"), wxT("E295 $1 Write access rejected!")}},
};

}  // namespace

// Searches the table from the start and returns the first entry with the code, so a second entry
// for the same code would never be found. Zero, negative codes, 100 to 102 and anything above 106
// give null, which the caller must test before using the result. The pointer refers to the static
// table: it stays valid while the program runs and must not be deleted.
const qvx::ResTextError* FindParameterErrorText(int code) {
  // The loop variable has to be a reference: with a copy, the returned address would point into an
  // object that is gone after the return.
  for (const ParameterErrorText& entry : kParameterErrors) {
    // Compares the stored code instead of using it as an index, because the table has a gap after
    // 99. Code 103 is the hundredth entry; position 103 - 1 = 102 holds code 106.
    if (entry.code == code) return &entry.text;
  }
  return nullptr;
}

}  // namespace DocumentTexts
