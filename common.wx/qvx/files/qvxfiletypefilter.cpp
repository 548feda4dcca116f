/*
 * Builds the wildcard string of a file dialog entry by entry and keeps a type number for each.
 * Every adder ends in AddEntry, which extends the string and the type list together, so both stay
 * in the same order. After the dialog closes, GetType takes its filter index back to the number.
 * The fixed entries fetch their translatable descriptions and extensions at the moment they are
 * added.
 */
#include "qvx/files/qvxfiletypefilter.h"

#include "qvx/text/qvxrestext.h"

namespace qvx {

namespace {

#define QVX_APP wxT("Application")

const ResText FilterExcelAsciiCsv(QVX_APP, wxT("fileexcelasciicsv.filter"), wxT("Excel CSV (; separated) files"));
const ResText FilterExcelUnicodeCsv(QVX_APP, wxT("fileexcelunicodecsv.filter"),
                                    wxT("Excel CSV (Tab separated) files"));
// Shared by both Excel entries, so their patterns are the same and only the description tells the
// user which is which.
const ResText ExtensionExcelCsv(QVX_APP, wxT("fileexcelcsv.extension"), wxT("csv"));
const ResText FilterCsv(QVX_APP, wxT("filecsv.filter"), wxT("CSV text files"));
const ResText ExtensionCsv(QVX_APP, wxT("filecsv.extension"), wxT("csv"));
const ResText FilterTxt(QVX_APP, wxT("filetxt.filter"), wxT("Text files"));
const ResText ExtensionTxt(QVX_APP, wxT("filetxt.extension"), wxT("txt"));
const ResText FilterXml(QVX_APP, wxT("filexml.filter"), wxT("XML EXtensible Markup Language files"));
const ResText ExtensionXml(QVX_APP, wxT("filexml.extension"), wxT("xml"));
const ResText FilterPng(QVX_APP, wxT("filepng.filter"), wxT("PNG Portale network graphics files"));
const ResText ExtensionPng(QVX_APP, wxT("filepng.extension"), wxT("png"));
const ResText FilterBmp(QVX_APP, wxT("filebmp.filter"), wxT("BMP Windows bitmap files"));
const ResText ExtensionBmp(QVX_APP, wxT("filebmp.extension"), wxT("bmp"));
const ResText FilterJpg(QVX_APP, wxT("filejpg.filter"), wxT("JPG files"));
const ResText ExtensionJpg(QVX_APP, wxT("filejpg.extension"), wxT("jpg"));
const ResText FilterTif(QVX_APP, wxT("filetif.filter"), wxT("Tagged image file format files"));
const ResText ExtensionTif(QVX_APP, wxT("filetif.extension"), wxT("tif"));
const ResText FilterGif(QVX_APP, wxT("filegif.filter"), wxT("GIF files"));
const ResText ExtensionGif(QVX_APP, wxT("filegif.extension"), wxT("gif"));
const ResText FilterAll(QVX_APP, wxT("fileall.filter"), wxT("All files"));

#undef QVX_APP

// Extensions come without star or dot: "csv" and "txt" give "*.csv;*.txt". A count of 0 gives an
// empty text.
wxString Patterns(const wxString* extensions, size_t count) {
  wxString patterns;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) patterns << wxT(';');
    patterns << wxT("*.") << extensions[i];
  }
  return patterns;
}

}  // namespace

void FileTypeFilter::Clear() {
  wildcard_.clear();
  types_.clear();
}

// "Text files" with "*.txt" becomes "Text files (*.txt)|*.txt", and a further entry puts a "|" in
// front of itself. A description must not contain "|": the dialog would split it into extra
// fields, and its filter index would no longer match types_.
void FileTypeFilter::AddEntry(const wxString& description, const wxString& patterns, int32_t type) {
  if (!wildcard_.empty()) wildcard_ << wxT('|');
  wildcard_ << description << wxT(" (") << patterns << wxT(")|") << patterns;
  types_.push_back(type);
}

void FileTypeFilter::Add(const wxString& description, const wxString& extension, int32_t type) {
  AddEntry(description, Patterns(&extension, 1), type);
}

void FileTypeFilter::Add(const wxString& description, const wxString& extension1, const wxString& extension2,
                         int32_t type) {
  const wxString extensions[] = {extension1, extension2};
  AddEntry(description, Patterns(extensions, 2), type);
}

void FileTypeFilter::Add(const wxString& description, const wxString& extension1, const wxString& extension2,
                         const wxString& extension3, int32_t type) {
  const wxString extensions[] = {extension1, extension2, extension3};
  AddEntry(description, Patterns(extensions, 3), type);
}

bool FileTypeFilter::Add(const wxString& description, const wxArrayString& extensions) {
  // Checked first because the next line takes the address of element 0, which an empty array does
  // not have.
  if (extensions.empty()) return false;
  AddEntry(description, Patterns(&extensions[0], extensions.size()), 0);
  return true;
}

// "*.*" would hide every file whose name has no dot.
void FileTypeFilter::AddAllFiles() { AddEntry(FilterAll.GetText(), wxT("*"), 0); }

// The tab-separated entry has the fixed type 0, so a caller offering both needs another number
// here to tell them apart through GetType.
void FileTypeFilter::AddExcelAsciiCsv(int32_t type) {
  Add(FilterExcelAsciiCsv.GetText(), ExtensionExcelCsv.GetText(), type);
}

void FileTypeFilter::AddExcelUnicodeCsv() { Add(FilterExcelUnicodeCsv.GetText(), ExtensionExcelCsv.GetText(), 0); }

void FileTypeFilter::AddCsv() { Add(FilterCsv.GetText(), ExtensionCsv.GetText(), 0); }

void FileTypeFilter::AddTxt() { Add(FilterTxt.GetText(), ExtensionTxt.GetText(), 0); }

void FileTypeFilter::AddXml() { Add(FilterXml.GetText(), ExtensionXml.GetText(), 0); }

bool FileTypeFilter::AddImageType(wxBitmapType type) {
  // Holds references to the texts, not their strings, so each call asks GetText again instead of
  // keeping what the first call saw.
  static const struct {
    wxBitmapType type;
    const ResText& description;
    const ResText& extension;
  } kImages[] = {
      {wxBITMAP_TYPE_BMP, FilterBmp, ExtensionBmp}, {wxBITMAP_TYPE_TIFF, FilterTif, ExtensionTif},
      {wxBITMAP_TYPE_GIF, FilterGif, ExtensionGif}, {wxBITMAP_TYPE_PNG, FilterPng, ExtensionPng},
      {wxBITMAP_TYPE_JPEG, FilterJpg, ExtensionJpg},
  };
  for (const auto& image : kImages) {
    if (image.type == type) {
      Add(image.description.GetText(), image.extension.GetText(), int32_t(type));
      return true;
    }
  }
  return false;
}

// With BMP added first and PNG second, index 1 returns wxBITMAP_TYPE_PNG. The PNG fallback covers
// only an index outside the list, which in an empty filter is every index; an entry added without
// a type returns 0.
int32_t FileTypeFilter::GetType(int index) const {
  if (index < 0 || size_t(index) >= types_.size()) return int32_t(wxBITMAP_TYPE_PNG);
  return types_[size_t(index)];
}

}  // namespace qvx
