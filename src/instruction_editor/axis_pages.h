#pragma once

#include "instruction_editor/record_page.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The interpolation page: linear and circular moves of a K coordinate
// variable, and switching to a coordinate.
class InterpolationPage : public RecordPage {
    Q_OBJECT
public:
    explicit InterpolationPage(PageContext* context, QWidget* parent = nullptr);
    void apply(const InstructionRecord& record) override;
    void onModeChanged(int index);
    // Shows the coordinate of K<index> in the X, Y, Z and U fields.
    void showCoordinate(int index);

    QComboBox* modeCombo = nullptr;
    QWidget* formWidget = nullptr;
    QComboBox* formCombo = nullptr;
    QWidget* axisCountWidget = nullptr;
    QSpinBox* axisCountSpin = nullptr;
    QLineEdit* coordVarEdit = nullptr;
    QPushButton* selectButton = nullptr;
    QWidget* coordinateRows = nullptr;
    QLineEdit* xEdit = nullptr;
    QLineEdit* yEdit = nullptr;
    QLineEdit* zEdit = nullptr;
    QLineEdit* uEdit = nullptr;
    QLabel* endValueLabel = nullptr;
    QLineEdit* endValueEdit = nullptr;
    QComboBox* arcMethodCombo = nullptr;
    QLineEdit* switchValuesEdit = nullptr;  // the values a switch line names, hidden
};

// The encode page: an axis following an encoder by speed or position.
class EncodePage : public RecordPage {
    Q_OBJECT
public:
    explicit EncodePage(PageContext* context, QWidget* parent = nullptr);

    QComboBox* modeCombo = nullptr;
    QSpinBox* axisSpin = nullptr;
    QLineEdit* encoderEdit = nullptr;
    QLineEdit* axisRatioEdit = nullptr;
    QLineEdit* encoderRatioEdit = nullptr;
    QPushButton* axisRatioButton = nullptr;
    QPushButton* encoderRatioButton = nullptr;

private:
    void checkEncoder();
};

class QStackedWidget;

// The FPGA page: one form per FPGA mode, each with its own parameter
// widgets (record keys p1.. in the mode's order), so switching the mode
// keeps what the other modes hold.
class FpgaPage : public RecordPage {
    Q_OBJECT
public:
    explicit FpgaPage(PageContext* context, QWidget* parent = nullptr);
    InstructionRecord record() const override;
    void apply(const InstructionRecord& record) override;
    QString fieldText(const QString& key) const override;
    // The widget of parameter `index` (0-based) of a mode (selector position).
    QWidget* parameterWidget(int mode, int index) const;

    QComboBox* modeCombo = nullptr;
    QStackedWidget* modeStack = nullptr;

private:
    QList<QList<QWidget*>> m_parameters;  // per mode, in parameter order
};
