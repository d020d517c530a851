/*
 * Shows a form for one variable record and copies its widgets into m_variable when the user
 * presses OK. The constructor builds the form for its mode, and widgets that belong to the other
 * mode stay null. In create mode a change of type or index refreshes the name, the occupancy hint
 * and, for a coordinate, the four boxes. In edit mode the caller fills the form through
 * setVariable, and the user can change neither type nor index. Scope and node calls come after
 * construction and work on widgets that setupUI has already made.
 */
#include "variable_dialogs/typed_variable_edit_dialog.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "variable_dialogs/k_sub_variables.h"
#include "variable_dialogs/register_blocks.h"
#include "variable_dialogs/scene_lookup.h"
#include "variable_dialogs/value_editor_widget.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_type_codes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kCoordinateType = QStringLiteral("K");
// A node list may carry this text as an entry; onAccept compares the chosen text with it and
// treats a match as no choice.
const QString kPickNode = QStringLiteral("请选择节点");

QString typeText(const QString& code)
{
    return QStringLiteral("[%1] %2").arg(code, VariableTypeCodes::getTypeInfoByCode(code).name);
}

// Types whose initial value the form does not show (it is still read).
bool hidesInitialValue(const QString& code)
{
    static const QStringList hidden = {"B", "V", "F", "Ai", "Pa", "Pe", "Se"};
    return hidden.contains(code);
}

}  // namespace

TypedVariableEditDialog::TypedVariableEditDialog(const QString& typeCode, Mode mode, QWidget* parent)
    : QDialog(parent), m_typeCode(typeCode), m_mode(mode), m_manager(TypedVariableManager::getInstance())
{
    // A record made here starts empty, with every flag off.
    m_variable.isGlobal = false;
    m_variable.visible = false;
    m_variable.address = 0;
    setWindowTitle(mode == CreateMode ? QStringLiteral("创建变量") : QStringLiteral("编辑变量"));
    window_size::resizeWithinScreen(this, {400, 500});
    // Runs last because it reads m_typeCode, m_mode and m_manager, the last one for the first
    // occupancy check.
    setupUI();
}

// onAccept shows its warnings through this object, so set it before the user can press OK.
void TypedVariableEditDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    m_dialogs.set(std::move(dialogs));
}

