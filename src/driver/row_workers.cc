// The workers that make rows ahead, and the ring of records they share.
#include "driver/row_workers.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>

#include "driver/cell_text.h"
#include "platform/break_signals_held.h"
#include "platform/processors.h"

namespace dravolin {

namespace {

// Lets the other thread of the core run while this one waits on a value.
void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// How long a worker without slots stays awake for the next offer: longer
// than the loop takes to read the next block, so that a worker sleeps, and
// must be woken, only when the loop is held up.
constexpr std::chrono::microseconds kAwake{200};

}  // namespace

struct RowWorkers::Worker {
  Worker(const Settings& settings, const Emission& original)
      : emission(original.WithoutReports()), cells(settings, emission), maker(settings, cells) {}
  Emission emission;
  CellTexts cells;
  RowMaker maker;
  LibraryRecord raw;
};

RowWorkers::RowWorkers(const Settings& settings, const Emission& emission, unsigned threads)
    : settings_(settings), emission_(emission), threads_(threads) {}

RowWorkers::~RowWorkers() {
  Stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_.store(true, std::memory_order_relaxed);
  }
  wake_.notify_all();
  for (std::thread& thread : running_) thread.join();
}

unsigned RowWorkers::DefaultThreads() {
  // One worker beside the loop gains nothing: the loop waits for each of
  // its rows in turn. More workers than processors only take turns with
  // the loop.
  const unsigned processors = UsableProcessors();
  return processors <= 2 ? 0 : std::min(processors - 1, 8U);
}

void RowWorkers::Offer(std::string_view ahead, std::uint32_t firstIndex, std::uint32_t lastIndex) {
  Stop();
  if (threads_ == 0 || lastIndex < firstIndex) return;
  const std::size_t count =
      std::min(ahead.size() / kLibraryRecordLength, std::size_t{lastIndex - firstIndex + 1});
  // A single record is made sooner by the loop than handed over.
  if (count < 2) return;
  if (running_.empty()) {
    slots_.reset(new Slot[kRingSlots]);
    const BreakSignalsHeld held;
    try {
      for (unsigned t = 0; t < threads_; ++t) {
        workers_.push_back(std::make_unique<Worker>(settings_, emission_));
        running_.emplace_back([this, worker = workers_.back().get()] { Work(*worker); });
      }
    } catch (const std::system_error&) {
      // No more threads to be had: those that started serve.
      if (running_.empty()) {
        threads_ = 0;
        return;
      }
    }
  }
  view_ = ahead.data();
  viewFirstIndex_ = firstIndex;
  viewCount_ = count;
  viewOffered_ = 0;
  OfferMore();
}

