#pragma once

#include "contracts/machine_program.h"

#include <QStringList>

// The phase-one summary of an analysed machine program, line by line, as
// the machine graph window prints it: the instruction table, the relation
// table and the dwell segments.
namespace MachineGraphSummary {

QStringList phaseOne(const MgProgram& program);

}  // namespace MachineGraphSummary
