#pragma once
// Records the oscilloscope notifier calls of a communication thread as short
// texts ("started 0", "error 8"), under a lock: they come from the thread.

#include <mutex>
#include <string>
#include <vector>

#include "link/threads/inverterscopenotifier.h"

class ScopeLog : public InverterScopeEventNotifier, public InverterInternalScopeEventNotifier {
 public:
  void OnStarted(int status) override { Add("started " + std::to_string(status)); }
  void OnStopped(int status) override { Add("stopped " + std::to_string(status)); }
  void OnError(int code) override { Add("error " + std::to_string(code)); }
  void OnConnectionChanged(int connected) override { Add("connection " + std::to_string(connected)); }
  void OnStateRead() override { Add("state"); }
  void OnDataBlockRead() override { Add("block"); }

  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(texts_);
  }

 private:
  void Add(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.push_back(std::move(text));
  }
  std::mutex mutex_;
  std::vector<std::string> texts_;
};
