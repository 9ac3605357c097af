/*
 * Runs coroutines as cooperative routines, each with a slot that holds its outermost frame (root),
 * the innermost suspended one (leaf) and what it waits for. start() runs a routine to its first
 * wait; the awaiters record that wait in the slot through the scheduler and id in the promise.
 * After that resumeDue(), meant to be called as frames pass, continues timed waits, and wake()
 * continues external ones. Stopping only marks a slot; collect() frees it once no routine is
 * running.
 */
#include "platform/core/routine.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"

namespace platform {

// --- Routine ---------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    // On self-assignment the frame would be destroyed and its dead handle kept.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.release();
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A nested routine hands control back to the routine that awaited it.
    if (h.promise().continuation) return h.promise().continuation;
    // A root has no continuation: control returns to the caller of resume(), and the frame stays
    // suspended at its end until collect() destroys it.
    return std::noop_coroutine();
}

// Starts the nested routine at once, within the same resume() call. It takes over the parent's id,
// so its waits land in the root's slot and make it the leaf.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.scheduler = parent.promise().scheduler;
    child.id = parent.promise().id;
    child.continuation = parent;
    return handle_;
}

// An error in a nested routine surfaces at the parent's co_await, where it can be caught;
// uncaught, it travels up to the root and is logged by resume().
void Routine::await_resume() const {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->sleep(h.promise().id, h, seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->sleepReal(h.promise().id, h, seconds);
}

// The wake time is already reached, so only the next-frame rule in sleep() holds the routine back.
void WaitFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->sleep(h.promise().id, h, 0.0);
}

// --- RoutineScheduler ------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler(const Clock& clock, Log& log)
    : clock_(clock),
      realClock_([] {
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }),
      log_(log) {}

RoutineScheduler::~RoutineScheduler() {
    for (Slot& s : slots_) s.root.destroy();
}

// Stopped slots count as absent, so a routine that has stopped itself can no longer register a
// wait. The pointer holds only until slots_ changes.
RoutineScheduler::Slot* RoutineScheduler::find(RoutineId id) {
    auto it =
        std::find_if(slots_.begin(), slots_.end(), [id](const Slot& s) { return s.id == id; });
    return it != slots_.end() && !it->stopped ? &*it : nullptr;
}

const RoutineScheduler::Slot* RoutineScheduler::find(RoutineId id) const {
    return const_cast<RoutineScheduler*>(this)->find(id);
}

// Returns 0 for an empty routine and for one that ends or is stopped within its first step, which
// runs before this returns.
RoutineId RoutineScheduler::start(Routine routine, const Component* owner) {
    Routine::Handle root = routine.release();
    if (!root) return 0;
    const RoutineId id = ++lastId_;
    // Set before the first resume, because awaiters read both from the promise.
    root.promise().scheduler = this;
    root.promise().id = id;
    slots_.push_back(Slot{id, owner, root, root, Wait::Time, 0.0, 0, false, false});
    resume(slots_.size() - 1);
    collect();
    return isRunning(id) ? id : 0;
}

void RoutineScheduler::stop(RoutineId id) {
    if (Slot* s = find(id)) s->stopped = true;
    collect();
}

void RoutineScheduler::stopOwnedBy(const Component* owner) {
    for (Slot& s : slots_)
        if (s.owner == owner) s.stopped = true;
    collect();
}

// A finished routine can keep its slot while others are running, hence the done() test.
bool RoutineScheduler::isRunning(RoutineId id) const {
    const Slot* s = find(id);
    return s != nullptr && !s->root.done();
}

const Component* RoutineScheduler::ownerOf(RoutineId id) const {
    const Slot* s = find(id);
    return s != nullptr ? s->owner : nullptr;
}

std::size_t RoutineScheduler::count() const {
    return std::size_t(std::count_if(slots_.begin(), slots_.end(),
                                     [](const Slot& s) { return !s.stopped && !s.root.done(); }));
}

void RoutineScheduler::sleep(RoutineId id, std::coroutine_handle<> leaf, double seconds) {
    Slot* s = find(id);
    if (s == nullptr) return;
    s->leaf = leaf;
    s->wait = Wait::Time;
    s->wakeTime = clock_.time() + seconds;
    // At time 2.0 in frame 120, a wait of 0.5 s ends at 2.5, and never before frame 121 however
    // short it is.
    s->notBeforeFrame = clock_.frame() + 1;
}

void RoutineScheduler::sleepReal(RoutineId id, std::coroutine_handle<> leaf, double seconds) {
    // Sets the leaf and the earliest frame; the wake time is then replaced by one on the real
    // clock.
    sleep(id, leaf, seconds);
    if (Slot* s = find(id)) {
        s->wait = Wait::RealTime;
        s->wakeTime = realClock_() + seconds;
    }
}

void RoutineScheduler::suspendUntilWoken(RoutineId id, std::coroutine_handle<> leaf) {
    Slot* s = find(id);
    if (s == nullptr) return;
    s->leaf = leaf;
    s->wait = Wait::External;
}

void RoutineScheduler::wake(RoutineId id) {
    Slot* s = find(id);
    // Resuming a coroutine that is not suspended is undefined, so a wake during its own run does
    // nothing.
    if (s == nullptr || s->wait != Wait::External || s->running) return;
    resume(std::size_t(s - slots_.data()));
    collect();
}

void RoutineScheduler::resume(std::size_t index) {
    slots_[index].running = true;
    const std::coroutine_handle<> leaf = slots_[index].leaf;
    // Counts nested runs, since a routine may start or wake another; collect() waits for 0.
    ++depth_;
    leaf.resume();
    --depth_;
    // The vector may have grown while the routine ran; index again.
    Slot& s = slots_[index];
    s.running = false;
    if (s.root.done() && s.root.promise().error) {
        try {
            std::rethrow_exception(s.root.promise().error);
        } catch (const std::exception& e) {
            log_.write(std::string("Routine ended by an error: ") + e.what());
        } catch (...) {
            log_.write("Routine ended by an error");
        }
    }
}

void RoutineScheduler::resumeDue() {
    const double now = clock_.time();
    const double realNow = realClock_();
    const std::uint64_t frame = clock_.frame();
    // Routines started during this pass have already run their first step; they wait for later
    // frames.
    const std::size_t n = slots_.size();
    // Indices stay valid throughout the pass: collect() calls made inside a routine erase nothing,
    // and new slots go to the end.
    for (std::size_t i = 0; i < n; ++i) {
        const Slot& s = slots_[i];
        if (s.stopped || s.running || s.root.done() || s.wait == Wait::External) continue;
        // A little slack so that, say, 30 frames of 1/60 s end a wait of 0.5 s despite rounding.
        const double at = s.wait == Wait::RealTime ? realNow : now;
        if (frame < s.notBeforeFrame || at + 1e-6 < s.wakeTime) continue;
        resume(i);
    }
    collect();
}

void RoutineScheduler::collect() {
    // Frames are freed only when no routine is running, since a routine may stop itself or the
    // routine that awaits it.
    if (depth_ > 0) return;
    // The test runs once per slot, so each frame is destroyed once, and the remaining slots keep
    // their starting order.
    std::erase_if(slots_, [](Slot& s) {
        if (!s.stopped && !s.root.done()) return false;
        s.root.destroy();
        return true;
    });
}

}  // namespace platform
