// The texts a schematic page gives its panel and items, read without a
// window: the text item's caption binding (ParseTextBinding), the x/y
// graph's "ymax" parameter id (ParseParameterId), the image item's
// "rescale" and the size it gives (ReadRescale, RescaledPictureSize), page
// names of command texts (SchematicPageName), picture names relative to a
// page or an item (SchematicPicturePath, ResolveItemFilePath) and the
// automatic scale (ComputeSchematicScale).
//
// What must hold:
// - an id that reads starts with a digit and reads again the same written
//   in decimal and in hexadecimal; a binding's key is the text after the
//   first ":" ("value" without one);
// - a factor is finite and at least 0, and the size it gives is within
//   kMaxRescaledSide or the picture's own; a text the "C" conventions read
//   as such a number is taken as it stands;
// - a page name holds no empty, "." or ".." step, no "\", is not absolute,
//   and reads to itself again;
// - a picture path is empty or lies in its folder (an item's also in the
//   resources folder);
// - the automatic scale lies between the bounds (bounds in order) or is the
//   current scale.
//
// Input: [selector] then the text (UTF-8), or for the scale 7 numbers.
#include <wx/filename.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../toolkit.h"
#include "controls/items/controlitemimage.h"
#include "controls/items/controlitemtext.h"
#include "controls/graphs/controlitemxygraph.h"
#include "controls/schematic/schematicmainpanel.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/values/qvxpropertymap.h"

namespace {

// A page folder and a resources folder that need not exist: the path rules
// are names only, apart from the extension probing.
const wxString kFolder = wxT("/tmp/schematictexts_fuzz/schematics");
const wxString kResources = wxT("/tmp/schematictexts_fuzz/resources");

class Services : public qvx::AppServices {
 public:
  wxString GetResourcePath(const wxString& name) const override { return kResources + wxT("/") + name; }
};

void RunBinding(const wxString& text) {
  uint32_t id = 0;
  wxString key;
  if (!ParseTextBinding(text, &id, &key)) return;
  if (text.empty() || text[0] < '0' || text[0] > '9') std::abort();
  const int colon = text.Find(wxT(':'));
  if (key != (colon == wxNOT_FOUND ? wxString(wxT("value")) : text.Mid(colon + 1))) std::abort();
  for (const wxString& written : {wxString::Format(wxT("%u"), id), wxString::Format(wxT("0x%X"), id)}) {
    uint32_t again = 0;
    wxString againKey;
    if (!ParseTextBinding(written + wxT(":") + key, &again, &againKey) || again != id || againKey != key) {
      std::abort();
    }
  }
}

void RunParameterId(const wxString& text) {
  uint32_t id = 0;
  if (!ParseParameterId(text, &id)) return;
  if (text.empty() || text[0] < '0' || text[0] > '9') std::abort();
  for (const wxString& written : {wxString::Format(wxT("%u"), id), wxString::Format(wxT("0x%X"), id)}) {
    uint32_t again = 0;
    if (!ParseParameterId(written, &again) || again != id) std::abort();
  }
}

void CheckFactor(double factor, int width, int height) {
  if (!std::isfinite(factor) || factor < 0) std::abort();
  const wxSize picture(width, height);
  const wxSize size = RescaledPictureSize(picture, factor);
  if (size != picture && (size.x < 0 || size.y < 0 || size.x > kMaxRescaledSide || size.y > kMaxRescaledSide)) {
    std::abort();
  }
}

void RunRescale(const uint8_t* data, size_t size, const wxString& text) {
  const int width = size > 0 ? data[0] * 37 : 1;
  const int height = size > 1 ? data[1] * 29 : 1;
  qvx::PropertyMap attributes;
  attributes.SetString(wxT("rescale"), text);
  const double factor = ReadRescale(attributes);
  CheckFactor(factor, width, height);
  double number = 0;
  if (text.ToCDouble(&number) && std::isfinite(number) && number >= 0 && number != factor) std::abort();
  if (size >= sizeof(double)) {
    double typed = 0;
    std::memcpy(&typed, data, sizeof typed);
    qvx::PropertyMap numeric;
    numeric.SetDouble(wxT("rescale"), typed);
    CheckFactor(ReadRescale(numeric), width, height);
  }
}

void RunPageName(const wxString& text) {
  const wxString name = SchematicPageName(text);
  if (name.empty()) return;
  if (name.Find(wxT('\\')) != wxNOT_FOUND || name[0] == wxT('/') || wxFileName(name, wxPATH_UNIX).IsAbsolute()) {
    std::abort();
  }
  for (const wxString& step : wxSplit(name, wxT('/'), 0)) {
    if (step.empty() || step == wxT(".") || step == wxT("..")) std::abort();
  }
  if (SchematicPageName(name) != name) std::abort();
}

bool Inside(const wxString& path, const wxString& folder) { return path.StartsWith(folder + wxT("/")); }

void RunPicturePaths(const wxString& text) {
  const wxFileName page(kFolder + wxT("/page.xml"));
  const wxString picture = SchematicPicturePath(page, text);
  if (!picture.empty() && !Inside(picture, kFolder)) std::abort();
  const wxString item = ResolveItemFilePath(kFolder, text);
  if (!item.empty() && !Inside(item, kFolder) && !Inside(item, kResources)) std::abort();
  const wxString resource = ResolveItemFilePath(wxString(), text);
  if (!resource.empty() && !Inside(resource, kResources)) std::abort();
}

void RunScale(const uint8_t* data, size_t size) {
  double numbers[7] = {};
  if (size < sizeof numbers) return;
  std::memcpy(numbers, data, sizeof numbers);
  auto side = [](double value) {
    return std::isfinite(value) ? static_cast<int>(std::fmod(std::fabs(value), 100000.0)) : 0;
  };
  const wxSize window(side(numbers[0]), side(numbers[1]));
  const wxSize picture(side(numbers[2]), side(numbers[3]));
  const double minScale = numbers[4];
  const double maxScale = numbers[5];
  const double current = numbers[6];
  const double scale = ComputeSchematicScale(window, picture, minScale, maxScale, current);
  const bool same = scale == current || (std::isnan(scale) && std::isnan(current));
  if (minScale <= maxScale && !same && !(scale >= minScale && scale <= maxScale)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InitialiseToolkit();
  static Services* const services = [] {
    auto* made = new Services;
    qvx::SetAppServices(made);
    return made;
  }();
  (void)services;
  if (size < 1 || size > 2048) return 0;
  const uint8_t* rest = data + 1;
  const size_t length = size - 1;
  const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(rest), length);
  switch (data[0] % 6) {
    case 0: RunBinding(text); break;
    case 1: RunParameterId(text); break;
    case 2: RunRescale(rest, length, text); break;
    case 3: RunPageName(text); break;
    case 4: RunPicturePaths(text); break;
    default: RunScale(rest, length); break;
  }
  return 0;
}
