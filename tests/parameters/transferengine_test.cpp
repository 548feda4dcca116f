// The transfer engine with a scripted thread and a shell that records what it
// is told; its timers run on a fake clock (they fire when the test says).

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../documents/documenttestsupport.h"
#include "parameters/transfers/transferengine.h"
#include "qvx/text/qvxlog.h"

namespace {

using Reply = TransferEngine::Reply;

// The engine makes its close timer first, then its abort timer.
class FakeClock : public doctest::FakeServices {
 public:
  // Holds for the first engine of a test. A further Make adds its two timers behind these, so
  // later engines are reached from the end of the list: back() is the abort timer, size() - 2 the
  // close timer.
  doctest::FakeTimer& CloseTimer() { return *timers.at(0); }
  doctest::FakeTimer& AbortTimer() { return *timers.at(1); }
};

// Kept outside the thread so that the calls, "deleted" among them, can still be read once the
// engine has destroyed it. The tests set `connected` and `ends` to steer what the thread reports.
struct ThreadLog {
  std::vector<std::string> calls;
  bool connected = false;
  bool ends = true;
};

class ScriptedThread : public TransferThread {
 public:
  explicit ScriptedThread(ThreadLog& log) : log_(log) {}
  ~ScriptedThread() override { log_.calls.push_back("deleted"); }
  // Starts nothing and leaves `connected` as it is: the test sets the flag and then delivers the
  // outcome through OnConnectReply.
  bool StartAndConnect() override {
    log_.calls.push_back("connect");
    return true;
  }
  bool RequestDisconnect() override {
    log_.calls.push_back("disconnect");
    return true;
  }
  bool IsConnected() const override { return log_.connected; }
  void Stop() override { log_.calls.push_back("stop"); }
  bool WaitEnded(uint32_t) override { return log_.ends; }
  wxString GetSerialNumber() override { return wxT("4711"); }

 private:
  ThreadLog& log_;
};

// Posts the request of ids[nextIndex]; answers the choice box from a script.
class Shell : public TransferShell {
 public:
  // False means either that the list is at its end or that the post failed. A failed post is still
  // recorded in `requests`, since the id is pushed before postWorks is returned.
  bool ProcessNext() override {
    if (engine->NextIndex() >= engine->Ids().size()) return false;
    requests.push_back(engine->Ids()[engine->NextIndex()]);
    return postWorks;
  }
  wxString GetTitleText() override { return wxT("Reading parameters"); }
  wxString GetFailureText(uint32_t id, int status) override {
    return wxString::Format(wxT("failed %X status %d"), id, status);
  }
  // Takes the scripted answers in order; once they run out each further question is answered with
  // abort.
  int AskErrorChoice(const wxString& text) override {
    asked.push_back(text);
    const int answer = choices.empty() ? TransferEngine::kChoiceAbort : choices.front();
    if (!choices.empty()) choices.pop_front();
    return answer;
  }
  bool IsBatchMode() override { return batch; }
  // A thread made here writes to threadLog, the borrowed one to borrowedLog, so a test can tell
  // which of the two was touched.
  std::unique_ptr<TransferThread> CreateThread() override {
    if (!canCreate) return nullptr;
    return std::make_unique<ScriptedThread>(threadLog);
  }
  void ShowMessage(const wxString& text) override { messages.push_back(text); }
  void SetProgress(int percent) override { progress.push_back(percent); }
  void ReportNoThread() override { ++noThread; }
  void ShowConnectError(int status) override { connectErrors.push_back(status); }
  void EnableAbort(bool enable) override { abortEnabled = enable; }
  wxString GetPortText() override { return wxT("tcp.spf:?127.0.0.1"); }
  void EndTransfer(int result) override { closed.push_back(result); }
  bool PrepareTransfer() override { return prepares; }

