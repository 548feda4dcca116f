#pragma once
// The look that the parameter grid, the control items, the oscilloscope
// diagrams and the developer tools share: two italic bold fonts, a set of
// colours, the oscilloscope channel colours and the data-set pictures.

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

namespace app {

// Two distinct fonts of the same attributes: default size and family,
// italic, bold. Made together on first use; never null.
const wxFont& GetItalicBoldFont();
const wxFont& GetItalicBoldFont2();

wxColour GetBlackColour();
wxColour GetBlackColour2();
wxColour GetGreyColour();
wxColour GetLightGreyColour();
wxColour GetWhiteColour();
wxColour GetRedColour();
wxColour GetRedColour2();
wxColour GetYellowColour();
wxColour GetAmberColour();
wxColour GetPaleYellowColour();
wxColour GetLightBlueColour();   // hue 231°, saturation 0.1, value 1
wxColour GetLightAmberColour();  // hue 42°, saturation 0.25, value 1
// The system's tool-tip text colour, asked on each call.
wxColour GetInfoTextColour();

// Channels 0 to 3 of an oscilloscope: red, blue, green, ochre; black for
// any other number.
wxColour GetScopeChannelColour(int channel);

// Full paths in the resources folder of "DataSet1.png" / "DataSet2.png",
// or of their "_inactive" pictures when `active` is false.
const wxString& GetDataSet1ImagePath(bool active);
const wxString& GetDataSet2ImagePath(bool active);

// The standard HSV to RGB conversion (hue in degrees, six sectors of 60°;
// saturation below 0.000002 gives grey), each channel times 255, truncated.
wxColour ColourFromHsv(double hue, double saturation, double value);

}  // namespace app
