#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

#include <cstring>
#include <vector>

namespace qv::platform {

namespace {

bool IsCName(const char* name) {
  return name && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0);
}

const char* CategoryName(int category) {
  const char* name = nl_langinfo(NL_LOCALE_NAME(category));
  return name ? name : "";
}

// The categories of LC_ALL, named as setlocale names them in a composite name.
struct NamedCategory {
  int category;
  const char* name;
};
constexpr NamedCategory kCategories[] = {
    {LC_CTYPE, "LC_CTYPE"},
    {LC_NUMERIC, "LC_NUMERIC"},
    {LC_TIME, "LC_TIME"},
    {LC_COLLATE, "LC_COLLATE"},
    {LC_MONETARY, "LC_MONETARY"},
    {LC_MESSAGES, "LC_MESSAGES"},
    {LC_PAPER, "LC_PAPER"},
    {LC_NAME, "LC_NAME"},
    {LC_ADDRESS, "LC_ADDRESS"},
    {LC_TELEPHONE, "LC_TELEPHONE"},
    {LC_MEASUREMENT, "LC_MEASUREMENT"},
    {LC_IDENTIFICATION, "LC_IDENTIFICATION"},
};

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Locale objects of switches that ended without restoring; the thread may
// still use one of them, so they live until the thread ends.
struct KeptLocales {
  std::vector<locale_t> objects;
  ~KeptLocales() {
    if (objects.empty()) {
      return;
    }
    uselocale(LC_GLOBAL_LOCALE);
    for (locale_t object : objects) {
      freelocale(object);
    }
  }
};

thread_local KeptLocales keptLocales;

}  // namespace

bool SwitchThreadToCLocale(LocaleCategories categories, ThreadLocaleSwitch* state) {
  const locale_t current = uselocale(static_cast<locale_t>(0));
  state->previous = current;
  state->applied = nullptr;
  if (categories == LocaleCategories::kAll) {
    // The process-wide "C" object: nothing to make or free.
    if (CLocale() == static_cast<locale_t>(0)) {
      return false;
    }
    uselocale(CLocale());
    return true;
  }
  if (IsCName(CategoryName(LC_NUMERIC))) {
    return true;  // nested guards and "C" threads cost nothing
  }
  // The other categories stay as the thread has them.
  const locale_t base = duplocale(current);
  if (base == static_cast<locale_t>(0)) {
    return false;
  }
  const locale_t applied = newlocale(LC_NUMERIC_MASK, "C", base);
  if (applied == static_cast<locale_t>(0)) {
    freelocale(base);
    return false;
  }
  uselocale(applied);
  state->applied = applied;
  return true;
}

void RestoreThreadLocale(ThreadLocaleSwitch* state) {
  if (state->previous) {
    uselocale(static_cast<locale_t>(state->previous));
  }
  if (state->applied) {
    freelocale(static_cast<locale_t>(state->applied));
  }
  *state = ThreadLocaleSwitch{};
}

void KeepThreadLocale(ThreadLocaleSwitch* state) {
  if (state->applied) {
    keptLocales.objects.push_back(static_cast<locale_t>(state->applied));
  }
  *state = ThreadLocaleSwitch{};
}

std::string ThreadLocaleName(LocaleCategories categories) {
  if (categories == LocaleCategories::kNumeric) {
    return CategoryName(LC_NUMERIC);
  }
  const std::string first = CategoryName(kCategories[0].category);
  bool mixed = false;
  std::string composite;
  for (const NamedCategory& c : kCategories) {
    const char* name = CategoryName(c.category);
    mixed |= first != name;
    composite += std::string(composite.empty() ? "" : ";") + c.name + "=" + name;
  }
  return mixed ? composite : first;
}

// nl_langinfo reads the calling thread's locale (uselocale) and returns
// locale data, where localeconv fills one buffer shared by all threads.
std::string ThreadDecimalPointText() {
  const char* point = nl_langinfo(RADIXCHAR);
  return point ? point : "";
}

std::string ThreadThousandsSeparatorText() {
  const char* separator = nl_langinfo(THOUSEP);
  return separator ? separator : "";
}

char ThreadDecimalPoint() {
  const char* point = nl_langinfo(RADIXCHAR);
  if (!point || point[0] == '\0' || point[1] != '\0' ||
      static_cast<unsigned char>(point[0]) > 0x7F) {
    return 0;
  }
  return point[0];
}

double WideToDoubleInCLocale(const wchar_t* text, wchar_t** end) {
  const locale_t c = CLocale();
  if (c == static_cast<locale_t>(0)) {
    return wcstod(text, end);
  }
  return wcstod_l(text, end, c);
}

}  // namespace qv::platform
