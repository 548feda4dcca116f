#pragma once
// The texts of the developer window: buttons, file dialogs, grid labels and
// messages (domains "Developer", "DeveloperFrame", "DeveloperGrid").

#include "qvx/text/qvxrestext.h"

namespace developer::text {

extern const qvx::ResTextButton Read;
extern const qvx::ResTextButton Write;
extern const qvx::ResTextButton WriteLutBin;
extern const qvx::ResTextButton ReadLutBin;
extern const qvx::ResTextButton WriteParameterBin;
extern const qvx::ResTextButton WriteMotorParameterBin;
extern const qvx::ResTextButton MergeBinFiles;
extern const qvx::ResText ChooseLut;
extern const qvx::ResText ChooseParameter;
extern const qvx::ResText ChooseMerge;
extern const qvx::ResTextMenu FrameMenu;
extern const qvx::ResText FrameName;
extern const qvx::ResTextMenu PaneTitle;

// Grid labels: n from 1 to 8.
wxString ColumnLabel(int n);
wxString RowLabel(int n);
wxString AsmRowLabel(int n);
extern const qvx::ResText AsmSls;

// Table entry and transfer messages and their captions.
extern const qvx::ResText TooManyValues;
extern const qvx::ResText TooFewValues;
extern const qvx::ResText NotANumber;  // $1 the token, $2 its position
extern const qvx::ResText Table1Caption;
extern const qvx::ResText Table2Caption;
extern const qvx::ResText PulseMapCaption;
extern const qvx::ResText Table1Box;
extern const qvx::ResText Table2Box;
extern const qvx::ResText PulseMapBox;
extern const qvx::ResTextError SendLutFailed;
extern const qvx::ResTextError SendPulseMapFailed;

// Writing to the drive.
extern const qvx::ResText WriteCaption;
extern const qvx::ResText ConfirmWrite;           // the lookup table
extern const qvx::ResText ConfirmWriteWithPulses;  // the lookup table and the pulse map
extern const qvx::ResTextError WriteNeedsDeveloper;

// Files ($1 the path).
extern const qvx::ResTextError CannotSave;
extern const qvx::ResTextError CannotOpen;
extern const qvx::ResTextError NotAnImage;  // $1 the path, $2 its size

}  // namespace developer::text
