#pragma once

#include <QVariant>
#include <QVariantList>
#include <QWidget>

class QAbstractItemModel;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTableWidget;

// A table of configuration rows with its add and remove buttons and the
// counter behind the "序号" column. The serial and CAN tables differ only
// in their columns.
class ConfigRowTable : public QWidget {
    Q_OBJECT
public:
    // `flagModel` holds the items B0..B999 that every flag box of the
    // dialog shares (one model instead of a thousand items per box).
    ConfigRowTable(const QStringList& headers, QAbstractItemModel* flagModel, QWidget* parent);

    QTableWidget* table() const { return m_table; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* removeButton() const { return m_removeButton; }
    int nextSequence() const { return m_nextSequence; }

    // Removes the current row and renumbers the rest from 1.
    void removeCurrentRow();

protected:
    // Appends a row and puts the counter's value into its column 0.
    int appendNumberedRow();
    // An editable flag box on the shared items, with the flag rule on edits.
    QComboBox* makeFlagBox(const QString& text);
    QString sequenceText(int row) const;
    // Each row as "seq" and one member per further column, named by `keys`
    // (column 1 first): a box's text, a line's text or a spin box's value.
    QVariantList collectRows(const QStringList& keys) const;

private:
    QTableWidget* m_table = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QAbstractItemModel* m_flagModel = nullptr;
    int m_nextSequence = 1;
};

// The serial interface's rows ("configRows").
class SerialConfigRowTable : public ConfigRowTable {
    Q_OBJECT
public:
    // `station` is the dialog's "从站地址" box: a row added with a negative
    // station takes its current value.
    SerialConfigRowTable(QSpinBox* station, QAbstractItemModel* flagModel, QWidget* parent);

    void addSerialConfigRow(const QString& enable, const QString& localData, const QString& direction,
                            const QString& slaveData, int length, int slaveStation, const QString& errorFlag);
    QVariantList collectSerialConfigRows() const;

    // What the add button adds.
    void addDefaultRow();

private:
    QSpinBox* m_station = nullptr;
};

// The CAN interface's rows ("canConfigRows").
class CanConfigRowTable : public ConfigRowTable {
    Q_OBJECT
public:
    CanConfigRowTable(QAbstractItemModel* flagModel, QWidget* parent);

    // extAddress and length may be a number, a text or no value at all.
    void addCanConfigRow(const QString& enable, const QString& direction, const QString& extFunction,
                         const QVariant& extAddress, int stdId, const QVariant& length, const QString& errorFlag);
    QVariantList collectCanConfigRows() const;

    // Columns 4 and 6 of a row, built for an extension function.
    void buildCanAddressEditor(int row, const QString& function, const QVariant& value);
    void buildCanLengthEditor(int row, const QString& function, const QVariant& value);

    void addDefaultRow();
};
