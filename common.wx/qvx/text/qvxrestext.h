#pragma once
// Translatable UI texts: every text the program shows is a qvx::ResText named
// by type, domain and key, with its English default; the language tables
// beside the program give it its translation.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <vector>

class wxWindow;

namespace qvx {

class CsvFileSequential;

// One translatable text, normally a global object. Every object registers
// itself on construction and leaves the registries on destruction.
class ResText {
 public:
  // Every "&" is removed from the key ("&Open" and "Open" are one key); the
  // default keeps it (the mnemonic).
  ResText(const wxString& domain, const wxString& key, const wxString& defaultText);
  virtual ~ResText();
  ResText(const ResText&) = delete;
  ResText& operator=(const ResText&) = delete;

  // "Text", "Button", "Menu", "Error", "Status", ...: part of the identity.
  virtual wxString GetType() const;

  // The translation when there is one, else the default.
  const wxString& GetText() const { return translation_.empty() ? default_ : translation_; }
  const wxString& GetDomain() const { return domain_; }
  const wxString& GetKey() const { return key_; }
  const wxString& GetDefaultText() const { return default_; }
  const wxString& GetTranslation() const { return translation_; }
  // Only the language tables set translations. The translation belongs to
  // the loaded language, not to the text's identity: texts are mostly const
  // globals, and the registry hands them out as const.
  void SetTranslation(const wxString& text) const { translation_ = text; }

  // GetText() with "$1".."$4" replaced by the arguments in one pass: a
  // placeholder inside an argument is inserted as it is, never replaced.
  wxString Format(const wxString& a1) const;
  wxString Format(const wxString& a1, const wxString& a2) const;
  wxString Format(const wxString& a1, const wxString& a2, const wxString& a3) const;
  wxString Format(const wxString& a1, const wxString& a2, const wxString& a3, const wxString& a4) const;

  // --- Registries -----------------------------------------------------------

  // Appends a text to the list of all texts (construction order). Only the
  // constructor calls it.
  static void RegisterStatic(const ResText* text);
  // The number of registered texts and the text at an index of that list.
  static size_t GetStaticCount();
  static const ResText* GetStatic(size_t index);
  // The first registered text of that type, domain and key, or null.
  static const ResText* Find(const wxString& type, const wxString& domain, const wxString& key);
  // Every registered text of that type, domain and key, in registration
  // order: texts used by several libraries may be declared in each of them.
  static std::vector<const ResText*> FindAll(const wxString& type, const wxString& domain, const wxString& key);
  // The first text created on demand with this domain and key ("&" in the key
  // is ignored, as the constructor drops it), or null.
  static const ResText* FindDynamic(const wxString& domain, const wxString& key);
  // FindDynamic, else a new plain text owned by the registry.
  static const ResText* GetOrCreate(const wxString& domain, const wxString& key, const wxString& defaultText);
  // Deletes the texts created on demand and empties the registries; runs once
  // at program end.
  static void ReleaseAll();
  // The current text of the text named by type, domain and key; when none
  // bears that name, the three joined by "|".
  static wxString LookupText(const wxString& type, const wxString& domain, const wxString& key);
  // "resource:" type "|" domain "|" key stands for LookupText of these; any
  // other text is returned unchanged.
  static wxString ResolveReference(const wxString& text);

  // --- Language tables ------------------------------------------------------

  // Table names (the endings of the three kinds of table).
  static const wxString kTextTable;        // "text.csv"
  static const wxString kCustomTextTable;  // "customtext.csv"
  static const wxString kBrandTable;       // "brand.csv"
  static const wxString kLanguageIdKey;    // "LanguageId"

  // The folder "resources" beside the program, without a trailing separator;
  // SetResourcesDir points it elsewhere (tests: a fixture folder; empty:
  // back to the default).
  static wxString GetResourcesDir();
  static void SetResourcesDir(const wxString& folder);
  static wxString GetResourcePath(const wxString& fileName);

  // Language entries: "name|id|column|path"; the built-in one is
  // "English (United States)|en_US|-|-".
  static wxArrayString ListLanguages(const wxString& tableName);
  static wxString FindLanguage(const wxString& languageId, const wxString& tableName, bool quiet);
  static wxString GetLanguageFilePath(const wxString& entry);
  static bool LoadLanguageFile(const wxString& entry, wxWindow* parent, bool custom);
  static void ClearNonBrandTexts();
  static void ClearBrandTexts();
  static bool LoadTexts(const wxString& languageId, wxWindow* parent);
  static void LoadBrandDefaults();
  static bool InitTexts(wxWindow* parent);
  static void ReportMissingTexts(const wxString& entry, wxWindow* parent);
  static void ReportMissingBrandTexts(const wxString& entry, wxWindow* parent);
  static bool SelectLanguage(wxWindow* parent);
  static void SaveLanguageId(const wxString& languageId);
  static wxString GetLanguageId();
  static const wxString& GetCurrentLanguageId();
  // The id of the language whose tables were loaded last ("en_US" before
  // any): the current language id under the name the parameter model uses.
  static const wxString& GetDefaultLanguageId() { return GetCurrentLanguageId(); }
  static const wxString& GetCurrentLanguageName();
  // The language id of the environment: the application's locale object when
  // it has one, else the system locale (LC_ALL, LC_MESSAGES, LANG); empty
  // when unknown.
  static wxString GetSystemLanguageId();
  // The choices of the language dialog: the text-table entries sorted, and
  // the index of the last one whose id equals the current id (-1: none).
  static wxArrayString GetLanguageChoices(int* preselected);

  // --- Export -------------------------------------------------------------

  // Writes every registered text outside "Brand" into "<program>.text.csv" in
  // the working directory, carrying over the rows of an existing table.
  static void WriteLanguageFile(const wxString& existingTable, wxWindow* parent);
  static bool ReadTextTableRows(const wxString& path, wxWindow* parent, std::vector<wxArrayString>& rows);
  static bool WriteLanguageFileRow(size_t index, CsvFileSequential& file, const std::vector<wxArrayString>& rows);
  // The export's file name: the program's base name, "." and "text.csv", in
  // the working directory.
  static wxString GetExportPath();

 private:
  wxString FormatArgs(const wxString* args, int count) const;

  wxString domain_;
  wxString key_;
  mutable wxString translation_;
  wxString default_;
  bool dynamic_ = false;
};

class ResTextButton : public ResText {
 public:
  // The key, "&" included, is also the default text.
  ResTextButton(const wxString& domain, const wxString& key) : ResText(domain, key, key) {}
  wxString GetType() const override;
};

class ResTextMenu : public ResText {
 public:
  using ResText::ResText;
  wxString GetType() const override;
};

class ResTextError : public ResText {
 public:
  using ResText::ResText;
  wxString GetType() const override;
};

class ResTextStatus : public ResText {
 public:
  using ResText::ResText;
  wxString GetType() const override;
};

// The text with "&", ">", "<", TAB and line feed written as XML entities.
wxString EscapeXmlEntities(wxString text);

}  // namespace qvx
