#pragma once

#include <QCheckBox>
#include <QColor>
#include <QDoubleSpinBox>
#include <QFont>
#include <QMap>
#include <QSpinBox>
#include <QStyledItemDelegate>

// A whole-number editor whose range follows a type code.
class IntegerEditor : public QSpinBox {
    Q_OBJECT

public:
    explicit IntegerEditor(QWidget* parent = nullptr);
    void setTypeCode(const QString& code);
    QString typeCode() const { return m_typeCode; }

private:
    QString m_typeCode;
};

// A decimal editor with six decimals over the whole finite double range.
class FloatEditor : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit FloatEditor(QWidget* parent = nullptr);
    void setTypeCode(const QString& code);
    QString typeCode() const { return m_typeCode; }

private:
    QString m_typeCode;
};

class BoolEditor : public QCheckBox {
    Q_OBJECT

public:
    explicit BoolEditor(QWidget* parent = nullptr);
};

// Draws and edits the cells of the variable list panel's table: line edits
// for alias, description and value; no editor for any other column.
class VariableItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit VariableItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    QWidget* createValueEditor(QWidget* parent, const QString& typeCode) const;
    QWidget* createAliasEditor(QWidget* parent) const;
    QWidget* createDescriptionEditor(QWidget* parent) const;

    void paintTypeCode(QPainter* painter, const QRect& rect, const QString& typeCode) const;
    void paintAddress(QPainter* painter, const QRect& rect, int address) const;
    void paintUsageIcon(QPainter* painter, const QRect& rect, bool used) const;

private:
    QFont m_monoFont;
    QMap<QString, QColor> m_typeColors;
};