  // Set by Make after the engine exists, because the engine's constructor already needs the shell.
  // ProcessNext reads the list and position through it.
  TransferEngine* engine = nullptr;
  bool prepares = true;
  bool postWorks = true;
  bool batch = false;
  bool canCreate = true;
  ThreadLog threadLog;
  std::deque<int> choices;
  std::vector<uint32_t> requests;
  std::vector<wxString> asked, messages;
  std::vector<int> progress, connectErrors, closed;
  int noThread = 0;
  bool abortEnabled = true;
};

class EngineTest : public ::testing::Test {
 protected:
  // Borrowed mode over `borrowed` unless own.
  void Make(std::vector<uint32_t> ids, bool own = false) {
    // On a second call the new engine is built before the assignment destroys the old one. The
    // shell and its records carry over, so a test clears what it compares again.
    engine = std::make_unique<TransferEngine>(shell, own ? nullptr : &borrowed, own);
    shell.engine = engine.get();
    engine->Ids() = std::move(ids);
  }
  // The order matters: members are destroyed in reverse, so the engine goes before the shell,
  // thread and clock it uses, and `borrowed` goes before the log its destructor writes to.
  FakeClock clock;
  Shell shell;
  ThreadLog borrowedLog;
  ScriptedThread borrowed{borrowedLog};
  std::unique_ptr<TransferEngine> engine;
};

TEST_F(EngineTest, EveryIdConfirmedGives5100WithOneRequestOutstanding) {
  Make({0x20101, 0x20001, 0x20002, 0x20003});
  engine->Start();
  EXPECT_EQ(shell.requests, (std::vector<uint32_t>{0x20101}));
  EXPECT_EQ(engine->ComputeProgress(), 0);
  // The last argument is the status to report if the id is not the expected one; here it matches,
  // and one of four ids done gives 25 percent.
  engine->OnReply(0x20101, Reply::kSuccess, 0, 8);
  EXPECT_EQ(engine->ComputeProgress(), 25);
  for (uint32_t id : {0x20001u, 0x20002u, 0x20003u}) engine->OnReply(id, Reply::kSuccess, 0, 8);
  EXPECT_EQ(shell.requests, (std::vector<uint32_t>{0x20101, 0x20001, 0x20002, 0x20003}));
  EXPECT_EQ(engine->DoneIds(), shell.requests);
  EXPECT_EQ(shell.closed, (std::vector<int>{5100}));
  EXPECT_TRUE(borrowedLog.calls.empty()) << "a borrowed thread is never connected, disconnected or stopped";
  EXPECT_EQ(shell.messages.front(), wxT("Reading parameters"));
}

TEST_F(EngineTest, AnEmptyListEndsAtOnceWithTheGaugeFull) {
  Make({}, true);
  engine->Start();
  EXPECT_EQ(shell.closed, (std::vector<int>{5100}));
  EXPECT_EQ(shell.progress, (std::vector<int>{100}));
  EXPECT_TRUE(shell.threadLog.calls.empty()) << "no thread made";
}

// The reply-step table: replies for the first of two ids, the choice
// answers, and what follows.
struct StepCase {
  const char* name;
  std::vector<std::pair<uint32_t, Reply>> replies;
  // Answers for the choice box: 5115 aborts, 5116 retries, 5117 ignores the entry.
  std::deque<int> choices;
  bool batch;
  size_t asked;
  // Every post in order, repeats included, so its length also shows how often an id was asked for.
  std::vector<uint32_t> requests;
  // Empty when the transfer is still waiting for a reply after the last scripted one.
  std::vector<int> closed;
};

class ReplyStep : public EngineTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ReplyStep, FollowsTheTable) {
  const StepCase& c = GetParam();
  Make({0x20001, 0x20002});
  shell.choices = c.choices;
  shell.batch = c.batch;
  engine->Start();
  for (const auto& [id, kind] : c.replies) engine->OnReply(id, kind, 7, 8);
  EXPECT_EQ(shell.asked.size(), c.asked);
  EXPECT_EQ(shell.requests, c.requests);
  EXPECT_EQ(shell.closed, c.closed);
}

constexpr uint32_t A = 0x20001, B = 0x20002;
const auto F = Reply::kFailure;
const auto S = Reply::kSuccess;
const auto K = Reply::kAcceptedSkip;