void TypedVariableEditDialog::setupUI()
{
    auto* layout = new QVBoxLayout(this);
    // The index box starts at 0, so type "G" starts with the name "G0".
    const QString nameText = m_typeCode + QLatin1Char('0');

    if (m_mode == CreateMode) {
        auto* typeRow = new QHBoxLayout;
        typeRow->addWidget(new QLabel(QStringLiteral("变量类型:"), this));
        m_typeCombo = new QComboBox(this);
        QStringList codes = VariableTypeCodes::getAllCodes();
        // When the dialog opens on one of these codes, the code goes to the front of the list, so
        // that findData below finds it at row 0.
        if (QStringList{"Pa", "Ai", "Ao"}.contains(m_typeCode))
            codes.prepend(m_typeCode);
        // The bare code travels as item data; onTypeChanged reads it from there and never parses
        // the label.
        for (const QString& code : codes)
            m_typeCombo->addItem(typeText(code), code);
        const int current = m_typeCombo->findData(m_typeCode);
        if (current >= 0)
            m_typeCombo->setCurrentIndex(current);
        typeRow->addWidget(m_typeCombo);
        layout->addLayout(typeRow);

        auto* indexRow = new QHBoxLayout;
        indexRow->addWidget(new QLabel(QStringLiteral("变量序号:"), this));
        m_indexSpinBox = new QSpinBox(this);
        m_indexSpinBox->setPrefix(m_typeCode);
        indexRow->addWidget(m_indexSpinBox);
        m_nameLabel = new QLabel(nameText, this);
        m_nameLabel->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #0066cc;"));
        indexRow->addWidget(m_nameLabel);
        m_availabilityLabel = new QLabel(this);
        indexRow->addWidget(m_availabilityLabel);
        indexRow->addStretch();
        layout->addLayout(indexRow);
    } else {
        m_nameLabel = new QLabel(this);
        m_nameLabel->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 24px; color: #0066cc;"));
        layout->addWidget(m_nameLabel);
    }
    m_typeLabel = new QLabel(typeText(m_typeCode), this);
    m_typeLabel->setStyleSheet(QStringLiteral("color: gray; font-size: %1px;").arg(m_mode == CreateMode ? 12 : 14));
    layout->addWidget(m_typeLabel);

    // Kept as a member because updateValueEditor later swaps the editor inside this layout.
    m_formLayout = new QFormLayout;
    m_nameEdit = new QLineEdit(this);
    // The name follows from type and index or comes from setVariable, so the user cannot type it;
    // onAccept still reads it back from here.
    m_nameEdit->setReadOnly(true);
    m_nameEdit->setEnabled(false);
    if (m_mode == CreateMode)
        m_nameEdit->setText(nameText);
    m_formLayout->addRow(QStringLiteral("变量名:"), m_nameEdit);
    m_aliasEdit = new QLineEdit(this);
    m_formLayout->addRow(QStringLiteral("别名:"), m_aliasEdit);
    m_scopeLabel = new QLabel(QStringLiteral("作用域:"), this);
    m_scopeCombo = new QComboBox(this);
    // The order is a fixed rule: row 0 is global and row 1 is local. setVariable, onAccept and the
    // scope handlers all test these numbers.
    m_scopeCombo->addItems({QStringLiteral("全局"), QStringLiteral("局部")});
    m_formLayout->addRow(m_scopeLabel, m_scopeCombo);
    m_nodeLabel = new QLabel(QStringLiteral("节点:"), this);
    m_nodeCombo = new QComboBox(this);
    // Matches the initial scope, row 0. The handler that keeps this in step is connected at the
    // end and reacts to changes only.
    m_nodeCombo->setEnabled(false);
    m_formLayout->addRow(m_nodeLabel, m_nodeCombo);
    m_descriptionEdit = new QLineEdit(this);
    m_formLayout->addRow(QStringLiteral("描述:"), m_descriptionEdit);
    m_valueLabel = new QLabel(QStringLiteral("初始值:"), this);
    m_valueEditor = createValueEditor();
    m_formLayout->addRow(m_valueLabel, m_valueEditor);
    m_valueLabel->setVisible(!hidesInitialValue(m_typeCode));
    m_valueEditor->setVisible(!hidesInitialValue(m_typeCode));
    layout->addLayout(m_formLayout);

    if (m_mode == EditMode) {
        auto* box = new QGroupBox(QStringLiteral("地址信息"), this);
        auto* form = new QFormLayout(box);
        m_indexLabel = new QLabel(box);
        m_addressLabel = new QLabel(box);
        form->addRow(QStringLiteral("索引:"), m_indexLabel);
        form->addRow(QStringLiteral("地址:"), m_addressLabel);
        layout->addWidget(box);
    } else {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->addWidget(line);
        m_addMultipleCheck = new QCheckBox(QStringLiteral("添加多个变量"), this);
        m_addMultipleCheck->setObjectName(QStringLiteral("m_addMultipleCheck"));
        layout->addWidget(m_addMultipleCheck);
        m_rangeWidget = new QWidget(this);
        auto* range = new QHBoxLayout(m_rangeWidget);
        range->addWidget(new QLabel(QStringLiteral("变量序号范围: "), m_rangeWidget));
        m_startIndexSpinBox = new QSpinBox(m_rangeWidget);
        m_startIndexSpinBox->setObjectName(QStringLiteral("m_startIndexSpinBox"));
        range->addWidget(m_startIndexSpinBox);
        range->addWidget(new QLabel(QStringLiteral(" 到 "), m_rangeWidget));
        m_endIndexSpinBox = new QSpinBox(m_rangeWidget);
        m_endIndexSpinBox->setObjectName(QStringLiteral("m_endIndexSpinBox"));
        range->addWidget(m_endIndexSpinBox);
        range->addStretch();
        // Matches the unchecked box, since toggled fires only on a change. onAccept does not read
        // the check box or the range; a caller gets them through the accessors, while getVariable
        // carries the single index.
        m_rangeWidget->setVisible(false);
        layout->addWidget(m_rangeWidget);
        connect(m_addMultipleCheck, &QCheckBox::toggled, m_rangeWidget, &QWidget::setVisible);

        // The limits come first so that the check and the coordinate lookup use an index within
        // the block. The signals are connected afterwards, so this first filling does not run the
        // slots. The value editor must already exist for loadCoordinate.
        applyIndexLimits();
        checkIndexAvailability();
        loadCoordinate();
        connect(m_typeCombo, &QComboBox::currentIndexChanged, this, &TypedVariableEditDialog::onTypeChanged);
        connect(m_indexSpinBox, &QSpinBox::valueChanged, this, &TypedVariableEditDialog::onIndexChanged);
    }

    layout->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes to onAccept and not straight to accept, so a missing node can keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &TypedVariableEditDialog::onAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Connected before the handlers that the setForce calls add, so it runs first on each scope
    // change and those add to its result.
    connect(m_scopeCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_nodeCombo->setEnabled(index == 1); });
}

