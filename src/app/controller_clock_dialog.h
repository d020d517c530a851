#pragma once

#include "app/controller_clock.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class UserDialogs;

// Asks for the serial line, the station, the pause and whether the
// calibration is an initial one. "确定" accepts only inputs that can be sent;
// a refusal is a warning and keeps the dialog open.
class ControllerClockDialog : public QDialog {
    Q_OBJECT
public:
    ControllerClockDialog(QWidget* parent, UserDialogs& dialogs);

    controllerclock::ClockRequest request() const { return m_request; }

    QComboBox* portBox() const { return m_port; }
    QComboBox* stationBox() const { return m_station; }
    QComboBox* baudBox() const { return m_baud; }
    QComboBox* parityBox() const { return m_parity; }
    QComboBox* pauseBox() const { return m_pause; }
    QComboBox* initialBox() const { return m_initial; }
    QPushButton* confirmButton() const { return m_confirm; }

public slots:
    void onConfirm();

private:
    UserDialogs& m_dialogs;
    QComboBox* m_port = nullptr;
    QComboBox* m_station = nullptr;
    QComboBox* m_baud = nullptr;
    QComboBox* m_parity = nullptr;
    QComboBox* m_pause = nullptr;
    QComboBox* m_initial = nullptr;
    QPushButton* m_confirm = nullptr;
    controllerclock::ClockRequest m_request;
};