// Start posts A once and each of the first three failures posts it again, which makes four posts;
// the fourth failure asks. A retry does not reset the count: in the retry case failures four and
// five both ask, and A is posted six times. A success does reset it, so B gets three silent
// repeats of its own. An entry skipped by the user turns the end into 5101, one skipped by an
// accepted status leaves it at 5100. In the unexpected-id case B is posted after the ignore and
// still awaited, hence no result.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyStep,
    ::testing::Values(
        StepCase{"ThreeFailuresRepeatTheId", {{A, F}, {A, F}, {A, F}}, {}, false, 0, {A, A, A, A}, {}},
        StepCase{"FourthFailureAsksAbortGives5101", {{A, F}, {A, F}, {A, F}, {A, F}}, {5115}, false, 1,
                 {A, A, A, A}, {5101}},
        StepCase{"IgnoreSkipsAndTheEndIs5101",
                 {{A, F}, {A, F}, {A, F}, {A, F}, {B, S}}, {5117}, false, 1, {A, A, A, A, B}, {5101}},
        StepCase{"RetryRequestsAgainAndAFailureAsksAtOnce",
                 {{A, F}, {A, F}, {A, F}, {A, F}, {A, F}, {A, S}, {B, S}}, {5116, 5116}, false, 2,
                 {A, A, A, A, A, A, B}, {5100}},
        StepCase{"BatchLogsAndGives5101Unasked", {{A, F}, {A, F}, {A, F}, {A, F}}, {}, true, 0, {A, A, A, A},
                 {5101}},
        StepCase{"AnUnexpectedIdIsAFailureOfTheExpectedOne",
                 {{B, S}, {B, S}, {B, S}, {B, S}}, {5117}, false, 1, {A, A, A, A, B}, {}},
        StepCase{"AnAcceptedStatusSkipsAndStillCompletes", {{A, K}, {B, S}}, {}, false, 0, {A, B}, {5100}},
        StepCase{"ASuccessResetsTheCount", {{A, F}, {A, F}, {A, F}, {A, S}, {B, F}, {B, F}, {B, F}}, {}, false, 0,
                 {A, A, A, A, B, B, B, B}, {}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, TheFailureTextNamesTheExpectedIdWithTheMismatchStatus) {
  Make({A, B});
  shell.choices = {5115};
  engine->Start();
  // The id is not in the list. The reply's own status is 0, yet the text carries 8, the last
  // argument.
  for (int i = 0; i < 4; ++i) engine->OnReply(0x20099, Reply::kSuccess, 0, 8);
  ASSERT_EQ(shell.asked.size(), 1u);
  EXPECT_EQ(shell.asked[0], wxT("failed 20001 status 8"));
  EXPECT_TRUE(engine->DoneIds().empty());
}

// ProcessNext returns false here just as it does past the end of the list, so its result alone
// cannot tell a failed post from a finished transfer. A is confirmed, B never went out, and the
// result must be 5101, not 5100.
TEST_F(EngineTest, APostThatFailsMidListIsNotSuccess) {
  Make({A, B});
  engine->Start();
  shell.postWorks = false;
  engine->OnReply(A, Reply::kSuccess, 0, 8);
  EXPECT_EQ(shell.closed, (std::vector<int>{5101}));
}

// Abort does not close at once, as a request is still outstanding. Two ways lead out: the next
// reply closes with 5101 and stops the timer, or the timer fires after 5000 ms and closes with
// 5115.
TEST_F(EngineTest, AbortWaitsForTheNextReplyOrTimesOutWith5115) {
  Make({A, B});
  engine->Start();
  engine->Abort();
  EXPECT_FALSE(shell.abortEnabled);
  EXPECT_EQ(shell.messages.back(), wxT("Aborting"));
  ASSERT_TRUE(clock.AbortTimer().IsRunning());
  EXPECT_EQ(clock.AbortTimer().GetInterval(), 5000);
  engine->OnReply(A, Reply::kSuccess, 0, 8);
  EXPECT_EQ(shell.closed, (std::vector<int>{5101})) << "the reply sees the flag";
  EXPECT_EQ(shell.requests.size(), 1u) << "nothing more requested";
  EXPECT_FALSE(clock.AbortTimer().IsRunning());

  Make({A, B});
  // The shell is shared with the first half, whose 5101 would otherwise still be in the list.
  shell.closed.clear();
  engine->Start();
  engine->Abort();
  // The second engine's abort timer; AbortTimer() would still return the first engine's.
  clock.timers.back()->Fire();  // the device never answers
  EXPECT_EQ(shell.closed, (std::vector<int>{5115}));
  engine->OnReply(A, Reply::kSuccess, 0, 8);
  EXPECT_EQ(shell.closed.size(), 1u) << "a late reply reaches nothing";
}

// Walks through the whole life of an own thread: connect, the one request, disconnect, a short
// wait on the close timer, then the result. Each stage waits for an event the test delivers, so
// the checks between them show that nothing runs ahead.
TEST_F(EngineTest, AnOwnThreadConnectsTransfersDisconnectsAndIsDeleted) {
  Make({A}, true);
  engine->Start();
  EXPECT_EQ(shell.messages.back(), wxT("Connect to Device"));
  EXPECT_EQ(shell.threadLog.calls, (std::vector<std::string>{"connect"}));
  EXPECT_TRUE(shell.requests.empty()) << "nothing before the connect reply";
  shell.threadLog.connected = true;
  engine->OnConnectReply(0);
  ASSERT_EQ(shell.requests.size(), 1u);
  engine->OnReply(A, Reply::kSuccess, 0, 8);
  EXPECT_EQ(engine->GetState(), TransferEngine::State::kDisconnecting);
  EXPECT_EQ(shell.messages.back(), wxT("Disconnecting"));
  engine->OnDisconnectReply();
  // The disconnect reply merely starts the 200 ms timer; the result is reported, and the thread
  // stopped and deleted, by the time it has fired.
  ASSERT_TRUE(clock.CloseTimer().IsRunning());
  EXPECT_EQ(clock.CloseTimer().GetInterval(), 200);
  EXPECT_TRUE(shell.closed.empty());
  clock.CloseTimer().Fire();
  EXPECT_EQ(shell.closed, (std::vector<int>{5100}));
  EXPECT_EQ(shell.threadLog.calls, (std::vector<std::string>{"connect", "disconnect", "stop", "stop", "deleted"}));
  EXPECT_EQ(engine->GetThread(), nullptr);
}

// Five separate runs on one shell and clock. Each clears the records it checks and makes a new
// engine.
TEST_F(EngineTest, OwnThreadFailures) {
  // No thread for the address.
  shell.canCreate = false;
  Make({A}, true);
  // Ends inside Start: without a thread there is no reply or timer to wait for.
  engine->Start();
  EXPECT_EQ(shell.noThread, 1);
  EXPECT_EQ(shell.closed, (std::vector<int>{5101}));

  // A failed connect: the error for the port, no disconnect of an unconnected link.
  shell.canCreate = true;
  shell.closed.clear();
  Make({A}, true);
  engine->Start();
  engine->OnConnectReply(4);
  EXPECT_EQ(shell.connectErrors, (std::vector<int>{4}));
  // The newest engine's close timer. No disconnect reply is needed first, since the link never
  // came up.
  clock.timers[clock.timers.size() - 2]->Fire();
  EXPECT_EQ(shell.closed, (std::vector<int>{5101}));
  EXPECT_EQ(std::count(shell.threadLog.calls.begin(), shell.threadLog.calls.end(), "disconnect"), 0);

  // Abort while connecting: a successful connect is disconnected, then 5101.
  shell.threadLog = {};
  shell.closed.clear();
  Make({A}, true);
  engine->Start();
  engine->Abort();
  shell.threadLog.connected = true;
  // The connect succeeds after Abort, so the link is open and has to be disconnected before the
  // transfer may close.
  engine->OnConnectReply(0);
  EXPECT_TRUE(shell.requests.empty()) << "nothing requested after Abort";
  engine->OnDisconnectReply();
  clock.timers[clock.timers.size() - 2]->Fire();
  EXPECT_EQ(shell.closed, (std::vector<int>{5101}));

  // A refused preparation (the device check after the connect): no request,
  // the link is disconnected, 5101.
  shell.threadLog = {};
  shell.closed.clear();
  shell.prepares = false;
  Make({A}, true);
  engine->Start();
  shell.threadLog.connected = true;
  engine->OnConnectReply(0);
  EXPECT_TRUE(shell.requests.empty());
  engine->OnDisconnectReply();
  clock.timers[clock.timers.size() - 2]->Fire();
  EXPECT_EQ(shell.closed, (std::vector<int>{5101}));
  shell.prepares = true;

  // A thread that does not end is kept until the engine goes, never abandoned.
  shell.threadLog = {};
  shell.closed.clear();
  Make({}, true);
  engine->Ids() = {A};
  engine->Start();
  // The thread reads the flag when WaitEnded is called, so setting it after Start is early enough.
  shell.threadLog.ends = false;
  engine->OnConnectReply(4);
  clock.timers[clock.timers.size() - 2]->Fire();
  EXPECT_NE(engine->GetThread(), nullptr);
  // Destroying the engine deletes the kept thread, which the shell's log records. shell.engine
  // dangles from here on, so nothing may call ProcessNext any more.
  engine.reset();
  EXPECT_EQ(shell.threadLog.calls.back(), "deleted");
}

}  // namespace
