#pragma once

#include <QHash>
#include <QWidget>

#include "instruction_editor/instruction_record.h"

class QLineEdit;
class QSpinBox;

// A parameter page built from a type's field list: the basic row (node head,
// sequence, thread, frame) and one plain input per field. It stands in for
// the real page of each type until that page is built.
class RecordPage : public QWidget {
    Q_OBJECT
public:
    explicit RecordPage(int type, QWidget* parent = nullptr);

    int type() const { return m_type; }
    // Every field of the page as a record (head as typed, not processed).
    InstructionRecord record() const;
    // Sets the basic row and the fields the record holds; others stay.
    void apply(const InstructionRecord& record);
    void applyDefaults();

    QLineEdit* headEdit() const { return m_headEdit; }
    QSpinBox* sequenceSpin() const { return m_sequenceSpin; }  // null on the control page
    QSpinBox* threadSpin() const { return m_threadSpin; }
    QSpinBox* frameSpin() const { return m_frameSpin; }
    QWidget* fieldWidget(const QString& key) const { return m_inputs.value(key); }
    QString fieldText(const QString& key) const;
    void setFieldText(const QString& key, const QString& text);
    // Replaces the items of a choice field (e.g. the frame-loop mode's first item).
    void setFieldItems(const QString& key, const QStringList& items);

signals:
    void fieldEdited();

private:
    int m_type;
    QLineEdit* m_headEdit = nullptr;
    QSpinBox* m_sequenceSpin = nullptr;
    QSpinBox* m_threadSpin = nullptr;
    QSpinBox* m_frameSpin = nullptr;
    QHash<QString, QWidget*> m_inputs;
};
