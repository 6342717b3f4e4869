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
  // Most records one batch holds: a block of the DOS layer's read-ahead.
  static constexpr std::size_t kBatchRecords = 256;

  // threads workers (none for 0), each with a copy of emission that makes
  // no report. They start with the first batch.
  RowWorkers(const Settings& settings, const Emission& emission, unsigned threads);
  // Ends the batch and the workers.
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  // One worker for each processor beside the one the loop runs on, at most
  // eight.
  static unsigned DefaultThreads();

  bool HasWorkers() const { return threads_ > 0; }
  // Whether the batch holds record recordIndex.
  bool Covers(std::uint32_t recordIndex) const {
    return recordIndex >= first_ && recordIndex - first_ < count_;
  }

  // Starts a batch: the rows of the whole records at the start of ahead (the
  // bytes the next reads give), numbered from firstIndex up to lastIndex at
  // most. The view must stay valid until Stop. Ends the batch before.
  void Start(std::string_view ahead, std::uint32_t firstIndex, std::uint32_t lastIndex);

  // The outcome for record recordIndex of the batch, read as raw: TRUE when
  // it was made ahead from the same bytes, with selected and, when
  // selected, the row without its running numbers and their places (valid
  // until the next Take, Start or Stop). FALSE when the loop must make it
  // itself: a record no worker has begun yet is the loop's, as is one whose
  // making would report; from a record that does not match on, the batch
  // is given up.
  bool Take(std::uint32_t recordIndex, const LibraryRecord& raw, bool& selected,
            std::string_view& row, const RowMaker::RunningNumberPlaces*& places);

  // Ends the batch: when it returns, no worker looks at its bytes.
  void Stop();

 private:
  enum State : std::uint8_t { kPending, kNotSelected, kRow, kGivenUp };
  // The state has a cache line of its own: the loop waits on it while a
  // worker is making the row, whose length changes with every cell; and
  // the next slot, another worker's, begins on a line of its own.
  struct alignas(64) Slot {
    std::atomic<std::uint8_t> state{kPending};
    alignas(64) RowText row;
    RowMaker::RunningNumberPlaces places;
  };
  struct Worker;

  void Work(Worker& worker);
  void MakeSlot(Worker& worker, std::size_t index);

  const Settings& settings_;
  const Emission& emission_;
  const unsigned threads_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> running_;
  std::unique_ptr<Slot[]> slots_;

  // The batch. Written by the loop only while no worker is in a batch.
  const char* source_ = nullptr;
  std::uint32_t first_ = 0;
  std::size_t count_ = 0;

  // The next slot to be begun, by a worker or by the loop.
  std::atomic<std::size_t> next_{0};

  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  // Guarded by mutex_: batches started, workers inside a batch, the end.
  std::uint64_t generation_ = 0;
  unsigned active_ = 0;
  bool quit_ = false;
};

}  // namespace dravolin
