// The other program instance of the clipboard tests.
//
//   clipboardpeer put   puts the value record (37.5, "Hz") on the clipboard,
//                       prints "ready" and keeps serving it until its
//                       standard input is closed;
//   clipboardpeer get   prints the length and the bytes (hexadecimal) of the
//                       value record on the clipboard, or "none".

#include <poll.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "parameters/grid/parameterdataobjects.h"
#include "rawvaluerecord.h"
#include "../x11direct.h"

namespace {

class PeerApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

bool StdinClosed() {
  pollfd fd{0, POLLIN, 0};
  if (poll(&fd, 1, 0) <= 0) return false;
  char c = 0;
  return read(0, &c, 1) <= 0;
}

int Put() {
  gridtest::X11Direct server;
  if (!server.IsOk()) return 4;
  const unsigned long before = server.ClipboardOwner();
  if (!wxTheClipboard->Open()) return 3;
  wxTheClipboard->SetData(new DataObjectValue(37.5, wxT("Hz")));
  wxTheClipboard->Close();
  // "ready" only once the server names this program the owner: a reader
  // asking earlier would reach the previous owner.
  while (server.ClipboardOwner() == before) wxTheApp->Yield(true);
  std::printf("ready\n");
  std::fflush(stdout);
  wxEventLoop loop;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (StdinClosed()) loop.Exit(0);
  });
  timer.Start(20);
  return loop.Run();
}

int Get() {
  if (!wxTheClipboard->Open()) return 3;
  peer::RawValueRecord record;
  const bool ok = wxTheClipboard->IsSupported(wxDataFormat(dragformat::kValue)) && wxTheClipboard->GetData(record);
  wxTheClipboard->Close();
  if (!ok) {
    std::printf("none\n");
    return 0;
  }
  std::string hex;
  for (unsigned char b : record.bytes) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  std::printf("%zu %s\n", record.bytes.size(), hex.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string mode = argv[1];
  wxApp::SetInstance(new PeerApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  const int result = mode == "put" ? Put() : mode == "get" ? Get() : 2;
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
