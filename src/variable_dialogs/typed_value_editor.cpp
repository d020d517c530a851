/*
 * Lets the user edit one value in a dialog whose editor follows from the type code. The
 * constructor builds the editor, then fills it from the given value or, for a coordinate, from the
 * coordinate table. OK takes a plain value into m_value and closes the dialog. Nothing here writes
 * to the store or the coordinate table, so the caller fetches the result with getValue() or
 * coordinate() and stores it.
 */
#include "variable_dialogs/typed_value_editor.h"

#include "dialogs/window_size.h"
#include "variable_dialogs/k_sub_variables.h"
#include "variable_dialogs/value_editor_widget.h"
#include "variables/variable_type_codes.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The trace of a built editor other than the coordinate one.
const char* createdTrace(ValueEditorWidget::Kind kind)
{
    switch (kind) {
    case ValueEditorWidget::Kind::Integer:
        return "Created int editor";
    case ValueEditorWidget::Kind::Decimal:
        return "Created float editor";
    // Coordinate is traced by the constructor's own branch, so in practice only Text leaves the
    // switch here.
    case ValueEditorWidget::Kind::Coordinate:
    case ValueEditorWidget::Kind::Text:
        break;
    }
    return "Created string editor";
}

} // namespace

TypedValueEditor::TypedValueEditor(const QString& typeCode, const QString& name, const QVariant& value, int index,
                                   QWidget* parent)
    : QDialog(parent), m_typeCode(typeCode), m_value(value)
{
    setWindowTitle(QStringLiteral("设置变量值 - %1").arg(name));
    if (typeCode == QLatin1String("K"))
        window_size::resizeWithinScreen(this, {350, 250});
    else
        window_size::resizeWithinScreen(this, {300, 150});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("变量: %1 (%2)").arg(name, typeCode), this));
    qDebug() << "Creating editor for type:" << typeCode << "enum:" << int(VariableTypeCodes::codeToType(typeCode))
             << "value:" << value;
    // The result is kept in m_editor, which the branches below test. The editor joins the layout
    // there, between the caption and the buttons.
    createEditor();
    if (!m_editor) {
        qCritical() << "Editor is null after createEditor()!";
        auto* failed = new QLabel(QStringLiteral("错误：无法创建编辑器"), this);
        failed->setStyleSheet(QStringLiteral("color: red;"));
        layout->addWidget(failed);
    } else if (m_editor->kind() == ValueEditorWidget::Kind::Coordinate) {
        // The slot is the variable's index; an index without a slot edits
        // nothing (the caller refuses it before opening).
        const std::optional<int> slot = KSubVariables::coordinateSlot(index);
        // Without a slot the boxes show default data and are locked. coordinate() still returns
        // that data after OK, so it gives no sign that the slot is missing.
        m_editor->setCoordinate(slot ? CoordinateTable::getCoordinate(*slot) : CoordinateTable::CoordinateData{});
        m_editor->setEnabled(slot.has_value());
        qDebug() << "Created K type coordinate editor for index:" << index;
        layout->addWidget(m_editor);
    } else {
        m_editor->setValue(value);
        qDebug() << createdTrace(m_editor->kind());
        layout->addWidget(m_editor);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TypedValueEditor::onAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

ValueEditorWidget* TypedValueEditor::createEditor()
{
    m_editor = new ValueEditorWidget(m_typeCode, ValueEditorWidget::CoordinateLayout::Rows, this);
    if (!m_editor)
        qCritical() << "Failed to create editor for type:" << m_typeCode;
    return m_editor;
}

CoordinateTable::CoordinateData TypedValueEditor::coordinate() const
{
    // Reads the boxes at the time of the call, not a copy taken at OK.
    return m_editor ? m_editor->coordinate() : CoordinateTable::CoordinateData{};
}

void TypedValueEditor::onAccept()
{
    // The value is taken before accept(), because accept() ends the dialog and its signals may
    // lead a listener straight to getValue().
    if (m_editor && m_editor->kind() != ValueEditorWidget::Kind::Coordinate)
        m_value = m_editor->value();
    accept();
}
