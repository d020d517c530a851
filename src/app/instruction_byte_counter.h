#pragma once

#include <QString>

class QWidget;

// The bytes a node's program occupies once encoded: the records of every
// numeric line the encoder gives (lines it refuses add nothing).
int countEncodedProgramBytes(const QString& program, QWidget* contentWidget);

// Lets every instruction editor show this count below its pages.
void installInstructionByteCounter();
