#pragma once

#include <QList>

#include "instruction_editor/record_page.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

// The data and thread pages: frame loop, pipe and clock.

class FrameLoopPage : public RecordPage {
    Q_OBJECT
public:
    explicit FrameLoopPage(PageContext* context, QWidget* parent = nullptr);
    void apply(const InstructionRecord& record) override;
    void applySwitchDefaults() override;
    // The first mode waits in a sequential editor and detects in a
    // combinational one.
    void setCombinational(bool combinational);
    // The first mode named after the kind the page's head writes: a head
    // beginning with C detects, any other waits.
    void followHead();
    // The relation joins a detection to the rung: shown only while the
    // first mode detects.
    void updateRelationRow();

    QComboBox* modeCombo = nullptr;
    QWidget* targetRow = nullptr;
    QSpinBox* targetThreadSpin = nullptr;
    QSpinBox* targetFrameSpin = nullptr;
    QWidget* relationRow = nullptr;
    QComboBox* relationCombo = nullptr;
    QWidget* controlPart = nullptr;
    QComboBox* operationCombo = nullptr;
    QWidget* singleThreadRow = nullptr;
    QSpinBox* singleThreadSpin = nullptr;
    QWidget* multiThreadPart = nullptr;
    QSpinBox* startThreadSpin = nullptr;
    QSpinBox* endThreadSpin = nullptr;
    QWidget* controlModeRow = nullptr;
    QComboBox* controlModeCombo = nullptr;

private:
    // The first mode's name: the kind it writes.
    void nameFirstMode(const QString& mode);
    void showMode(int index);
    void showOperation(int index);
};

class PipePage : public RecordPage {
    Q_OBJECT
public:
    explicit PipePage(PageContext* context, QWidget* parent = nullptr);
    QString fieldText(const QString& key) const override;
    void apply(const InstructionRecord& record) override;
    void applySwitchDefaults() override;
    // A combinational section cannot shift data into bits: no 数据转位.
    void setCombinational(bool combinational);

    QComboBox* modeCombo = nullptr;
    QWidget* shiftGroup = nullptr;
    QComboBox* shiftDirectionCombo = nullptr;
    QComboBox* auxStartBitCombo = nullptr;
    QComboBox* endStartBitCombo = nullptr;
    QWidget* transferGroup = nullptr;
    QLineEdit* dataRegisterEdit = nullptr;
    QPushButton* dataRegisterButton = nullptr;
    QComboBox* stateTypeCombo = nullptr;
    QComboBox* portStartCombo = nullptr;
    QComboBox* portEndCombo = nullptr;
    QWidget* inGroup = nullptr;
    QLineEdit* inRegisterEdit = nullptr;
    QPushButton* inSelectButton = nullptr;
    QLineEdit* inIdEdit = nullptr;
    QWidget* outGroup = nullptr;
    QLineEdit* outIdEdit = nullptr;
    QLineEdit* outRegisterEdit = nullptr;
    QPushButton* outSelectButton = nullptr;

private:
    // The register check of an 入管/出管 field: the types it takes, the
    // warning's title and the example registers its hint names.
    void attachRegisterFieldCheck(QLineEdit* field, const QStringList& allowedTypes, const QString& title,
                                  const QStringList& examples);
    void showModeGroup();
    // Outputs offer the digital outputs with aliases, flags B0..B9.
    void fillPorts();
};

class ClockPage : public RecordPage {
    Q_OBJECT
public:
    explicit ClockPage(PageContext* context, QWidget* parent = nullptr);
    // The expression and its meaning from the six fields.
    void refreshSummary();

    QList<QLineEdit*> fieldEdits;       // 秒, 分, 时, 日, 月, 周
    QList<QComboBox*> presetCombos;     // beside each field
    QLabel* expressionLabel = nullptr;
    QLabel* meaningLabel = nullptr;
    QTimer* summaryTimer = nullptr;
};
