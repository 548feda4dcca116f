/*
 * Checks how a status and a port string become the message a user sees when a connection fails.
 * The text comes from FormatConnectError; ShowConnectError hands it to the installed application
 * services, on the main thread even when a worker calls it. The installed services are a
 * process-wide setting, so a test that replaces them has to put the former ones back before it
 * ends.
 */
#include "link/spf/spfconnecterror.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "../linktypes/linktestsupport.h"
#include "qvx/config/qvxappservices.h"

namespace {

// Records what the application would log and show.
class RecordingServices : public qvx::AppServices {
 public:
  struct Report {
    wxWindow* parent;
    wxString text;
    std::thread::id thread;
  };

  // Installs itself and keeps the services it replaced for the destructor. Nested recorders must
  // therefore end in reverse order, or a destroyed one would be installed again.
  RecordingServices() : previous_(qvx::SetAppServices(this)) {}
  ~RecordingServices() override { qvx::SetAppServices(previous_); }

  void ReportError(wxWindow* parent, const wxString& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.push_back({parent, text, std::this_thread::get_id()});
  }
  std::vector<Report> Reports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
  }

 private:
  qvx::AppServices* previous_;
  // Mutable because Reports() is const and still has to lock.
  mutable std::mutex mutex_;
  std::vector<Report> reports_;
};

TEST(ConnectError, SerialAndTcpTextsByStatus) {
  // The text names the part after the colon: '|9600' is cut off here, and the '?' in front of the
  // TCP address below is dropped too.
  const wxString serial = wxT("serial.spf:COM3[2]|9600");
  const wxString tcp = wxT("tcp.spf:?192.168.1.10");
  struct Case {
    SPF::ErrorCode status;
    const wchar_t* serial;
    const wchar_t* tcp;
  } cases[] = {
      {2, L"E102 Cannot open serial port 'COM3[2]'!", L"E102 Cannot open socket on IP address '192.168.1.10'!"},
      {3, L"E105 Not online 'COM3[2]'!", L"E105 Not online '192.168.1.10'!"},
      {7, L"E103 No answer received at serial port 'COM3[2]'!",
       L"E103 No answer received at IP address '192.168.1.10'!"},
      {30, L"E104 Address not accessible 'COM3[2]'!", L"E104 IP address not accessible '192.168.1.10'!"},
      {112, L"E109 Unknown error 112 at serial port 'COM3[2]'!",
       L"E109 Unknown error 112 at IP address '192.168.1.10'!"},
      {4200, L"E109 Unknown error 4200 at serial port 'COM3[2]'!",
       L"E109 Unknown error 4200 at IP address '192.168.1.10'!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SPF::FormatConnectError(c.status, serial), wxString(c.serial)) << c.status;
    EXPECT_EQ(SPF::FormatConnectError(c.status, tcp), wxString(c.tcp)) << c.status;
  }
  // Status 0 is no failure and has no text.
  EXPECT_EQ(SPF::FormatConnectError(0, serial), wxString());
  EXPECT_EQ(SPF::FormatConnectError(2, wxT("COM4")), wxT("E102 Cannot open serial port 'COM4'!")) << "plain port name";
}

TEST(ConnectError, TextsCarryTheirKeys) {
  const struct {
    const qvx::ResTextError& text;
    const wchar_t* key;
  } texts[] = {
      {SPF::ConnectErrorPort, L"E102"},     {SPF::ConnectErrorPortTcp, L"E102TCP"},
      {SPF::ConnectErrorNoAnswer, L"E103"}, {SPF::ConnectErrorNoAnswerTcp, L"E103TCP"},
      {SPF::ConnectErrorNoAccess, L"E104"}, {SPF::ConnectErrorNoAccessTcp, L"E104TCP"},
      {SPF::ConnectErrorOffline, L"E105"},  {SPF::ConnectErrorOfflineTcp, L"E105TCP"},
      {SPF::ConnectErrorUnknown, L"E109"},  {SPF::ConnectErrorUnknownTcp, L"E109TCP"},
  };
  for (const auto& t : texts) {
    EXPECT_EQ(t.text.GetKey(), wxString(t.key));
    EXPECT_EQ(t.text.GetDomain(), wxT("Application"));
    EXPECT_EQ(t.text.GetType(), wxT("Error"));
  }
}

TEST(ConnectError, ReportsThroughTheApplicationOnlyForFailures) {
  RecordingServices services;
  SPF::ShowConnectError(nullptr, 0, wxT("serial.spf:COM3"));
  EXPECT_TRUE(services.Reports().empty());
  SPF::ShowConnectError(nullptr, 112, wxT("serial.spf:COM3"));
  const auto reports = services.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text, wxT("E109 Unknown error 112 at serial port 'COM3'!"));
}

TEST(ConnectError, ReportFromAnotherThreadRunsOnTheMainThreadWithoutParent) {
  RecordingServices services;
  std::thread worker([] { SPF::ShowConnectError(nullptr, 7, wxT("tcp.spf:?10.0.0.1")); });
  worker.join();
  // The worker has been joined, so an empty list here means the report is waiting as a posted
  // event, not that the thread was late.
  EXPECT_TRUE(services.Reports().empty());
  linktest::RunPostedEvents();
  const auto reports = services.Reports();
  ASSERT_EQ(reports.size(), 1u);
  // This thread ran the posted events, so equal ids show that the report left the worker.
  EXPECT_EQ(reports[0].thread, std::this_thread::get_id());
  EXPECT_EQ(reports[0].parent, nullptr);
  EXPECT_EQ(reports[0].text, wxT("E103 No answer received at IP address '10.0.0.1'!"));
}

TEST(ConnectError, QuietRunsShowNoBox) {
  class Quiet : public qvx::AppServices {
   public:
    bool IsQuiet() const override { return true; }
  } quiet;
  // Quiet leaves ReportError to the base class, so the silence below comes from IsQuiet alone.
  qvx::AppServices* previous = qvx::SetAppServices(&quiet);
  linktest::ThreadRecordingHandler messages;
  SPF::ShowConnectError(nullptr, 2, wxT("serial.spf:COM3"));
  EXPECT_TRUE(messages.Entries().empty());
  qvx::SetAppServices(previous);
  // The same call with the former services does produce a message. Without this step the empty
  // list above could also mean that the handler records nothing.
  SPF::ShowConnectError(nullptr, 2, wxT("serial.spf:COM3"));
  ASSERT_EQ(messages.Entries().size(), 1u);
  EXPECT_EQ(messages.Entries()[0].message, wxT("E102 Cannot open serial port 'COM3'!"));
}

}  // namespace
