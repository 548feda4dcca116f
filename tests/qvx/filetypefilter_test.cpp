/*
 * Checks how a file dialog's wildcard string is put together and which type number belongs to each
 * of its entries. Each Add call appends one "description (patterns)|patterns" piece and one type,
 * and the entry's index in the dialog later leads back to that type through GetType. Descriptions
 * and extensions come from the translatable texts, which are shared by the whole program, so a
 * test that translates them has to undo it. The last tests cover the defaults a dialog falls back
 * on.
 */
#include "qvx/files/qvxfiledialogdefaults.h"
#include "qvx/files/qvxfiletypefilter.h"
#include "qvx/text/qvxrestext.h"

#include <gtest/gtest.h>

namespace {

using qvx::FileTypeFilter;

TEST(FileTypeFilter, BuildsEntriesWithTheirPatternsAndTypes) {
  FileTypeFilter filter;
  EXPECT_EQ(filter.GetWildcard(), "");
  EXPECT_EQ(filter.GetCount(), 0u);
  filter.Add("One", "a", 7);
  filter.Add("Two", "b", "c", 8);
  filter.Add("Data", "csv", "txt", "xml", 9);
  wxArrayString list;
  // An entry without extensions is refused and leaves no trace: the wildcard and the count of 4
  // below do not include "None".
  EXPECT_FALSE(filter.Add("None", list));
  list.Add("d");
  list.Add("e");
  EXPECT_TRUE(filter.Add("List", list));
  EXPECT_EQ(filter.GetWildcard(),
            "One (*.a)|*.a|Two (*.b;*.c)|*.b;*.c|Data (*.csv;*.txt;*.xml)|*.csv;*.txt;*.xml|List (*.d;*.e)|*.d;*.e");
  ASSERT_EQ(filter.GetCount(), 4u);
  // The entry made from a list was given no type, so it reports 0.
  const int32_t types[] = {7, 8, 9, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(filter.GetType(i), types[i]);
  // Past the entries: the PNG bitmap type.
  EXPECT_EQ(filter.GetType(4), 15);
  EXPECT_EQ(filter.GetType(-1), 15);

  // The copy must own its entries: clearing the original leaves all four in it.
  const FileTypeFilter copy = filter;
  filter.Clear();
  EXPECT_EQ(filter.GetWildcard(), "");
  EXPECT_EQ(filter.GetType(0), 15);
  EXPECT_EQ(copy.GetCount(), 4u);
}

TEST(FileTypeFilter, FixedEntriesUseTheirTexts) {
  FileTypeFilter filter;
  filter.AddExcelAsciiCsv(3);
  filter.AddExcelUnicodeCsv();
  filter.AddCsv();
  filter.AddTxt();
  filter.AddXml();
  filter.AddAllFiles();
  EXPECT_EQ(filter.GetWildcard(),
            "Excel CSV (; separated) files (*.csv)|*.csv|Excel CSV (Tab separated) files (*.csv)|*.csv|"
            "CSV text files (*.csv)|*.csv|Text files (*.txt)|*.txt|"
            "XML EXtensible Markup Language files (*.xml)|*.xml|All files (*)|*");
  EXPECT_EQ(filter.GetType(0), 3);
  // Only the first entry was given a type. Several entries share the pattern *.csv, so the index,
  // not the extension, has to tell them apart.
  for (int i = 1; i < 6; ++i) EXPECT_EQ(filter.GetType(i), 0);
}

TEST(FileTypeFilter, ImageEntriesCarryTheirBitmapType) {
  FileTypeFilter filter;
  EXPECT_TRUE(filter.AddImageType(wxBITMAP_TYPE_PNG));
  EXPECT_TRUE(filter.AddImageType(wxBITMAP_TYPE_BMP));
  EXPECT_EQ(filter.GetWildcard(), "PNG Portale network graphics files (*.png)|*.png|BMP Windows bitmap files (*.bmp)|*.bmp");
  EXPECT_EQ(filter.GetType(0), 15);
  EXPECT_EQ(filter.GetType(1), 1);
  EXPECT_EQ(filter.GetType(2), 15);

  const wxString before = filter.GetWildcard();
  // A refused image type must change neither the wildcard nor the count, or later indexes would no
  // longer match their types.
  EXPECT_FALSE(filter.AddImageType(wxBITMAP_TYPE_ICO));
  EXPECT_EQ(filter.GetWildcard(), before);
  EXPECT_EQ(filter.GetCount(), 2u);

  const struct {
    wxBitmapType type;
    const char* entry;
  } images[] = {
      {wxBITMAP_TYPE_TIFF, "Tagged image file format files (*.tif)|*.tif"},
      {wxBITMAP_TYPE_GIF, "GIF files (*.gif)|*.gif"},
      {wxBITMAP_TYPE_JPEG, "JPG files (*.jpg)|*.jpg"},
  };
  for (const auto& image : images) {
    FileTypeFilter one;
    EXPECT_TRUE(one.AddImageType(image.type));
    EXPECT_EQ(one.GetWildcard(), image.entry);
    EXPECT_EQ(one.GetType(0), int32_t(image.type));
  }
}

TEST(FileTypeFilter, DescriptionsAndExtensionsAreTranslated) {
  const qvx::ResText* all = qvx::ResText::Find("Text", "Application", "fileall.filter");
  const qvx::ResText* xml = qvx::ResText::Find("Text", "Application", "filexml.extension");
  ASSERT_NE(all, nullptr);
  ASSERT_NE(xml, nullptr);
  all->SetTranslation("Alle Dateien");
  xml->SetTranslation("xmlx");
  FileTypeFilter filter;
  filter.AddXml();
  filter.AddAllFiles();
  // The translations are taken back before the check, so a failure cannot leak them into other
  // tests. It also shows that the texts are read when an entry is added: the wildcard stays German
  // afterwards.
  all->SetTranslation(wxString());
  xml->SetTranslation(wxString());
  EXPECT_EQ(filter.GetWildcard(), "XML EXtensible Markup Language files (*.xmlx)|*.xmlx|Alle Dateien (*)|*");
}

TEST(FileDialogDefaults, EmptyWildcardBecomesAllFiles) {
  EXPECT_EQ(qvx::GetDefaultWildcard(wxString()), "All files (*)|*");
  EXPECT_EQ(qvx::GetDefaultWildcard("Data (*.csv)|*.csv"), "Data (*.csv)|*.csv");
}

TEST(FileDialogDefaults, WithoutWindowTheWholeDefaultPathIsTheFileName) {
  // The folder starts with a value to prove that the call clears it.
  wxString folder = "stale", name;
  qvx::SplitDefaultPath(nullptr, "PathSave", "/data/drive/set.xml", folder, name);
  EXPECT_EQ(folder, "");
  EXPECT_EQ(name, "/data/drive/set.xml");
}

}  // namespace
