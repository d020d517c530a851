/*
 * Declares the dialog that edits the serial settings of two Modbus slaves. The methods taking a
 * slave number work on that slave's page, while apply() handles both pages together. The accessors
 * expose the widgets, so a caller can fill in and press them as a user would.
 */
#pragma once

#include "communication/serial_config.h"
#include "dialogs/user_dialogs.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

class QComboBox;
class QPushButton;
class QTabWidget;
class SimulatorDialog;

// The serial settings of the simulator's two Modbus slaves, one page each:
// test whether a port opens, and apply, which stores both settings and
// (re)starts both slaves.
class SimulatorSerialDialog : public QDialog {
    Q_OBJECT
public:
    // One slave's page: its number, the port preferred when no earlier choice is available, and
    // its widgets, which are null until buildPage has run and belong to their Qt parents.
    struct SlavePage {
        int slave = 0;
        QString defaultPort;
        QComboBox* port = nullptr;
        QComboBox* baud = nullptr;
        QComboBox* dataBits = nullptr;
        QComboBox* parity = nullptr;
        QComboBox* stopBits = nullptr;
        QComboBox* flow = nullptr;
        QPushButton* refresh = nullptr;
        QPushButton* test = nullptr;
    };

    SimulatorSerialDialog(SimulatorDialog* simulator, std::shared_ptr<UserDialogs> dialogs);

    // slave must be 1 or 2: it is turned into index 0 or 1 without a range check, as in the other
    // methods taking it.
    const SlavePage& page(int slave) const { return m_pages[size_t(slave - 1)]; }
    SerialConfig configOf(int slave) const;
    void setFromConfig(int slave, const SerialConfig& config);
    void fillPorts(int slave);
    void apply();
    void testPort(int slave);

    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    UserDialogs& dialogs() { return m_dialogs.get(); }
    QWidget* buildPage(SlavePage& page);

    // Becomes null when the simulator window is destroyed; apply() then does nothing.
    QPointer<SimulatorDialog> m_simulator;
    UserDialogsHolder m_dialogs;
    std::array<SlavePage, 2> m_pages;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
