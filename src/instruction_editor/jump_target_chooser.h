#pragma once

#include <QString>

class PageContext;

// The chooser behind "选状态" and "选动作": lists the edited node's states
// (in the order they were added) or actions (by name) and returns the
// chosen name, trimmed; empty when nothing was chosen or there is no node.
QString chooseJumpTargetName(PageContext& context, bool actions);
