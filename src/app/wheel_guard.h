#pragma once

class QWidget;

// Spin boxes and combo boxes in long forms change only by the wheel after
// they were clicked or tabbed into: an unfocused one lets the wheel pass on
// to the enclosing scroll area.
void installNoWheel(QWidget* widget);
// The same filter, a guard of the widget's own (dies with it), and the
// widget's focus policy left as it is.
void installOwnWheelGuard(QWidget* widget);
// installNoWheel on every spin box, then every combo box, below root.
void sweepWheelGuard(QWidget* root);