// The index and the range boxes stay inside the type's register block.
void TypedVariableEditDialog::applyIndexLimits()
{
    // setRange clamps a value that no longer fits and then emits valueChanged: with a maximum of
    // 99, an index of 150 becomes 99. A caller that does not want onIndexChanged to run must block
    // the signal.
    const int max = RegisterBlocks::maxIndex(m_typeCode);
    for (QSpinBox* box : {m_indexSpinBox, m_startIndexSpinBox, m_endIndexSpinBox}) {
        if (!box)
            continue;
        box->setRange(0, max);
        box->setPrefix(m_typeCode);
    }
}

// Copies the stored coordinate of the current K index into the boxes. An index without a slot
// leaves the boxes as they were, and onAccept then ignores them. In edit mode there is no index
// box, so this returns at once and setVariable does the filling.
void TypedVariableEditDialog::loadCoordinate()
{
    if (!m_valueEditor || m_typeCode != kCoordinateType || !m_indexSpinBox)
        return;
    const std::optional<int> slot = KSubVariables::coordinateSlot(m_indexSpinBox->value());
    if (slot)
        m_valueEditor->setCoordinate(CoordinateTable::getCoordinate(*slot));
}

// For K the boxes are overwritten with the new index's coordinate, so numbers typed before the
// change are lost. For other types the typed value stays.
void TypedVariableEditDialog::onIndexChanged(int value)
{
    if (m_mode != CreateMode)
        return;
    const QString name = m_typeCode + QString::number(value);
    m_indexSpinBox->setPrefix(m_typeCode);
    m_nameLabel->setText(name);
    m_nameEdit->setText(name);
    loadCoordinate();
    checkIndexAvailability();
}

void TypedVariableEditDialog::onTypeChanged(int index)
{
    if (m_mode != CreateMode || !m_typeCombo)
        return;
    // Must change first: the label, limits, name, occupancy check and new editor below all read
    // m_typeCode.
    m_typeCode = m_typeCombo->itemData(index).toString();
    m_typeLabel->setText(typeText(m_typeCode));
    {
        // The spin box clamps the index; its own signal is not wanted here.
        const QSignalBlocker blocker(m_indexSpinBox);
        applyIndexLimits();
    }
    // Built after the clamping, so the name shows the index that is really in the box. Since
    // onIndexChanged was blocked, the name and the check have to be refreshed here.
    const QString name = m_typeCode + QString::number(m_indexSpinBox->value());
    m_nameLabel->setText(name);
    m_nameEdit->setText(name);
    checkIndexAvailability();
    updateValueEditor();
}

ValueEditorWidget* TypedVariableEditDialog::createValueEditor()
{
    return new ValueEditorWidget(m_typeCode, ValueEditorWidget::CoordinateLayout::Grid, this);
}

QVariant TypedVariableEditDialog::getValueFromEditor() const
{
    return m_valueEditor ? m_valueEditor->value() : QVariant();
}

