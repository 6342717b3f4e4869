// Rows made ahead, on other threads, from the library records that the DOS
// layer has already read ahead and that the record loop reads next.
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
// The records offered wait in a ring of slots, in file order: the workers
// begin them in that order, the loop takes them in that order and makes
// one itself when no worker has begun it yet.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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
  // Records offered and not yet taken, at most.
  static constexpr std::size_t kRingSlots = 512;

  // threads workers (none for 0), each with a copy of emission that makes
  // no report. They start with the first offer.
  RowWorkers(const Settings& settings, const Emission& emission, unsigned threads);
  // Ends the offer and the workers.
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  // One worker for each processor this process may run on beside the
  // loop's, at most eight; none on two processors or fewer.
  static unsigned DefaultThreads();

  bool HasWorkers() const { return threads_ > 0; }
  // Whether record recordIndex is the next record offered.
  bool Covers(std::uint32_t recordIndex) const {
    return taken_ < published_.load(std::memory_order_relaxed) &&
           slots_[taken_ % kRingSlots].recordIndex == recordIndex;
  }

  // Offers the whole records at the start of ahead (the bytes the next reads
  // give), numbered from firstIndex up to lastIndex at most, as the ring has
  // room for them. The view must stay valid until Stop. Ends the offer
  // before.
  void Offer(std::string_view ahead, std::uint32_t firstIndex, std::uint32_t lastIndex);

  // The outcome for record recordIndex, read as raw: TRUE when it was made
  // ahead from the same bytes, with selected and, when selected, the row
  // without its running numbers and their places (valid until the next
  // call). FALSE when the loop must make it itself: a record no worker has
  // begun yet is the loop's, as is one whose making would report; from a
  // record that does not match on, the offer is ended.
  bool Take(std::uint32_t recordIndex, const LibraryRecord& raw, bool& selected,
            std::string_view& row, const RowMaker::RunningNumberPlaces*& places);

  // Ends the offer: when it returns, no worker looks at the offered bytes.
  void Stop();

 private:
  enum State : std::uint8_t { kPending, kNotSelected, kRow, kGivenUp };
  // The state has a cache line of its own: the loop waits on it while a
  // worker is making the row, whose length changes with every cell; and
  // the next slot, another worker's, begins on a line of its own.
  struct alignas(64) Slot {
    std::atomic<std::uint8_t> state{kPending};
    alignas(64) const char* source = nullptr;
    std::uint32_t recordIndex = 0;
    RowText row;
    RowMaker::RunningNumberPlaces places;
  };
  struct Worker;

  // Offers what the ring has room for of the records of the view.
  void OfferMore();
  void Work(Worker& worker);
  void MakeSlot(Worker& worker, Slot& slot);

  const Settings& settings_;
  const Emission& emission_;
  unsigned threads_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> running_;
  std::unique_ptr<Slot[]> slots_;

  // The view offered from, and how far: the loop's alone.
  const char* view_ = nullptr;
  std::uint32_t viewFirstIndex_ = 0;
  std::size_t viewCount_ = 0;
  std::size_t viewOffered_ = 0;

  // Slots are numbered without end, slot n at n % kRingSlots. The loop takes
  // them in order (taken_, its own); the workers and the loop begin them in
  // order (next_); published_ are offered.
  std::size_t taken_ = 0;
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
