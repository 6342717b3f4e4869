// The workers that make rows ahead, and the ring of records they share.
#include "driver/row_workers.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>

#include "driver/cell_text.h"
#include "driver/diagnostics.h"
#include "platform/break_signals_held.h"

namespace dravolin {

namespace {

// Lets the other thread of the core run while this one waits on a value.
void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// How long a worker without slots stays awake for the next offer before it
// sleeps until the loop wakes it. The loop offers more while half the ring
// still waits, so a worker woken late still finds rows to make before the
// loop needs them; awake longer, it mostly waits on a processor.
constexpr std::chrono::microseconds kAwake{20};

// Rows not yet begun that are worth waking another worker for.
constexpr std::size_t kRowsForAnotherWorker = 16;

}  // namespace

struct RowWorkers::Worker {
  Worker(const Settings& settings, const Emission& original)
      : emission(original.WithoutReports()), cells(settings, emission), maker(settings, cells) {}
  Emission emission;
  CellTexts cells;
  RowMaker maker;
};

RowWorkers::RowWorkers(const Settings& settings, const Emission& emission, unsigned threads,
                       std::chrono::microseconds patience)
    : settings_(settings), emission_(emission), threads_(threads), patience_(patience) {}

RowWorkers::~RowWorkers() {
  Stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_.store(true, std::memory_order_relaxed);
  }
  wake_.notify_all();
  for (std::thread& thread : running_) thread.join();
}

unsigned RowWorkers::ThreadsFor(const char* asked, unsigned processors, std::uint32_t recordCount,
                                std::string& warning) {
  warning.clear();
  if (asked != nullptr) {
    const std::string_view text(asked);
    unsigned threads = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size() &&
        threads <= kMostThreads) {
      return threads;
    }
    warning = "DRAVOLIN_THREADS " + Quoted(text, 20) +
              " is not a number of worker threads from 0 to " + std::to_string(kMostThreads) +
              "; the default is taken";
  }
  // On two processors a worker only takes turns with the loop, and below
  // about five thousand records starting one costs what it gains; beyond
  // two, the workers make rows faster than the loop reads and writes them,
  // and only wait.
  if (processors <= 2 || recordCount < kFewestRecords) return 0;
  return std::min(processors - 1, kDefaultMostThreads);
}

bool RowWorkers::Start() {
  started_ = true;
  try {
    slots_.reset(new Slot[kRingSlots]);
    helper_ = std::make_unique<Worker>(settings_, emission_);
    // The workers start with the break signals blocked, so that a break
    // reaches the thread that makes the file calls.
    const BreakSignalsHeld held;
    workers_.reserve(threads_);
    running_.reserve(threads_);
    for (unsigned t = 0; t < threads_; ++t) {
      workers_.push_back(std::make_unique<Worker>(settings_, emission_));
      running_.emplace_back([this, worker = workers_.back().get()] { Work(*worker); });
    }
  } catch (const std::bad_alloc&) {
    // No memory for more: those that started serve, and the loop makes
    // the rest of the rows itself.
  } catch (const std::system_error&) {
    // No more threads to be had, likewise.
  }
  threads_ = static_cast<unsigned>(running_.size());
  if (threads_ > 0) return true;
  // What was had is given back to the loop, which makes every row itself.
  workers_.clear();
  helper_.reset();
  slots_.reset();
  return false;
}

void RowWorkers::Offer(std::string_view ahead, std::uint32_t firstIndex, std::uint16_t firstNumber,
                       std::uint32_t lastIndex, std::size_t room) {
  // A record or two is made sooner by the loop than handed over.
  const std::size_t count = std::min(
      {ahead.size() / kLibraryRecordLength, std::size_t{lastIndex - firstIndex + 1}, room});
  if (count < 2) return;
  if (!started_ && !Start()) return;
  // The slots after those offered are free, but for the one taken last,
  // which stays the loop's until the next call.
  const std::size_t published = published_.load(std::memory_order_relaxed);
  for (std::size_t k = 0; k < count; ++k) {
    Slot& slot = slots_[(published + k) % kRingSlots];
    if (slot.abandoned) Reclaim(slot);
    std::memcpy(slot.source.bytes.data(), ahead.data() + k * kLibraryRecordLength,
                kLibraryRecordLength);
    slot.recordIndex = firstIndex + static_cast<std::uint32_t>(k);
    slot.assumedNumber = static_cast<std::uint16_t>(firstNumber + k);
    slot.state.store(kPending, std::memory_order_relaxed);
  }
  published_.store(published + count, std::memory_order_seq_cst);
  WakeOne();
}

