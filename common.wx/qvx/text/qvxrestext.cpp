/*
 * Keeps a registry of the living texts and answers lookups by type, domain and key from it. A text
 * enters the registry in its constructor and leaves it in its destructor; texts made by
 * GetOrCreate belong to the registry itself, and ReleaseAll deletes them at program end. A lookup
 * takes the list of one key from byKey and compares domain and type within it, so the earliest
 * registered match wins.
 */
#include "qvx/text/qvxrestext.h"

#include <wx/hashmap.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace qvx {

namespace {

// The registries. Never destroyed, so that global texts of any module may
// leave them in any order at program end. Texts are indexed by key, the
// vectors in construction order, so that the first match of a walk over all
// texts is found without the walk.
struct Registry {
  std::vector<const ResText*> all;
  std::unordered_map<wxString, std::vector<const ResText*>, wxStringHash, wxStringEqual> byKey;
  std::vector<ResText*> dynamic;  // owned
};

Registry& Reg() {
  static Registry* registry = new Registry;
  return *registry;
}

// A pointer that is not in the list changes nothing. The erase keeps the order of the rest, on
// which "first match" depends.
template <typename Pointer>
void RemoveFromBack(std::vector<Pointer>& list, const ResText* text) {
  // Texts die mostly in reverse order of construction: search from the back.
  for (size_t i = list.size(); i > 0; --i) {
    if (list[i - 1] == text) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
      return;
    }
  }
}

wxString WithoutAmpersands(const wxString& key) {
  if (key.find(wxT('&')) == wxString::npos) return key;
  wxString k = key;
  k.Replace(wxT("&"), wxString());
  return k;
}

}  // namespace

// key_ must be complete before RegisterStatic files the object under it. The type is not filed:
// during this constructor GetType would answer "Text" even for a ResTextButton, so lookups ask for
// it later.
ResText::ResText(const wxString& domain, const wxString& key, const wxString& defaultText)
    : domain_(domain), key_(WithoutAmpersands(key)), default_(defaultText) {
  RegisterStatic(this);
}

// A text that outlives ReleaseAll finds empty registries here and removes nothing.
ResText::~ResText() {
  Registry& r = Reg();
  RemoveFromBack(r.all, this);
  auto it = r.byKey.find(key_);
  if (it != r.byKey.end()) {
    RemoveFromBack(it->second, this);
    if (it->second.empty()) r.byKey.erase(it);
  }
  if (dynamic_) RemoveFromBack(r.dynamic, this);
}

wxString ResText::GetType() const { return wxT("Text"); }
wxString ResTextButton::GetType() const { return wxT("Button"); }
wxString ResTextMenu::GetType() const { return wxT("Menu"); }
wxString ResTextError::GetType() const { return wxT("Error"); }
wxString ResTextStatus::GetType() const { return wxT("Status"); }

// With "$1 of $2" and the arguments "3" and "7" the result is "3 of 7". The unreplaced stretches
// are copied whole, from copied up to the next placeholder.
wxString ResText::FormatArgs(const wxString* args, int count) const {
  const wxString& text = GetText();
  wxString result;
  result.reserve(text.length() + 16);
  const size_t n = text.length();
  size_t copied = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    if (text[i] != '$') continue;
    const wxUniChar d = text[i + 1];
    // Only digits from 1 to count are placeholders: with two arguments "$3" stays as it is, and
    // "$12" is argument 1 followed by "2".
    if (d < '1' || d > '0' + count) continue;
    result.append(text, copied, i - copied);
    result += args[d.GetValue() - '1'];
    copied = i + 2;
    ++i;
  }
  result.append(text, copied, wxString::npos);
  return result;
}

wxString ResText::Format(const wxString& a1) const { return FormatArgs(&a1, 1); }

wxString ResText::Format(const wxString& a1, const wxString& a2) const {
  const wxString args[] = {a1, a2};
  return FormatArgs(args, 2);
}

wxString ResText::Format(const wxString& a1, const wxString& a2, const wxString& a3) const {
  const wxString args[] = {a1, a2, a3};
  return FormatArgs(args, 3);
}

wxString ResText::Format(const wxString& a1, const wxString& a2, const wxString& a3, const wxString& a4) const {
  const wxString args[] = {a1, a2, a3, a4};
  return FormatArgs(args, 4);
}