// Replaces the editor, because its kind is fixed at construction; a value already typed is
// dropped. A pointer taken from valueEditor() before a type change must be fetched again
// afterwards.
void TypedVariableEditDialog::updateValueEditor()
{
    if (!m_formLayout || !m_valueEditor)
        return;
    ValueEditorWidget* editor = createValueEditor();
    // replaceWidget hands back the old layout item, which the caller owns. Deleting the item does
    // not delete the widget in it, hence the separate deleteLater.
    delete m_formLayout->replaceWidget(m_valueEditor, editor);   // the old editor's layout item
    m_valueEditor->deleteLater();
    m_valueEditor = editor;
    m_valueLabel->setVisible(!hidesInitialValue(m_typeCode));
    m_valueEditor->setVisible(!hidesInitialValue(m_typeCode));
    // A fresh coordinate editor knows nothing of the table, so the slot of the current index is
    // loaded again.
    loadCoordinate();
}

// Turns a node id into the title the user knows. With a node 12 titled "Start", "12" gives
// "Start". The id text itself comes back when it is not an unsigned number, no scene is open, no
// node matches or the title is empty.
QString TypedVariableEditDialog::nodeLabel(const QString& nodeId) const
{
    bool ok = false;
    const uint id = nodeId.toUInt(&ok);
    if (ok) {
        if (const std::shared_ptr<Scene> scene = openProjectScene(this)) {
            for (const std::shared_ptr<Node>& node : scene->getNodes()) {
                if (node && node->id == id)
                    return node->getTitle().isEmpty() ? nodeId : node->getTitle();
            }
        }
    }
    return nodeId;
}

// Fills a hint only: onAccept does not consult it, so an occupied index can still be accepted and
// the caller has to decide.
void TypedVariableEditDialog::checkIndexAvailability()
{
    if (!m_indexSpinBox || !m_availabilityLabel)
        return;
    TypedVariableTable* table = m_manager ? m_manager->getTable(m_typeCode) : nullptr;
    // Without a table nothing is known about the index, so the hint is emptied and does not claim
    // that the index is free.
    if (!table) {
        m_availabilityLabel->clear();
        return;
    }
    const int index = m_indexSpinBox->value();
    // One index can have several holders, for example a global variable and locals of different
    // nodes, so the loop collects them all and does not stop at the first.
    QStringList occupants;
    for (const VariableEntry* entry : table->getAllVariables()) {
        if (entry->index != index)
            continue;
        QString scope;
        if (entry->isGlobal)
            scope = QStringLiteral("全局变量");
        else if (entry->nodeId.isEmpty())
            scope = QStringLiteral("局部变量");
        else
            scope = QStringLiteral("节点\"%1\"的局部变量").arg(nodeLabel(entry->nodeId));
        // The two-argument arg fills both places in one pass, so a "%2" inside a node title is not
        // taken for a placeholder. An unnamed entry shows its scope alone.
        occupants << (entry->name.isEmpty() ? scope : QStringLiteral("%1 \"%2\"").arg(scope, entry->name));
    }
    if (occupants.isEmpty()) {
        m_availabilityLabel->setText(QStringLiteral("✓ 可用"));
        m_availabilityLabel->setStyleSheet(QStringLiteral("color: #00aa00; font-size: 12px;"));
    } else {
        m_availabilityLabel->setText(QStringLiteral("⚠ 已被%1占用").arg(occupants.join(QStringLiteral("、"))));
        m_availabilityLabel->setStyleSheet(QStringLiteral("color: #ff6600; font-size: 12px;"));
    }
}