void RowWorkers::WakeOne() {
  if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
  // Taken and let go, so that a worker about to sleep sees the offer or is
  // asleep already when woken.
  { std::lock_guard<std::mutex> lock(mutex_); }
  wake_.notify_one();
}

RowWorkers::Made RowWorkers::TakeMade(std::uint32_t recordIndex, const LibraryRecord& raw) {
  Made made;
  const std::size_t n = taken_;
  if (n == published_.load(std::memory_order_relaxed)) return made;
  Slot& slot = slots_[n % kRingSlots];
  if (slot.recordIndex != recordIndex) {
    Stop();
    return made;
  }
  // Every slot before this one is taken, so this one is the next to be
  // begun or is being made: the loop makes it sooner than it could wait for
  // a worker to get to it.
  std::size_t unbegun = n;
  if (next_.load(std::memory_order_relaxed) == n &&
      next_.compare_exchange_strong(unbegun, n + 1, std::memory_order_relaxed)) {
    ++taken_;
    return made;
  }
  // While a worker makes it, the loop makes the next rows no worker has
  // begun, as a worker does. A worker that takes far longer than a row
  // takes has lost its processor: the loop makes the row itself rather
  // than wait for it, and the slot is left to the worker until it is done.
  std::uint8_t state = kPending;
  const auto since = std::chrono::steady_clock::now();
  for (unsigned spins = 0; (state = slot.state.load(std::memory_order_acquire)) == kPending;) {
    std::size_t m = next_.load(std::memory_order_relaxed);
    if (helper_ != nullptr && m < published_.load(std::memory_order_relaxed) &&
        next_.compare_exchange_weak(m, m + 1, std::memory_order_relaxed)) {
      MakeSlot(*helper_, slots_[m % kRingSlots]);
    } else if (++spins % 64 != 0 || std::chrono::steady_clock::now() - since < patience_) {
      Pause();
    } else {
      slot.abandoned = true;
      ++abandoned_;
      ++taken_;
      return made;
    }
  }
  if (std::memcmp(raw.bytes.data(), slot.source.bytes.data(), kLibraryRecordLength) != 0) {
    // What was read is not what the row was made from: nothing after it
    // can be trusted either.
    Stop();
    return made;
  }
  ++taken_;
  if (state == kGivenUp) return made;
  made.made = true;
  made.selected = state == kRow;
  if (made.selected) {
    made.row = &slot.row;
    made.places = &slot.places;
    made.assumedNumber = slot.assumedNumber;
    made.whole = &slot.whole;
  }
  return made;
}

void RowWorkers::Reclaim(Slot& slot) {
  while (slot.state.load(std::memory_order_acquire) == kPending) std::this_thread::yield();
  slot.abandoned = false;
  --abandoned_;
}

void RowWorkers::Stop() {
  if (abandoned_ > 0) {
    for (std::size_t n = 0; n < kRingSlots; ++n) {
      if (slots_[n].abandoned) Reclaim(slots_[n]);
    }
  }
  const std::size_t published = published_.load(std::memory_order_relaxed);
  if (taken_ == published) return;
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
               next_.load(std::memory_order_seq_cst) < published_.load(std::memory_order_seq_cst);
      });
      sleepers_.fetch_sub(1, std::memory_order_seq_cst);
      if (quit_.load(std::memory_order_relaxed)) return;
      lock.unlock();
      idle = 0;
      n = next_.load(std::memory_order_relaxed);
      // Each worker woken wakes the next while there is work enough for
      // one more, so that the loop wakes only one.
      if (published_.load(std::memory_order_relaxed) - n > kRowsForAnotherWorker) WakeOne();
    }
    MakeSlot(worker, slots_[n % kRingSlots]);
  }
}

void RowWorkers::MakeSlot(Worker& worker, Slot& slot) {
  const LibraryRecord& raw = slot.source;
  State state = kNotSelected;
  try {
    if (raw.bytes[0] != '*' && worker.maker.Select(raw)) {
      worker.emission.ForgetHeldBackReport();
      worker.maker.MakeRowWithoutRunningNumbers(raw, static_cast<std::uint16_t>(slot.recordIndex),
                                                slot.row, slot.places);
      // The loop only compares the number and writes the row, which it
      // would otherwise copy to put the numbers in.
      if (slot.places.count > 0) {
        worker.maker.PutRunningNumbers(slot.row.view(), slot.places, slot.assumedNumber,
                                       slot.whole);
      }
      state = worker.emission.HeldBackReport() ? kGivenUp : kRow;
    }
  } catch (...) {
    // No memory for the row: the loop makes it again, and meets the same
    // trouble itself if there is still none.
    state = kGivenUp;
  }
  slot.state.store(state, std::memory_order_release);
}

}  // namespace dravolin
