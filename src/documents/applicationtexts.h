#pragma once
// The application's text catalogue (menus, tool bar, access levels and the
// numbered messages without a home of their own), registered at start-up.

#include <cstddef>
#include <iterator>

#include "qvx/text/qvxrestext.h"

// The number of catalogue texts defined here.
size_t ApplicationTextCount();
