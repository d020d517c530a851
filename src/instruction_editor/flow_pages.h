#pragma once

#include "instruction_editor/record_page.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

// The flow pages: jump, stop, hold and control.

class JumpPage : public RecordPage {
    Q_OBJECT
public:
    explicit JumpPage(PageContext* context, QWidget* parent = nullptr);
    void apply(const InstructionRecord& record) override;
    void applySwitchDefaults() override;
    void clearFields() override;

    QLineEdit* jumpTargetEdit = nullptr;
    QCheckBox* otherFrameCheck = nullptr;
    QSpinBox* otherFrameSpin = nullptr;
};

class StopPage : public RecordPage {
    Q_OBJECT
public:
    explicit StopPage(PageContext* context, QWidget* parent = nullptr);
};

class HoldPage : public RecordPage {
    Q_OBJECT
public:
    explicit HoldPage(PageContext* context, QWidget* parent = nullptr);

    QLineEdit* registerEdit = nullptr;
    QPushButton* selectButton = nullptr;
};

class ControlPage : public RecordPage {
    Q_OBJECT
public:
    explicit ControlPage(PageContext* context, QWidget* parent = nullptr);
    // The nodes whose pause or emergency-stop input an output of the edited
    // node reaches; the chosen one stays chosen while it is listed.
    void populateObjects();

    QComboBox* objectCombo = nullptr;
    QComboBox* modeCombo = nullptr;
};
