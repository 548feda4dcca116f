#pragma once
// The texts the device documents show: questions, messages, filter-group
// names and the parameter error messages (ParameterError codes 1-106).

#include "qvx/text/qvxrestext.h"

namespace DocumentTexts {

extern const qvx::ResText NewFile;          // Application "new file"
extern const qvx::ResText SaveClose;        // SaveDlg "Close": "close"
extern const qvx::ResText SaveTitle;        // SaveDlg "Title": "$1 - $2"
extern const qvx::ResText SaveQuestionNew;  // SaveDlg "QuestionNew"
extern const qvx::ResText SaveQuestion;     // SaveDlg "Question": "File '$1' has changed. ..."
extern const qvx::ResText SaveWriteQuestion;
extern const qvx::ResTextButton SaveWriteAnd;    // "&Write and $1"
extern const qvx::ResTextButton SaveDiscardAnd;  // "&Discard and $1"
extern const qvx::ResText NoThreadMsg;      // Document "NoThread.msg"
extern const qvx::ResText NoThreadTitle;    // Document "NoThread.title"
extern const qvx::ResTextError DllHanging;  // Application "E100"
// The link to the drive: lost ("$1" the address), back and read again or
// not, and the values written on its return ("$1" the list).
extern const qvx::ResText LinkLost;
extern const qvx::ResText LinkLostNotice;
extern const qvx::ResText LinkBackReading;
extern const qvx::ResText LinkBackRead;
extern const qvx::ResText LinkBackNotRead;
extern const qvx::ResText LinkBackWritten;
extern const qvx::ResTextError InvalidDevice;  // Application "E414": "E414 Invalid device! [$1]"
extern const qvx::ResText AllParameters;
extern const qvx::ResText DataSetsDifferent;
extern const qvx::ResText CompareValuesDifferent;
extern const qvx::ResText GroupN;           // "group $1"
extern const qvx::ResText MmiAllGroups;
extern const qvx::ResText MmiGroup;         // "$1 : group $2"
extern const qvx::ResTextError UnknownError;  // "E299 $1 unknown error $2!"
extern const qvx::ResTextError LanguageTextMissing;  // "E1501 $1 Language text is missing!"
extern const qvx::ResText LangTextMissing;  // Document "LangTextMissing": "Text missing in language '$1'!"
extern const qvx::ResText ManualState;      // RemoteControlState "Manual"
extern const qvx::ResText WriteValuesTitle;
extern const qvx::ResText WriteValuesQuestion;
extern const qvx::ResText WriteParameterTitle;
extern const qvx::ResText WriteParameterQuestion;
extern const qvx::ResText WriteMmiTitle;
extern const qvx::ResText WriteMmiQuestion;
extern const qvx::ResText AllFiles;  // Application "all files": "all $1 files"
extern const qvx::ResTextError ParameterDataUnreadable;  // "E1301 Unable to get parameter data from file!"
extern const qvx::ResTextError ScopeDataUnreadable;      // "E1302 Unable to get scope data from file!"
extern const qvx::ResTextError XmlDataUnwritable;        // "E1401 Unable to add parameters to XML data!"
extern const qvx::ResTextError EtherCatTemplateMissing;  // "E1402 EtherCAT template file '$1' is missing!"
extern const qvx::ResTextError EtherCatUnknownType;      // "E1403 Unknown EtherCAT data type, ID='$1', ..."

// The message of a ParameterError code (null for codes without one).
const qvx::ResTextError* FindParameterErrorText(int code);

}  // namespace DocumentTexts
