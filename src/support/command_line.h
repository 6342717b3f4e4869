// The command line split into parameter slots of 80 characters.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_tail.h"
#include "support/text.h"

namespace dravolin {

using ParameterSlot = Text<80>;

// DOS keeps at most this much of what was typed after the program name.
inline constexpr std::size_t kTailCapacity = 80;

// The tail, at most 80 characters, leading controls and blanks replaced by
// one blank, trailing ones removed.
void GetCommandLine(const CommandTail& tail, std::span<char> text);
// The last slot takes the whole rest of the line, separators in front included.
void GetParameters(const CommandTail& tail, bool keepSeparator, std::uint16_t& count,
                   std::span<ParameterSlot> slots);
// A slot taken as a file name: without the separators in front of it, which
// the last slot keeps from the line.
std::string_view SlotName(std::string_view slot);

// What the cut of the command tail at kTailCapacity characters took from
// each slot: for a slot that would hold something else had the whole tail
// been taken, that whole text; empty for every other slot, and for all of
// them when the tail fits.
std::vector<std::string> SlotsCutByTail(const CommandTail& tail, bool keepSeparator,
                                        std::span<const ParameterSlot> slots);

}  // namespace dravolin
