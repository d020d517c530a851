#pragma once

// Canvas prompts for programs that drive the canvas without anyone to ask
// (benchmarks, fuzz entries): every question is answered yes, messages go
// unseen, no file is chosen and no menu is shown.

#include "graph/canvas_prompts.h"

#include <QString>

class AgreeingCanvasPrompts : public CanvasPrompts {
public:
    bool question(QWidget*, const QString&, const QString&) override { return true; }
    void information(QWidget*, const QString&, const QString&) override {}
    void warning(QWidget*, const QString&, const QString&) override {}
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    void showMenu(QMenu*, const QPoint&) override {}
};
