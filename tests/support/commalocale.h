#pragma once
// A locale with a decimal comma for tests of locale-dependent texts, and a
// fixture that puts the test's thread on it.

#include <gtest/gtest.h>
#include <locale.h>

namespace qvtest {

// "de_DE.UTF-8" as a locale object, or 0 when none can be made. Debian images
// carry no compiled locales beyond "C", so it is compiled once from the
// system's locale sources into the scratch folder (QV_TEST_TMP).
locale_t CommaLocale();

// Runs the test body with the thread on the comma locale (skipped without
// one) and puts the thread back on the global locale afterwards.
class CommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CommaLocale()) {
      GTEST_SKIP() << "no de_DE locale could be made";
    }
    uselocale(CommaLocale());
  }
  void TearDown() override { uselocale(LC_GLOBAL_LOCALE); }
};

}  // namespace qvtest
