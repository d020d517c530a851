#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class UserDialogs;

// The modal "选择寄存器" list of the global variables of the given types.
// Returns the chosen variable's name, or an empty text when nothing was
// chosen (also after the notice that no global variable exists).
QString pickGlobalRegister(QWidget* parent, const QStringList& typeCodes, UserDialogs& dialogs);
