// The modules of the programs on a machine of fakes, for tests of modules
// that report: files in memory (no path file unless a test adds one), a
// screen buffer to read the notices from, a stepping clock so the waits cost
// no time, and a handler runner that records what it was asked to run.
#pragma once

#include "records/module_chain.h"
#include "testing/fake_machine.h"

namespace dravolin {

// The machine, built before the modules that start on it.
struct FakeMachineHolder {
  FakeMachine machine;
};

struct ReportFixture : FakeMachineHolder, ModuleChain {
  ReportFixture() : ModuleChain(machine.machine) {}
};

}  // namespace dravolin
