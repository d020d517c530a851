#pragma once

#include "dialogs/user_dialogs.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace Tessary {
class ControllerSimulator;
}

// The 16-bit registers of one word bank of the simulated controller, ten
// to a row, refreshed every 1.5 s: a cell edit writes the register, a
// search text highlights the names that contain it, the project variable
// behind a G or W register shows as a tool tip, and the bank exports as CSV.
class RegisterMonitorDialog : public QDialog {
    Q_OBJECT
public:
    struct RegTypeConfig {
        QString label;
        QString code;
        int count = 0;
    };

    explicit RegisterMonitorDialog(std::shared_ptr<Tessary::ControllerSimulator> simulator, QWidget* parent = nullptr);

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);
    void loadRegisters();
    void updateTableTitle();

    QComboBox* typeBox() const { return m_typeBox; }
    QLineEdit* searchField() const { return m_searchField; }
    QTableWidget* table() const { return m_table; }
    QLabel* titleLabel() const { return m_titleLabel; }

public slots:
    void onRegTypeChanged(int index);
    void onSearch();
    void onRefresh();
    void onExport();
    void onTimerTimeout();
    void onCellChanged(int row, int column);

private:
    void setupUI();
    UserDialogs& dialogs() { return m_dialogs.get(); }
    uint16_t readRegister(int index) const;
    void writeRegister(int index, uint16_t value);
    QString toolTipOf(int index, bool* named) const;

    std::shared_ptr<Tessary::ControllerSimulator> m_sim;
    UserDialogsHolder m_dialogs;
    QComboBox* m_typeBox = nullptr;
    QLineEdit* m_searchField = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QLabel* m_titleLabel = nullptr;
    QTableWidget* m_table = nullptr;
    QTimer* m_timer = nullptr;
    QList<RegTypeConfig> m_types;
    int m_current = 0;
};
