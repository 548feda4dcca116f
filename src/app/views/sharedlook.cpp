/*
 * Supplies fixed colours, channel colours, two shared fonts and picture paths to the views.
 * Colours are built anew on each call, two of them through the HSV conversion at the end, while
 * fonts and paths are made on first use and handed out by reference for the rest of the run. The
 * fonts live together in one object, and each picture function keeps its own pair of paths.
 */
#include "app/views/sharedlook.h"

#include "qvx/text/qvxrestext.h"

#include <wx/settings.h>

#include <cmath>

namespace app {

namespace {

struct Fonts {
  wxFont first{wxFontInfo().Family(wxFONTFAMILY_DEFAULT).Italic().Bold()};
  wxFont second{wxFontInfo().Family(wxFONTFAMILY_DEFAULT).Italic().Bold()};
};

const Fonts& SharedFonts() {
  // Created on the first call and never deleted, so the references handed out stay valid even
  // while other static objects are being destroyed at exit.
  static const Fonts* fonts = new Fonts;
  return *fonts;
}

wxString ResourcePath(const wxChar* name) { return qvx::ResText::GetResourcePath(name); }

}  // namespace

const wxFont& GetItalicBoldFont() { return SharedFonts().first; }
const wxFont& GetItalicBoldFont2() { return SharedFonts().second; }

wxColour GetBlackColour() { return wxColour(0, 0, 0); }
wxColour GetBlackColour2() { return wxColour(0, 0, 0); }
wxColour GetGreyColour() { return wxColour(144, 144, 144); }
wxColour GetLightGreyColour() { return wxColour(232, 232, 232); }
wxColour GetWhiteColour() { return wxColour(255, 255, 255); }
wxColour GetRedColour() { return wxColour(255, 0, 0); }
wxColour GetRedColour2() { return wxColour(255, 0, 0); }
wxColour GetYellowColour() { return wxColour(255, 255, 0); }
wxColour GetAmberColour() { return wxColour(255, 216, 0); }
wxColour GetPaleYellowColour() { return wxColour(255, 246, 204); }
wxColour GetLightBlueColour() { return ColourFromHsv(231.0, 0.1, 1.0); }
wxColour GetLightAmberColour() { return ColourFromHsv(42.0, 0.25, 1.0); }
wxColour GetInfoTextColour() { return wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT); }

wxColour GetScopeChannelColour(int channel) {
  switch (channel) {
    case 0: return wxColour(224, 0, 0);
    case 1: return wxColour(0, 0, 255);
    case 2: return wxColour(0, 224, 0);
    case 3: return wxColour(208, 176, 32);
    default: return *wxBLACK;
  }
}

const wxString& GetDataSet1ImagePath(bool active) {
  // Both paths are resolved on the first call, whichever one is asked for; a later change of the
  // resource folder would not show here.
  static const wxString activePath = ResourcePath(wxT("DataSet1.png"));
  static const wxString inactivePath = ResourcePath(wxT("DataSet1_inactive.png"));
  return active ? activePath : inactivePath;
}

const wxString& GetDataSet2ImagePath(bool active) {
  static const wxString activePath = ResourcePath(wxT("DataSet2.png"));
  static const wxString inactivePath = ResourcePath(wxT("DataSet2_inactive.png"));
  return active ? activePath : inactivePath;
}

wxColour ColourFromHsv(double hue, double saturation, double value) {
  double r = value, g = value, b = value;
  if (saturation >= 0.000002) {
    // fmod wraps a full turn, so 360 counts as 0. Hue 231 gives h = 3.85, hence sector 3 and f =
    // 0.85; with saturation 0.1 and value 1, p is 0.9 and q is 0.915, which ends as the colour
    // (229, 233, 255).
    const double h = std::fmod(hue, 360.0) / 60.0;
    const int sector = static_cast<int>(std::floor(h));
    const double f = h - sector;
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - saturation * f);
    const double t = value * (1.0 - saturation * (1.0 - f));
    switch (sector) {
      case 0: r = value; g = t; b = p; break;
      case 1: r = q; g = value; b = p; break;
      case 2: r = p; g = value; b = t; break;
      case 3: r = p; g = q; b = value; break;
      case 4: r = t; g = p; b = value; break;
      default: r = value; g = p; b = q; break;
    }
  }
  // Saturation and value must lie between 0 and 1, because a product of 256 or more does not fit
  // the channel type.
  auto channel = [](double x) { return static_cast<unsigned char>(x * 255.0); };
  return wxColour(channel(r), channel(g), channel(b));
}

}  // namespace app
