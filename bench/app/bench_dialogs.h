#pragma once

#include "support/scripted_user_dialogs.h"

// The window's questions during a benchmark: every project is given up
// without saving, and the open dialog always answers `openPath`.
class BenchDialogs : public ScriptedUserDialogs {
public:
    QString openPath;

    QMessageBox::StandardButton askSaveChanges(QWidget*, const QString&, const QString&) override
    {
        return QMessageBox::Discard;
    }
    QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return openPath; }
};