void RowWorkers::OfferMore() {
  const std::size_t published = published_.load(std::memory_order_relaxed);
  // The slot of the row taken last stays the loop's until the next call.
  const std::size_t end =
      std::min(published + (viewCount_ - viewOffered_), taken_ + kRingSlots - 1);
  if (end <= published) return;
  for (std::size_t n = published; n < end; ++n, ++viewOffered_) {
    Slot& slot = slots_[n % kRingSlots];
    slot.source = view_ + viewOffered_ * kLibraryRecordLength;
    slot.recordIndex = viewFirstIndex_ + static_cast<std::uint32_t>(viewOffered_);
    slot.state.store(kPending, std::memory_order_relaxed);
  }
  published_.store(end, std::memory_order_seq_cst);
  if (sleepers_.load(std::memory_order_seq_cst) > 0) {
    // Taken and let go, so that a worker about to sleep sees the offer or
    // is asleep already when woken.
    { std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_all();
  }
}

bool RowWorkers::Take(std::uint32_t recordIndex, const LibraryRecord& raw, bool& selected,
                      std::string_view& row, const RowMaker::RunningNumberPlaces*& places) {
  if (!Covers(recordIndex)) return false;
  const std::size_t n = taken_;
  Slot& slot = slots_[n % kRingSlots];
  // Every slot before this one is taken, so this one is the next to be
  // begun or is being made: the loop makes it sooner than it could wait for
  // a worker to get to it.
  std::size_t unbegun = n;
  if (next_.load(std::memory_order_relaxed) == n &&
      next_.compare_exchange_strong(unbegun, n + 1, std::memory_order_relaxed)) {
    ++taken_;
    OfferMore();
    return false;
  }
  std::uint8_t state = kPending;
  for (unsigned spins = 0; (state = slot.state.load(std::memory_order_acquire)) == kPending;
       ++spins) {
    if (spins < 1024) {
      Pause();
    } else {
      std::this_thread::yield();
    }
  }
  if (std::memcmp(raw.bytes.data(), slot.source, kLibraryRecordLength) != 0) {
    // What was read is not what the row was made from: nothing after it
    // can be trusted either.
    Stop();
    return false;
  }
  ++taken_;
  OfferMore();
  if (state == kGivenUp) return false;
  selected = state == kRow;
  if (selected) {
    row = slot.row.view();
    places = &slot.places;
  }
  return true;
}

void RowWorkers::Stop() {
  const std::size_t published = published_.load(std::memory_order_relaxed);
  if (taken_ == published) {
    view_ = nullptr;
    viewCount_ = viewOffered_ = 0;
    return;
  }
  // The loop takes every slot no worker has begun, then waits for those
  // that are begun.
  std::size_t begun = next_.load(std::memory_order_relaxed);
  while (begun < published &&
         !next_.compare_exchange_weak(begun, published, std::memory_order_relaxed)) {
  }
  for (std::size_t n = taken_; n < begun; ++n) {
    const Slot& slot = slots_[n % kRingSlots];
    while (slot.state.load(std::memory_order_acquire) == kPending) std::this_thread::yield();
  }
  taken_ = published;
  view_ = nullptr;
  viewCount_ = viewOffered_ = 0;
}

void RowWorkers::Work(Worker& worker) {
  for (;;) {
    std::size_t n = next_.load(std::memory_order_relaxed);
    unsigned idle = 0;
    std::chrono::steady_clock::time_point idleSince;
    for (;;) {
      if (n < published_.load(std::memory_order_acquire)) {
        if (next_.compare_exchange_weak(n, n + 1, std::memory_order_acquire)) break;
        continue;
      }
      // Awake for a while, the clock and the end looked at every 64 pauses.
      if (idle == 0) idleSince = std::chrono::steady_clock::now();
      if (++idle % 64 != 0 || (!quit_.load(std::memory_order_relaxed) &&
                               std::chrono::steady_clock::now() - idleSince < kAwake)) {
        Pause();
        n = next_.load(std::memory_order_relaxed);
        continue;
      }
      std::unique_lock<std::mutex> lock(mutex_);
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      wake_.wait(lock, [this] {
        return quit_.load(std::memory_order_relaxed) ||
               next_.load(std::memory_order_seq_cst) <
                            published_.load(std::memory_order_seq_cst);
      });
      sleepers_.fetch_sub(1, std::memory_order_relaxed);
      if (quit_.load(std::memory_order_relaxed)) return;
      idle = 0;
      n = next_.load(std::memory_order_relaxed);
    }
    MakeSlot(worker, slots_[n % kRingSlots]);
  }
}

void RowWorkers::MakeSlot(Worker& worker, Slot& slot) {
  std::memcpy(worker.raw.bytes.data(), slot.source, kLibraryRecordLength);
  State state = kNotSelected;
  try {
    if (worker.raw.bytes[0] != '*' && worker.maker.Select(worker.raw)) {
      worker.emission.ForgetHeldBackReport();
      worker.maker.MakeRowWithoutRunningNumbers(
          worker.raw, static_cast<std::uint16_t>(slot.recordIndex), slot.row, slot.places);
      state = worker.emission.HeldBackReport() ? kGivenUp : kRow;
    }
  } catch (...) {
    // The loop makes it again and meets the same trouble itself.
    state = kGivenUp;
  }
  slot.state.store(state, std::memory_order_release);
}

}  // namespace dravolin