void TypedVariableEditDialog::setVariable(const VariableEntry& entry)
{
    // The whole entry is kept, so that fields without an input, such as the address and in edit
    // mode the index, come back unchanged from getVariable. The dialog's own type code is not
    // taken from the entry, so construct the dialog with the matching one.
    m_variable = entry;
    m_nameEdit->setText(entry.name);
    m_aliasEdit->setText(entry.alias);
    m_scopeCombo->setCurrentIndex(entry.isGlobal ? 0 : 1);
    m_descriptionEdit->setText(entry.description);
    if (m_valueEditor) {
        if (m_valueEditor->kind() == ValueEditorWidget::Kind::Coordinate) {
            // The table supplies the starting coordinate, and a readable text in the entry's value
            // then overrides it.
            const std::optional<int> slot = KSubVariables::coordinateSlot(entry.index);
            CoordinateTable::CoordinateData c = slot ? CoordinateTable::getCoordinate(*slot)
                                                     : CoordinateTable::CoordinateData{};
            // Reads the form that ValueEditorWidget::coordinateText writes, so the two must change
            // together. "X=1.5, Y=-2, Z=0, U=3.0000" gives 1.5, -2, 0 and 3. Numbers with an
            // exponent or a leading plus do not match, and the coordinate chosen above then stays.
            static const QRegularExpression re(QStringLiteral(
                "X=(-?\\d+(?:\\.\\d+)?),\\s*Y=(-?\\d+(?:\\.\\d+)?),\\s*Z=(-?\\d+(?:\\.\\d+)?),\\s*U=(-?\\d+(?:\\.\\d+)?)"));
            const QRegularExpressionMatch m = re.match(entry.value.toString());
            if (m.hasMatch())
                c = {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble()};
            m_valueEditor->setCoordinate(c);
            // An entry from before the slot limit has no slot to edit.
            m_valueEditor->setEnabled(slot.has_value());
        } else {
            m_valueEditor->setValue(entry.value);
        }
    }
    // An id that is not in the list yet selects nothing here. It stays in m_variable.nodeId, from
    // which setNodeList selects it once the list arrives.
    if (!entry.isGlobal && !entry.nodeId.isEmpty()) {
        const int item = m_nodeCombo->findText(entry.nodeId);
        if (item >= 0)
            m_nodeCombo->setCurrentIndex(item);
        else
            m_nodeCombo->setCurrentText(entry.nodeId);
    }
    if (m_mode == EditMode) {
        m_nameLabel->setText(m_typeCode + QString::number(entry.index));
        // At least four hex digits, and toUpper also reaches the prefix: address 300 becomes
        // "0x012c" and is shown as "0X012C".
        m_addressLabel->setText(QStringLiteral("0x%1").arg(entry.address, 4, 16, QLatin1Char('0')).toUpper());
        m_indexLabel->setText(QString::number(entry.index));
    }
}

void TypedVariableEditDialog::setNodeList(const QStringList& nodes)
{
    // Appends to what the combo holds, so a second call adds to the first list. Qt selects the
    // first item put into an empty combo; unless that is kPickNode, onAccept counts it as a chosen
    // node.
    for (const QString& node : nodes)
        if (!node.isEmpty())
            m_nodeCombo->addItem(node);
    // A local record shown before the list came selects its node now.
    if (!m_variable.isGlobal && !m_variable.nodeId.isEmpty()) {
        const int item = m_nodeCombo->findText(m_variable.nodeId);
        if (item >= 0)
            m_nodeCombo->setCurrentIndex(item);
    }
}

void TypedVariableEditDialog::setNodeId(const QString& nodeId)
{
    // Stored in the record as well, so that setNodeList or setForceLocalScope can still select the
    // node if the list comes later.
    m_variable.nodeId = nodeId;
    m_scopeCombo->setCurrentIndex(1);
    const int item = m_nodeCombo->findText(nodeId);
    if (item >= 0)
        m_nodeCombo->setCurrentIndex(item);
    else
        m_nodeCombo->setCurrentText(nodeId);
}

