// Rows made ahead, on other threads, from copies of the library records
// that the DOS layer has already read ahead and that the record loop reads
// next.
//
// The record loop still reads every record itself, in order, and writes
// every row itself, so the file calls and their order are those of a run
// without workers. A row made ahead is only a result the loop may take in
// place of making it: it takes it when the record it read holds exactly the
// bytes the row was made from, and it puts in the running numbers, which
// depend on the records before. A worker makes no report: a row whose
// making would report is given up, and the loop makes it itself, with the
// report, in its turn.
//
// The records offered are copied into a ring of slots, in file order: the
// workers begin them in that order, the loop takes them in that order and
// makes one itself when no worker has begun it yet. Nothing the workers
// look at belongs to another layer, so a read may refill the DOS layer's
// buffers at any time.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/row_maker.h"
#include "driver/row_text.h"
#include "driver/settings.h"
#include "records/emission.h"
#include "records/library_record.h"

namespace dravolin {

class RowWorkers {
 public:
  // Records offered and not yet taken, at most: the records of one block
  // that the DOS layer reads ahead (128 KiB). More are offered whenever no
  // more than half of them wait, and the DOS layer reads on ahead for them,
  // so that the workers are never left without rows while the loop crosses
  // from one block to the next.
  static constexpr std::size_t kRingSlots = 256;

  // Far longer than a worker takes for a row while it has its processor:
  // after so long the loop makes the row itself.
  static constexpr std::chrono::microseconds kLongestRow{50};

  // threads workers (none for 0), each with a copy of emission that makes
  // no report. They start with the first offer. The loop waits patience at
  // most for a row a worker is making.
  RowWorkers(const Settings& settings, const Emission& emission, unsigned threads,
             std::chrono::microseconds patience = kLongestRow);
  // Ends the offer and the workers.
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  // The number of workers a run of recordCount records starts. asked is
  // the DRAVOLIN_THREADS setting (null when it is not set): a number from 0
  // (none) to kMostThreads is taken as it is. Otherwise, and with warning
  // set to say why when asked is not such a number, a worker for each
  // processor the process may run on beside the loop's, at most
  // kDefaultMostThreads; none on two processors or fewer, and none for
  // fewer than kFewestRecords records, where starting them costs more than
  // they save.
  static constexpr unsigned kMostThreads = 64;
  static constexpr unsigned kDefaultMostThreads = 2;
  static constexpr std::uint32_t kFewestRecords = 6144;
  static unsigned ThreadsFor(const char* asked, unsigned processors, std::uint32_t recordCount,
                             std::string& warning);

  bool HasWorkers() const { return threads_ > 0; }

  // What the workers made of one record.
  struct Made {
    // FALSE when the loop must make the row itself: a record no worker has
    // begun yet is the loop's, as is one whose making would report, one
    // whose worker takes longer than the loop's patience, and one that is
    // not the record the row was made from.
    bool made = false;
    bool selected = false;
    // When selected: the row without its running numbers, and their
    // places; the loop's until the next call, to write from.
    RowText* row = nullptr;
    const RowMaker::RunningNumberPlaces* places = nullptr;
    // When it has running numbers: the whole row as it is when every
    // record offered with it before it was selected, with this running
    // number in its places. It is the row when the number is the loop's.
    std::uint16_t assumedNumber = 0;
    RowText* whole = nullptr;
  };

  // The one call of the loop for each record it read (recordIndex, as
  // raw, runningNumber its number if it is selected): gives what was made
  // of it ahead, and, when no more than half the ring is offered and not
  // yet taken, offers more of the whole records that ahead() gives (the
  // bytes the next reads give, from record recordIndex + 1 on), up to
  // lastIndex at most. They are copied: nothing of them is kept after the
  // call.
  template <typename Ahead>
  Made Take(std::uint32_t recordIndex, std::uint16_t runningNumber, const LibraryRecord& raw,
            Ahead&& ahead, std::uint32_t lastIndex) {
    Made made = TakeMade(recordIndex, raw);
    if (threads_ > 0) {
      const std::size_t waiting = published_.load(std::memory_order_relaxed) - taken_;
      // The records offered and not taken follow this one without a gap.
      const std::uint32_t first = recordIndex + 1 + static_cast<std::uint32_t>(waiting);
      if (waiting <= kRingSlots / 2 && lastIndex >= first) {
        std::string_view next = ahead();
        const std::size_t skipped = std::size_t{first - recordIndex - 1} * kLibraryRecordLength;
        next.remove_prefix(std::min(skipped, next.size()));
        // Every record between this one and the first offered now is taken
        // to be selected, as most are.
        Offer(next, first, static_cast<std::uint16_t>(runningNumber + (first - recordIndex)),
              lastIndex, kRingSlots - 1 - waiting);
      }
    }
    return made;
  }

  // Ends the offer: when it returns, no worker is making a row offered.
  void Stop();

 private:
  enum State : std::uint8_t { kPending, kNotSelected, kRow, kGivenUp };
  // The state has a cache line of its own: the loop waits on it while a
  // worker is making the row; and the next slot, another worker's, begins
  // on a line of its own.
  struct alignas(64) Slot {
    std::atomic<std::uint8_t> state{kPending};
    alignas(64) std::uint32_t recordIndex = 0;
    // The running number the record has when every record before it in
    // its offer is selected, as most are.
    std::uint16_t assumedNumber = 0;
    LibraryRecord source;
    RowText row;
    RowMaker::RunningNumberPlaces places;
    // The row with assumedNumber in its places, when it has places.
    RowText whole;
    // The loop's: taken without waiting for the worker that makes it, which
    // may still be at it.
    bool abandoned = false;
  };
  struct Worker;

  Made TakeMade(std::uint32_t recordIndex, const LibraryRecord& raw);
  // firstNumber: the running number of the first record offered, when every
  // record before it is selected; room: the slots free for them.
  void Offer(std::string_view ahead, std::uint32_t firstIndex, std::uint16_t firstNumber,
             std::uint32_t lastIndex, std::size_t room);
  // Starts the ring and the workers; FALSE, and no workers from then on,
  // when not one can be started (no memory, no thread to be had).
  bool Start();
  // Wakes a worker asleep, if there is one.
  void WakeOne();
  // Waits for the worker of a slot the loop took without it.
  void Reclaim(Slot& slot);
  void Work(Worker& worker);
  void MakeSlot(Worker& worker, Slot& slot);

  const Settings& settings_;
  const Emission& emission_;
  unsigned threads_;
  const std::chrono::microseconds patience_;
  bool started_ = false;
  std::vector<std::unique_ptr<Worker>> workers_;
  // The loop's own worker, for the rows it makes ahead while it waits.
  std::unique_ptr<Worker> helper_;
  std::vector<std::thread> running_;
  std::unique_ptr<Slot[]> slots_;

  // Slots are numbered without end, slot n at n % kRingSlots. The loop takes
  // them in order (taken_, its own); the workers and the loop begin them in
  // order (next_); published_ are offered.
  std::size_t taken_ = 0;
  // Slots taken without waiting for their worker.
  std::size_t abandoned_ = 0;
  alignas(64) std::atomic<std::size_t> next_{0};
  alignas(64) std::atomic<std::size_t> published_{0};
  // Workers asleep for want of slots; the loop wakes them when it offers.
  alignas(64) std::atomic<unsigned> sleepers_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  // Set under mutex_; the workers awake look at it without.
  std::atomic<bool> quit_{false};
};

}  // namespace dravolin
