/*
 * Defines the English wording of the self-commissioning wizard as constant objects, each built
 * from a section, a key and a text. The wizard's wording goes under the section "SelfComm"; a
 * second set, with setup task and file type names, goes under "CustomMessages" and uses a type
 * that reports itself as "Setup". Placeholders such as $1 are stored as written, and filling them
 * in is left to whoever displays the text. The one piece of logic turns a rating class into a
 * pointer to one of the rating texts. As these are namespace-scope objects, static initialisers in
 * other source files must not count on them being constructed yet.
 */
#include "commissioning/selfcommissioning/selfcomtexts.h"

namespace selfcom {

// Takes plain narrow literals and adds the wide prefix itself. For a text split over several
// literals the prefix lands on the first one only; the language then makes the joined string wide.
// The closing semicolon comes from the place of use.
#define SELFCOM_TEXT(name, key, text) const qvx::ResText name(wxT("SelfComm"), wxT(key), wxT(text))

SELFCOM_TEXT(Title, "title", "Self Commissioning");
SELFCOM_TEXT(Intro, "intro",
             "The $1 Self Commissioning is a process that automatically sets the motor parameters.\nIt will start "
             "the inverter and measure the connected motor to identify its parameters.\n\nThis wizard will guide "
             "you through this process.");
// Here $1 takes the place of an inverter state, whereas in the other texts it stands in front of
// "Self Commissioning", so the two need different arguments.
SELFCOM_TEXT(Release, "release",
             "To allow for measurement the inverter must be in state $1, \nthus the release input must be asserted.");
SELFCOM_TEXT(AssertRelease, "assertrelease", "Please assert the release input!");
SELFCOM_TEXT(ErrorRelease, "errorrelease", "Please clear faults!");
SELFCOM_TEXT(UnknownState, "unknownstate", "Self commissioning not possible for this state");
SELFCOM_TEXT(Standstill, "standstill", "Correct measurement is possible in standstill only.");
SELFCOM_TEXT(StandstillOk, "standstillok", "Please make sure that the motor doesn't rotate.");
SELFCOM_TEXT(AssertStandstill, "assertstandstill", "Please switch off the inverter!");
// Quotes the button label "Next", so the wording has to change along with the label on the
// wizard's button.
SELFCOM_TEXT(Start, "start",
             "The $1 Self Commissioning is ready to start. This will activate the inverter output!\nIt, too, might "
             "cause the motor to turn!\n\nPlease press button \"Next\" to start.");
SELFCOM_TEXT(Activating, "activating", "Activating measurement ...\n\nPlease stand by.");
SELFCOM_TEXT(Active, "active", "Measurement active ...\n\nPlease stand by.");
SELFCOM_TEXT(Init, "init", "Initializing parameters ...\n\nPlease stand by.");
SELFCOM_TEXT(Read, "read", "Reading parameters ...\n\nPlease stand by.");
SELFCOM_TEXT(Done, "done", "The $1 Self Commissioning is finished sucessfully.");
SELFCOM_TEXT(Rating, "rating", "Motor rating");
SELFCOM_TEXT(Score, "score", "Score:");
SELFCOM_TEXT(SaliencyRatio, "saliencyRatio", "Saliency Ratio:");
SELFCOM_TEXT(Harmonics, "harmonics", "Harmonics:");
// Not part of the table in RatingText, which returns null for class 0; a caller that wants this
// wording must pick it itself.
SELFCOM_TEXT(Rate0, "rate0", "(No Rating)");
SELFCOM_TEXT(Rate1, "rate1", "Very good sensorless signal quality");
SELFCOM_TEXT(Rate2, "rate2", "Average sensorless signal quality.");
SELFCOM_TEXT(Rate3, "rate3", "Reduced sensorless signal quality.\nTry PMSM Isotropy Mode if unsatisfactory.");
SELFCOM_TEXT(Rate4, "rate4", "Low sensorless signal quality.\nPMSM Isotropy Mode probably better.");
SELFCOM_TEXT(Rate5, "rate5", "Very low sensorless signal quality.\nPMSM Isotropy Mode recommended.");
SELFCOM_TEXT(ErrorActivate, "error activate", "ERROR:\nThe $1 Self Commissioning cannot be activated.");
SELFCOM_TEXT(SelfstartPMSM, "selfstartPMSM",
             "A PM synchronous motor with a damper winding has been identified.\nThis type of motor is designed for "
             "V/f control.\nPMSM-Standard or PMSM-Efficiency may still be usable,\nbut should be critically "
             "reviewed by the user.");
SELFCOM_TEXT(SelfstartRSM, "selfstartRSM",
             "A synchronous reluctance motor with a damper winding has been identified.\nThis type of motor is "
             "designed for V/f control and is not suitable\nfor feedback-control methods.");
SELFCOM_TEXT(ErrorConnection, "error connection", "ERROR:\nThe connection to the device is lost!");
SELFCOM_TEXT(ConfigBasic, "configbasic", "Basic Parameters:");
SELFCOM_TEXT(Pause, "pause",
             "During the following commissioning step, current pulses up to curr.limit.fix will\nbe applied to the "
             "motor, which will lead to respective torque values for a few\nmilliseconds each.\n\nPlease confirm, "
             "that you would like to proceed.\n");
// Separate from the warning text below, so that the recommendation and the demagnetization warning
// can be shown or hidden independently.
SELFCOM_TEXT(PausePMASynRM, "pausePMASynRM",
             "The connected motor shows a high ratio of reluctance torque. We recommend\nblocking the motor shaft in "
             "order to avoid parameter identification errors in\nthe following step.\n");
SELFCOM_TEXT(PausePMASynRMWarning, "pausePMASynRMwarning",
             "This kind of motor has a risk of beeing permanently demagnetized!\nPlease refer to the operating "
             "manual for further instructions on\nthe self commissioning process for motors of type PMaSynRM,\n"
             "before you proceed!");
// Refers to a drive mode by its number and to a test duration, so it must be kept in step with
// what the drive does.
SELFCOM_TEXT(PauseAccTests, "pauseAccTests",
             "The following is a brief acceleration test with nominal torque\n(or torque limit if lower), in which "
             "the nominal speed is reached.\nIf necessary, please secure the motor against tipping.\nIf not "
             "possible, please abort here and restart in mode 2\n(rotating without acceleration test).\n\n"
             "Afterwards, another approximately 30-second low-speed test follows.");
SELFCOM_TEXT(SelfComError, "selfcomerror", "Self Commissioning failed.");
SELFCOM_TEXT(SelfComResults, "selfcomresults", "Identified parameters");
SELFCOM_TEXT(ErrorAlreadyActive, "error already active", "ERROR:\nThe $1 Self Commissioning is already active.");
SELFCOM_TEXT(ErrorNotMeasuring, "error not measuring",
             "ERROR:\nThe $1 Self Commissioning did not start measuring in time.");
SELFCOM_TEXT(ErrorNotContinuing, "error not continuing",
             "ERROR:\nThe $1 Self Commissioning did not continue in time.");
SELFCOM_TEXT(AcknowledgeQuestion, "acknowledge question",
             "The drive reports a fault.\nAcknowledge the fault now, so that the drive can be released?");

// Maps classes 1 (best) to 5 (worst) to their texts and gives null for anything else, so the
// result must be checked before use. The pointer refers to a constant of this file and must not be
// deleted.
const qvx::ResText* RatingText(int ratingClass) {
  static const qvx::ResText* const kTexts[] = {&Rate1, &Rate2, &Rate3, &Rate4, &Rate5};
  // The range test comes before the indexing because classes count from 1 and the array from 0:
  // class 3 reads element 2, Rate3, while 0 or 6 never reaches the array.
  return ratingClass >= 1 && ratingClass <= 5 ? kTexts[ratingClass - 1] : nullptr;
}

wxString ResTextSetup::GetType() const { return wxT("Setup"); }

namespace {
// Differs from SELFCOM_TEXT in object type and section. The unnamed namespace keeps these names
// local to this source file.
#define SETUP_TEXT(name, key, text) const ResTextSetup name(wxT("CustomMessages"), wxT(key), wxT(text))
SETUP_TEXT(SetupName, "name", "english");
SETUP_TEXT(SetupKey, "key", "en");
SETUP_TEXT(SetupGroupIcons, "tasks_group_icons", "Icons");
SETUP_TEXT(SetupStartMenu, "tasks_startMenu", "Create start menu");
SETUP_TEXT(SetupDesktop, "tasks_desktop", "Create a desktop icon");
SETUP_TEXT(SetupGroupAssoc, "tasks_group_assoc", "Associations");
// The braces part is another kind of placeholder than $1 and is kept literally, including the dot
// before it and the asterisk after it.
SETUP_TEXT(SetupAssoc, "tasks_assoc", "Associate .{#extension}* files");
SETUP_TEXT(SetupGroupFiles, "tasks_group_files", "Files");
SETUP_TEXT(SetupSampleFiles, "tasks_sampleFiles", "Copy sample files");
SETUP_TEXT(SetupGroupDriver, "tasks_group_driver", "Driver");
SETUP_TEXT(SetupDriver, "tasks_driver", "Install CP210x VCP driver for USB-RS485 converter");
SETUP_TEXT(SetupFileName, "fileName", "file");
SETUP_TEXT(SetupFileNameMotor, "fileName_motor", "motor file");
SETUP_TEXT(SetupFileNameDownload, "fileName_download", "parameter download file");
SETUP_TEXT(SetupFileNameScope, "fileName_scope", "oscilloscope file");
}  // namespace

}  // namespace selfcom
