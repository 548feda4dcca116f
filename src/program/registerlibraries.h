#pragma once
// The windows of every library that is built, registered with the
// application (app/startup/windowfactories.h), and the second family's link and
// documents. The program calls it once before its first window; window
// tests that open the program's windows as the program does call it too.

namespace program {

void RegisterLibraries();

}  // namespace program
