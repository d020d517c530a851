#pragma once

#include <QString>

class QWidget;

// The compile's line checker on one line an insertion command composed,
// for the node whose content view is given (null: no node); empty when the
// line is fine, else the checker's message.
QString checkComposedLine(const QString& line, QWidget* contentWidget);

// Lets every instruction editor check the lines it composes before writing them.
void installComposedLineCheck();
