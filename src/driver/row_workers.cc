// The workers that make rows ahead, and the batches they share.
#include "driver/row_workers.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "driver/cell_text.h"

namespace dravolin {

namespace {

// Lets the other thread of the core run while this one waits on a value.
void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Waits until value is no longer pending: a short spin, as the wait is
// mostly for a row a worker is just finishing, then giving the processor
// away.
template <typename T>
T WaitWhile(const std::atomic<T>& value, T pending) {
  for (unsigned spins = 0;; ++spins) {
    const T now = value.load(std::memory_order_acquire);
    if (now != pending) return now;
    if (spins < 512) {
      Pause();
    } else {
      std::this_thread::yield();
    }
  }
}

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
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : running_) thread.join();
}

unsigned RowWorkers::DefaultThreads() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors <= 1 ? 0 : std::min(processors - 1, 8U);
}

void RowWorkers::Start(std::string_view ahead, std::uint32_t firstIndex, std::uint32_t lastIndex) {
  Stop();
  if (threads_ == 0 || lastIndex < firstIndex) return;
  const std::size_t count = std::min({ahead.size() / kLibraryRecordLength, kBatchRecords,
                                      std::size_t{lastIndex - firstIndex + 1}});
  // A single record is made sooner by the loop than handed over.
  if (count < 2) return;
  if (running_.empty()) {
    slots_.reset(new Slot[kBatchRecords]);
    try {
      for (unsigned t = 0; t < threads_; ++t) {
        workers_.push_back(std::make_unique<Worker>(settings_, emission_));
        running_.emplace_back([this, worker = workers_.back().get()] { Work(*worker); });
      }
    } catch (const std::system_error&) {
      // No more threads to be had: those that started serve.
      if (running_.empty()) return;
    }
  }
  {
    // A worker that woke late for an ended batch may still be leaving it.
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return active_ == 0; });
    for (std::size_t i = 0; i < count; ++i) slots_[i].state.store(kPending, std::memory_order_relaxed);
    source_ = ahead.data();
    first_ = firstIndex;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    cancel_.store(false, std::memory_order_relaxed);
    ++generation_;
  }
  // One worker is woken here and each wakes the next, so the loop does not
  // spend its time waking them all.
  wake_.notify_one();
}

bool RowWorkers::Take(std::uint32_t recordIndex, const LibraryRecord& raw, bool& selected,
                      std::string_view& row, const RowMaker::RunningNumberPlaces*& places) {
  if (!Covers(recordIndex)) return false;
  const std::size_t i = recordIndex - first_;
  // Every slot before this one is finished, so this one is the next to be
  // begun or is being made: the loop makes it sooner than it could wait for
  // a worker to wake up for it.
  std::size_t unbegun = i;
  if (next_.compare_exchange_strong(unbegun, i + 1, std::memory_order_relaxed)) return false;
  Slot& slot = slots_[i];
  const std::uint8_t state = WaitWhile<std::uint8_t>(slot.state, kPending);
  if (std::memcmp(raw.bytes.data(), source_ + i * kLibraryRecordLength, kLibraryRecordLength) != 0) {
    // What was read is not what the batch was made from: nothing after it
    // can be trusted either.
    Stop();
    return false;
  }
  if (state == kGivenUp) return false;
  selected = state == kRow;
  if (selected) {
    row = slot.row.view();
    places = &slot.places;
  }
  return true;
}

void RowWorkers::Stop() {
  if (count_ == 0) return;
  cancel_.store(true, std::memory_order_relaxed);
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return active_ == 0; });
  count_ = 0;
  source_ = nullptr;
}

void RowWorkers::Work(Worker& worker) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this, seen] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
      ++active_;
    }
    wake_.notify_one();
    while (!cancel_.load(std::memory_order_relaxed)) {
      const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
      if (i >= count_) break;
      MakeSlot(worker, i);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (--active_ == 0) idle_.notify_all();
  }
}

void RowWorkers::MakeSlot(Worker& worker, std::size_t i) {
  Slot& slot = slots_[i];
  std::memcpy(worker.raw.bytes.data(), source_ + i * kLibraryRecordLength, kLibraryRecordLength);
  State state = kNotSelected;
  try {
    if (worker.raw.bytes[0] != '*' && worker.maker.Select(worker.raw)) {
      worker.emission.ForgetHeldBackReport();
      worker.maker.MakeRowWithoutRunningNumbers(worker.raw, static_cast<std::uint16_t>(first_ + i),
                                                slot.row, slot.places);
      state = worker.emission.HeldBackReport() ? kGivenUp : kRow;
    }
  } catch (...) {
    // The loop makes it again and meets the same trouble itself.
    state = kGivenUp;
  }
  slot.state.store(state, std::memory_order_release);
}

}  // namespace dravolin
