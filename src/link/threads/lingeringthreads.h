#pragma once
// Communication threads that outlive their owner. A document that closes
// while its thread is inside a library call that does not return (a bus
// that hangs) must not hang the window: it clears the reply handler,
// requests the stop and hands the thread over, with the objects the thread
// still points to. The thread is deleted (joined) on a helper thread once
// it has ended, that is once the call returned, and the objects go with it.
// Process-wide; any thread.

#include <cstddef>
#include <memory>
#include <vector>

class InverterComThread;

namespace lingering {

// Takes the thread (its reply handler cleared, its stop requested) and what
// it may still use until it ends.
void HandOver(std::unique_ptr<InverterComThread> thread, std::vector<std::shared_ptr<void>> keep);
// Handed-over threads not yet deleted.
size_t Count();
// Waits until every handed-over thread is deleted, at most `ms`; true when
// none is left.
bool WaitForAll(int ms);

}  // namespace lingering