void ResText::RegisterStatic(const ResText* text) {
  // The static initialiser runs once, so the first text registered installs the exit handler and
  // later ones do not.
  static const bool releaseInstalled = std::atexit([] { ResText::ReleaseAll(); }) == 0;
  (void)releaseInstalled;
  Registry& r = Reg();
  r.all.push_back(text);
  r.byKey[text->key_].push_back(text);
}

size_t ResText::GetStaticCount() { return Reg().all.size(); }

const ResText* ResText::GetStatic(size_t index) {
  const Registry& r = Reg();
  return index < r.all.size() ? r.all[index] : nullptr;
}

// The key must come without "&", because stored keys have none and this lookup does not strip it;
// FindDynamic does.
const ResText* ResText::Find(const wxString& type, const wxString& domain, const wxString& key) {
  const Registry& r = Reg();
  const auto it = r.byKey.find(key);
  if (it == r.byKey.end()) return nullptr;
  for (const ResText* text : it->second) {
    if (text->domain_ == domain && text->GetType() == type) return text;
  }
  return nullptr;
}

std::vector<const ResText*> ResText::FindAll(const wxString& type, const wxString& domain, const wxString& key) {
  std::vector<const ResText*> found;
  const Registry& r = Reg();
  const auto it = r.byKey.find(key);
  if (it == r.byKey.end()) return found;
  for (const ResText* text : it->second) {
    if (text->domain_ == domain && text->GetType() == type) found.push_back(text);
  }
  return found;
}

const ResText* ResText::FindDynamic(const wxString& domain, const wxString& key) {
  const Registry& r = Reg();
  const auto it = r.byKey.find(WithoutAmpersands(key));
  if (it == r.byKey.end()) return nullptr;
  for (const ResText* text : it->second) {
    if (text->dynamic_ && text->domain_ == domain) return text;
  }
  return nullptr;
}

// A global text of the same domain and key is not reused, and when a dynamic one is found,
// defaultText is ignored.
const ResText* ResText::GetOrCreate(const wxString& domain, const wxString& key, const wxString& defaultText) {
  if (const ResText* found = FindDynamic(domain, key)) return found;
  auto* text = new ResText(domain, key, defaultText);
  text->dynamic_ = true;
  Reg().dynamic.push_back(text);
  return text;
}

void ResText::ReleaseAll() {
  Registry& r = Reg();
  std::vector<ResText*> owned;
  // The swap leaves r.dynamic empty, so the loop walks a list that no destructor alters.
  owned.swap(r.dynamic);
  for (ResText* text : owned) {
    text->dynamic_ = false;
    delete text;
  }
  r.all.clear();
  r.all.shrink_to_fit();
  r.byKey.clear();
}

wxString ResText::LookupText(const wxString& type, const wxString& domain, const wxString& key) {
  if (const ResText* text = Find(type, domain, key)) return text->GetText();
  return type + wxT("|") + domain + wxT("|") + key;
}

wxString ResText::ResolveReference(const wxString& text) {
  const int colon = text.Find(wxT(':'));
  const wxString head = colon == wxNOT_FOUND ? text : text.Left(static_cast<size_t>(colon));
  if (head != wxT("resource")) return text;
  const wxString rest = text.Mid(static_cast<size_t>(colon) + 1);
  if (rest.empty()) return text;
  // The first and last bars delimit the parts: "resource:Button|Application|Ok" gives type
  // "Button", domain "Application" and key "Ok". Further bars in between stay in the domain; with
  // a single bar the domain is empty.
  const int firstBar = rest.Find(wxT('|'));
  const int lastBar = rest.Find(wxT('|'), true);
  const wxString type = firstBar == wxNOT_FOUND ? rest : rest.Left(static_cast<size_t>(firstBar));
  const wxString key = lastBar == wxNOT_FOUND ? rest : rest.Mid(static_cast<size_t>(lastBar) + 1);
  wxString domain;
  if (firstBar != wxNOT_FOUND && lastBar > firstBar) {
    domain = rest.Mid(static_cast<size_t>(firstBar) + 1, static_cast<size_t>(lastBar - firstBar - 1));
  }
  return LookupText(type, domain, key);
}

wxString EscapeXmlEntities(wxString text) {
  // "&" must go first, or the "&" of the entities written below would be escaped again, turning
  // "<" into "&amp;lt;".
  text.Replace(wxT("&"), wxT("&amp;"));
  text.Replace(wxT(">"), wxT("&gt;"));
  text.Replace(wxT("<"), wxT("&lt;"));
  text.Replace(wxT("\t"), wxT("&#09;"));
  text.Replace(wxT("\n"), wxT("&#10;"));
  return text;
}

}  // namespace qvx