void TypedVariableEditDialog::setForceGlobalScope(bool force)
{
    // False changes nothing and does not undo an earlier call. True adds another connection each
    // time, so call it once.
    if (!force)
        return;
    // Sets the starting scope only: the combo stays enabled and the user may still switch to
    // local. The node row is hidden by hand because the handler below is not connected yet.
    m_scopeCombo->setCurrentIndex(0);
    m_scopeCombo->setEnabled(true);
    m_scopeCombo->setVisible(true);
    m_scopeLabel->setVisible(true);
    m_nodeCombo->setEnabled(false);
    m_nodeCombo->setVisible(false);
    m_nodeLabel->setVisible(false);
    connect(m_scopeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        const bool local = index == 1;
        m_nodeCombo->setVisible(local);
        m_nodeLabel->setVisible(local);
        m_nodeCombo->setEnabled(local);
        // Moves off row 0 to the first real entry when the list starts with kPickNode: with
        // kPickNode, "3" and "7" it selects "3". The count check makes sure that row 1 exists.
        if (local && m_nodeCombo->count() > 1 && m_nodeCombo->currentIndex() == 0)
            m_nodeCombo->setCurrentIndex(1);
    });
}

void TypedVariableEditDialog::setForceLocalScope(bool force)
{
    if (!force)
        return;
    // The counterpart of setForceGlobalScope: it starts on local with the node row shown, and the
    // user may still switch to global.
    m_scopeCombo->setCurrentIndex(1);
    m_scopeCombo->setEnabled(true);
    m_scopeCombo->setVisible(true);
    m_scopeLabel->setVisible(true);
    m_nodeCombo->setEnabled(true);
    m_nodeCombo->setVisible(true);
    m_nodeLabel->setVisible(true);
    // Row 0 or no selection counts as not chosen yet; a node selected further down is left alone.
    if (!m_variable.nodeId.isEmpty() && m_nodeCombo->currentIndex() <= 0) {
        const int item = m_nodeCombo->findText(m_variable.nodeId);
        if (item >= 0)
            m_nodeCombo->setCurrentIndex(item);
        else
            m_nodeCombo->setCurrentText(m_variable.nodeId);
    }
    // Handles visibility only; enabling the node combo on the same signal is done by the
    // connection made in setupUI.
    connect(m_scopeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_nodeCombo->setVisible(index == 1);
        m_nodeLabel->setVisible(index == 1);
    });
}

void TypedVariableEditDialog::onAccept()
{
    const bool global = m_scopeCombo->currentIndex() == 0;
    // A global record keeps the node id it had, so readers of the record must look at isGlobal
    // before they use nodeId.
    QString nodeId = m_variable.nodeId;
    if (!global) {
        if (!m_nodeCombo) {
            dialogs().warning(this, QStringLiteral("提示"), QStringLiteral("无法选择节点，请检查节点列表"));
            return;
        }
        const QString chosen = m_nodeCombo->currentText();
        // Empty text means that no node is listed or selected. Returning here leaves the dialog
        // open and m_variable untouched.
        if (chosen.isEmpty() || chosen == kPickNode) {
            dialogs().warning(this, QStringLiteral("提示"), QStringLiteral("请选择局部变量所属的节点"));
            return;
        }
        nodeId = chosen;
    }
    // Everything is checked: only now the record changes.
    m_variable.name = m_nameEdit->text();
    m_variable.alias = m_aliasEdit->text();
    m_variable.typeCode = m_typeCode;
    m_variable.isGlobal = global;
    m_variable.nodeId = nodeId;
    m_variable.description = m_descriptionEdit->text();
    if (m_mode == CreateMode)
        m_variable.index = m_indexSpinBox->value();
    // Cleared first, so that a coordinate is reported only if this acceptance sets one.
    m_coordinate.reset();
    if (m_valueEditor && m_valueEditor->kind() == ValueEditorWidget::Kind::Coordinate) {
        // Needs the index assigned just above. A K index without a slot keeps the value the record
        // already had and yields no coordinate. With a slot, the same boxes go out twice: as
        // numbers in m_coordinate and as text in the record's value.
        const std::optional<int> slot = KSubVariables::coordinateSlot(m_variable.index);
        if (slot) {
            m_coordinate = m_valueEditor->coordinate();
            m_variable.value = getValueFromEditor();
        }
    } else if (m_valueEditor) {
        m_variable.value = getValueFromEditor();
    }
    // Comes last, because callers read getVariable and coordinate as soon as the dialog reports
    // Accepted.
    accept();
}
