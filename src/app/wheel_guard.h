#pragma once

class QWidget;

// Spin boxes and combo boxes in long forms change only by the wheel after
// they were clicked or tabbed into: an unfocused one lets the wheel pass on
// to the enclosing scroll area.
void installNoWheel(QWidget* widget);
// installNoWheel on every spin box, then every combo box, below root.
void sweepWheelGuard(QWidget* root);
