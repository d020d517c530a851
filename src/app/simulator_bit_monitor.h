#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QPushButton;
class QTableWidget;
class QTimer;

namespace Tessary {
class ControllerSimulator;
}

// A grid of "0" and "1" cells over one bit bank of the simulated controller
// (the M flags as B, the simulated inputs DI, the outputs DO), refreshed
// five times a second; typing 0/1 (or 断/通) into a cell writes the bit.
class BitMonitorDialog : public QDialog {
    Q_OBJECT
public:
    explicit BitMonitorDialog(std::shared_ptr<Tessary::ControllerSimulator> simulator, QWidget* parent = nullptr);

    int currentBitCount() const;
    int bitsPerRow() const;
    unsigned char readBit(int n) const;
    void writeBit(int n, unsigned char value);
    QString rowLabel(int row) const;
    QString columnHeaderText(int col) const;
    void rebuildTable();
    void refreshValues();

    QComboBox* typeBox() const { return m_typeBox; }
    QTableWidget* table() const { return m_table; }
    QTimer* refreshTimer() const { return m_timer; }

public slots:
    void onTypeChanged(int index);
    void onRefresh();
    void onCellChanged(int row, int col);

private:
    void setupUI();
    int currentType() const;
    void showBit(int row, int col, int n);

    std::shared_ptr<Tessary::ControllerSimulator> m_sim;
    QComboBox* m_typeBox = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QTableWidget* m_table = nullptr;
    QTimer* m_timer = nullptr;
    bool m_updating = false;
};
