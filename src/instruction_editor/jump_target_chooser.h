#pragma once

#include <QString>

class PageContext;

// The chooser behind "选状态" and "选动作": lists the edited node's states
// (in the order they were added) or actions (by name) and returns the
// chosen name, trimmed; empty when nothing was chosen or there is no node.
QString chooseJumpTargetName(PageContext& context, bool actions);

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;
class QWidget;

// The jump target of the jump and count pages: "跳转目标:" with its
// chooser buttons, and "选其他帧号:" whose frame spin box is enabled while
// it is checked.
struct JumpTargetFields {
    QLineEdit* target = nullptr;
    QCheckBox* otherFrame = nullptr;
    QSpinBox* otherFrameNumber = nullptr;

    // A page switched to jumps to frame 1 of its own thread.
    void applySwitchDefaults() const;
    // After a line was read into the fields.
    void syncFrameSpin() const;
};
JumpTargetFields addJumpTargetRows(PageContext& context, QWidget* group, QVBoxLayout* rows);
