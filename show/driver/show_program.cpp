#include "show/driver/show_program.h"

#include "show/driver/show_sequence.h"

namespace show {

ShowProgram::ShowProgram(machine::Cpu& cpu) : ShowProgram(cpu, ShowSequence()) {}

ShowProgram::ShowProgram(machine::Cpu& cpu, std::span<const ShowStep> sequence)
    : player_(cpu), parts_{cpu, player_}, driver_(cpu, player_, parts_, sequence) {}

}  // namespace show
