#pragma once

#include "encoding/comm_interface_encoding.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class CanConfigRowTable;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QStringListModel;
class SerialConfigRowTable;
class UserDialogs;

// The dialog in which one communication interface is created or changed: a
// serial port (master or slave) or a CAN port, with its configuration rows.
// The name is generated from the COM number (or the first free CANn for a
// new CAN interface). "确定" checks the name first and keeps the dialog
// open with what was typed when it is empty or taken.
class CommInterfaceDialog : public QDialog {
    Q_OBJECT
public:
    // `otherNames`: the names of every other interface of the list, which
    // the name may not repeat and which a new CAN name avoids.
    CommInterfaceDialog(const QString& title, const CommInterfaceConfig& record, const QStringList& otherNames,
                        UserDialogs& dialogs, QWidget* parent);
    ~CommInterfaceDialog() override;

    // The record the widgets describe now, as acceptance writes it.
    CommInterfaceConfig record() const;
    // The station number that acceptance writes into every serial interface.
    int station() const;
    bool isCan() const;
    // The list's column-2 text for record().
    QString summary() const;

    // What "查看数据编码" does with record().
    void setEncodingViewer(std::function<void(const CommInterfaceConfig&)> viewer) { m_showEncoding = std::move(viewer); }

    SerialConfigRowTable* serialRows() const { return m_serialRows; }
    CanConfigRowTable* canRows() const { return m_canRows; }

    void accept() override;

private:
    void buildWidgets();
    void loadRows(const CommInterfaceConfig& record);
    void onComChanged(int com);
    void onDevModeChanged(const QString& devmode);
    void onModeChanged(const QString& mode);
    bool nameIsAcceptable();

    UserDialogs& m_dialogs;
    QStringList m_otherNames;
    bool m_openedEmpty = false;
    std::function<void(const CommInterfaceConfig&)> m_showEncoding;
    std::unique_ptr<QStringListModel> m_flagModel;

    QLineEdit* m_name = nullptr;
    QComboBox* m_mode = nullptr;
    QSpinBox* m_com = nullptr;
    QComboBox* m_baud = nullptr;
    QSpinBox* m_dataBits = nullptr;
    QSpinBox* m_stopBits = nullptr;
    QComboBox* m_parity = nullptr;
    QComboBox* m_devMode = nullptr;
    QSpinBox* m_station = nullptr;
    QComboBox* m_canBaud = nullptr;
    QGroupBox* m_serialGroup = nullptr;
    QGroupBox* m_canGroup = nullptr;
    QGroupBox* m_serialRowsGroup = nullptr;
    QGroupBox* m_canRowsGroup = nullptr;
    SerialConfigRowTable* m_serialRows = nullptr;
    CanConfigRowTable* m_canRows = nullptr;
};
