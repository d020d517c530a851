#pragma once

#include "dialogs/user_dialogs.h"
#include "simulator/simulator_settings.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <memory>

class QComboBox;
class QTableWidget;
class SimulatorDialog;

// The simulation parameters of the four axes, one axis at a time, on a
// working copy: double-click a value to edit it, fill an axis from the
// project's actuators, reset it, and save all four into the simulator
// window (and its settings), which hands them to the axes.
class SimulatorAxisParamDialog : public QDialog {
    Q_OBJECT
public:
    SimulatorAxisParamDialog(SimulatorDialog* simulator, std::shared_ptr<UserDialogs> dialogs);

    int currentAxis() const;
    Tessary::AxisSimParam workingParam(int axis) const { return m_work.value(axis); }
    QComboBox* axisChooser() const { return m_chooser; }
    QTableWidget* table() const { return m_table; }

    void showAxis(int axis);
    void editCell(int row, int column);
    void resetAxis();
    void loadFromActuators();
    void save();

private:
    UserDialogs& dialogs() { return m_dialogs.get(); }
    bool askInteger(const QString& title, const QString& label, int value, int minimum, int maximum, int* answer);

    QPointer<SimulatorDialog> m_simulator;
    UserDialogsHolder m_dialogs;
    QMap<int, Tessary::AxisSimParam> m_work;
    QComboBox* m_chooser = nullptr;
    QTableWidget* m_table = nullptr;
};
