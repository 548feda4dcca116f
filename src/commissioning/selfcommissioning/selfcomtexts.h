#pragma once
// The texts of the self-commissioning wizard (type "Text", domain
// "SelfComm"), and the texts of the setup program (type "Setup", domain
// "CustomMessages"), which the program keeps registered so that the
// language tables carry them but never shows.

#include "qvx/text/qvxrestext.h"

namespace selfcom {

extern const qvx::ResText Title, Intro, Release, AssertRelease, ErrorRelease, UnknownState, Standstill,
    StandstillOk, AssertStandstill, Start, Activating, Active, Init, Read, Done, Rating, Score, SaliencyRatio,
    Harmonics, Rate0, Rate1, Rate2, Rate3, Rate4, Rate5, ErrorActivate, SelfstartPMSM, SelfstartRSM,
    ErrorConnection, ConfigBasic, Pause, PausePMASynRM, PausePMASynRMWarning, PauseAccTests, SelfComError,
    SelfComResults, ErrorAlreadyActive;

// The measurement did not begin (the drive never reported its measuring
// state in time); it did not go on after a pause was confirmed; the
// question before a drive fault is acknowledged.
extern const qvx::ResText ErrorNotMeasuring, ErrorNotContinuing, AcknowledgeQuestion;

// The rating-class text of class 1 to 5; null for any other value.
const qvx::ResText* RatingText(int ratingClass);

class ResTextSetup : public qvx::ResText {
 public:
  using ResText::ResText;
  wxString GetType() const override;
};

}  // namespace selfcom
