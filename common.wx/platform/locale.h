#pragma once
// The C runtime's locale as number conversions see it: switching one thread
// to the "C" conventions without touching other threads, and conversions in
// "C" whatever the thread's locale.

#include <string>

namespace qv::platform {

// The categories a switch covers: all of them, or those of numbers only
// (decimal point, grouping).
enum class LocaleCategories { kAll, kNumeric };

// State of one switch of the calling thread's locale.
struct ThreadLocaleSwitch {
  void* previous = nullptr;  // the thread's locale before the switch
  void* applied =
      nullptr;  // locale object made for the switch; none when the thread already had "C"
};

// Makes the categories of the calling thread "C"; the process-wide locale and
// every other thread keep theirs. False, with the thread unchanged, when the
// runtime cannot make the locale object.
bool SwitchThreadToCLocale(LocaleCategories categories, ThreadLocaleSwitch* state);
// Puts the thread back on its locale from before the switch.
void RestoreThreadLocale(ThreadLocaleSwitch* state);
// Ends a switch without restoring: the thread keeps "C" for those categories
// until it switches again; the locale object is freed when the thread ends.
void KeepThreadLocale(ThreadLocaleSwitch* state);

// Name of the calling thread's locale for the categories, as the runtime
// reports it ("C", "de_DE.UTF-8", or a composite name for mixed categories).
std::string ThreadLocaleName(LocaleCategories categories);

// The calling thread's decimal point when it is one ASCII character, else 0.
char ThreadDecimalPoint();
// The calling thread's decimal point and thousands separator as the runtime
// stores them: multibyte text of the thread's character set, possibly empty.
// Safe while other threads use other locales.
std::string ThreadDecimalPointText();
std::string ThreadThousandsSeparatorText();

// wcstod in the "C" locale, whatever the calling thread's locale (one locale
// object for the process, made on first use).
double WideToDoubleInCLocale(const wchar_t* text, wchar_t** end);

}  // namespace qv::platform
