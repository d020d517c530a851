/*
 * Builds a dialog that lists variables as rows and reports one chosen row or a typed constant. The
 * constructor lays out the widgets, and fill() turns the rows from pickerRows() into list items
 * whose data leads back into m_rows. Searching only hides and shows those items and leaves m_rows
 * alone, so stored row positions stay valid while a filter is active. A choice exists only once
 * onOk() has run; chosenText() reads what it stored.
 */
#include "instruction_editor/variable_picker_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/window_size.h"
#include "instruction_editor/page_helpers.h"

namespace {

// Item data of a variable row: type code, index and its position in the
// picker's rows (which also knows the scope).
constexpr int kTypeRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kRowRole = Qt::UserRole + 2;

// Without item flags the row can be neither selected nor enabled. It carries no kTypeRole data,
// which is how isVariableItem() tells it from a variable.
QListWidgetItem* placeholderItem(QListWidget* list, const QString& text)
{
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::NoItemFlags);
    return item;
}

// The text of the row of an empty list, kept on that row.
constexpr int kEmptyTextRole = Qt::UserRole + 3;

// Accepts null, so a list's current item can be passed straight in even when there is none.
bool isVariableItem(const QListWidgetItem* item)
{
    return item && item->data(kTypeRole).isValid();
}

// Runs on every change of the search text and decides each row's visibility afresh, so nothing has
// to be remembered from the previous search. At most one placeholder is used: the first one found
// is reused, and one is created only when a search first fails.
void applyPickerSearch(QListWidget* list, const QString& text)
{
    const QString search = text.trimmed();
    int shown = 0;
    QListWidgetItem* placeholder = nullptr;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (!isVariableItem(item)) {
            // Hidden first in every case; the code after the loop shows it again if it is needed.
            item->setHidden(true);
            if (!placeholder)
                placeholder = item;
            continue;
        }
        const bool match = search.isEmpty() || pickerRowMatches(item->text(), search);
        item->setHidden(!match);
        shown += match ? 1 : 0;
    }
    if (search.isEmpty()) {
        // Back to the full list: an empty list says so again.
        if (placeholder && placeholder->data(kEmptyTextRole).isValid()) {
            // A failed search may have overwritten this text, so it is restored from the item's
            // own data. A placeholder created by a search has no such data and stays hidden once
            // the search is cleared.
            placeholder->setText(placeholder->data(kEmptyTextRole).toString());
            placeholder->setHidden(false);
        }
        return;
    }
    if (shown > 0)
        return;
    if (!placeholder)
        placeholder = placeholderItem(list, QString());
    placeholder->setText(pickerNoMatchText(search));
    placeholder->setHidden(false);
}

}  // namespace

QLineEdit* addPickerSearchRow(QVBoxLayout* layout, QListWidget* list, int insertAt)
{
    if (!layout || !list)
        return nullptr;
    if (insertAt < 0) {
        insertAt = layout->indexOf(list);
        // indexOf() gives -1 for a list that is not in this layout, so the row is appended
        // instead.
        if (insertAt < 0)
            insertAt = layout->count();
    }
    auto* searchRow = new QWidget(list->parentWidget());
    auto* searchLine = new QHBoxLayout(searchRow);
    searchLine->setContentsMargins(0, 0, 0, 0);
    searchLine->addStretch();
    auto* search = new QLineEdit(searchRow);
    search->setPlaceholderText(QStringLiteral("🔍 搜索变量（按名称/别名/类型/序号）"));
    search->setClearButtonEnabled(true);
    search->setMaximumWidth(260);
    searchLine->addWidget(search);
    layout->insertWidget(insertAt, searchRow);
    // The list is the connection's context object: destroying it drops the connection, so the
    // lambda cannot run with a dangling list pointer.
    QObject::connect(search, &QLineEdit::textChanged, list, [list](const QString& text) { applyPickerSearch(list, text); });
    return search;
}

bool selectPickerRow(QListWidget* list, const QString& type, int index)
{
    if (!list || type.isEmpty())
        return false;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        bool isNumber = false;
        // A placeholder has no index data, so toInt() reports failure and the row is passed over.
        const int itemIndex = item->data(kIndexRole).toInt(&isNumber);
        if (!isNumber)
            continue;
        if (item->data(kTypeRole).toString() == type && itemIndex == index) {
            list->setCurrentItem(item);
            list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
            return true;
        }
    }
    return false;
}

VariablePickerDialog::VariablePickerDialog(TypedVariableManager* store, const QString& nodeId,
                                           const VariablePickerOptions& options, QWidget* parent)
    : QDialog(parent), m_nodeId(nodeId), m_options(options)
{
    setWindowTitle(options.title);
    window_size::resizeWithinScreen(this, options.size);
    auto* layout = new QVBoxLayout(this);

    // The list widgets go into the dialog itself, or into the first tab when there is a constant
    // tab; the code below uses these two variables and needs no second branch.
    QWidget* listPage = this;
    QVBoxLayout* listLayout = layout;
    if (options.constantTab) {
        m_tabs = new QTabWidget(this);
        listPage = new QWidget(m_tabs);
        listLayout = new QVBoxLayout(listPage);
        m_tabs->addTab(listPage, QStringLiteral("选择变量"));
        auto* constantPage = new QWidget(m_tabs);
        auto* constantLayout = new QVBoxLayout(constantPage);
        constantLayout->addWidget(new QLabel(options.constantLabel, constantPage));
        m_constant = new QLineEdit(constantPage);
        m_constant->setPlaceholderText(options.constantPlaceholder);
        constantLayout->addWidget(m_constant);
        if (options.constantAtTop)
            constantLayout->addStretch();
        m_tabs->addTab(constantPage, options.constantTabTitle);
        layout->addWidget(m_tabs);
    }

    m_prompt = new QLabel(listPage);
    setPlainLabelText(m_prompt, options.prompt);
    m_prompt->setWordWrap(true);
    listLayout->addWidget(m_prompt);
    m_list = new QListWidget(listPage);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    listLayout->addWidget(m_list);
    // The list is already in listLayout at this point, which lets the position -1 below place the
    // search row directly above it.
    fill(pickerRows(store, options.types, nodeId, options.order, options.scope));
    if (options.searchRow)
        m_search = addPickerSearchRow(listLayout, m_list, -1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in the search or
    // constant field would press one of them and close the dialog.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    // Added to the outer layout, so both tabs share the same buttons.
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &VariablePickerDialog::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (options.doubleClickAccepts)
        connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { onOk(); });
}

void VariablePickerDialog::fill(const QList<PickerRow>& rows)
{
    m_rows = rows;
    if (rows.isEmpty()) {
        placeholderItem(m_list, m_options.emptyText)->setData(kEmptyTextRole, m_options.emptyText);
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        auto* item = new QListWidgetItem(rows.at(i).text(), m_list);
        item->setData(kTypeRole, rows.at(i).type);
        item->setData(kIndexRole, rows.at(i).index);
        // The position in m_rows, not the list row, is what onOk() uses to get the full PickerRow
        // back, including its scope.
        item->setData(kRowRole, i);
    }
}

bool VariablePickerDialog::preselect(const QString& type, int index)
{
    return selectPickerRow(m_list, type, index);
}

// preselect() runs only if the text parses: "G5" looks for type "G" with index 5, while "100" has
// no type part and leaves the current row as it was.
bool VariablePickerDialog::preselectText(const QString& operand)
{
    QString type;
    int index = -1;
    return parseRegisterString(operand, &type, &index) && preselect(type, index);
}

// The constant page is added second, hence index 1. True also implies that m_constant exists,
// since both are created in the same branch.
bool VariablePickerDialog::constantTabCurrent() const
{
    return m_tabs && m_tabs->currentIndex() == 1;
}

// Clears the earlier result first, so accepting again cannot mix two choices. The visible tab
// decides: on the constant tab a selected variable is ignored, and a blank constant accepts with
// nothing chosen. checkConstant is not called here.
void VariablePickerDialog::onOk()
{
    m_hasVariable = false;
    m_constantChosen = false;
    m_constantText.clear();
    if (constantTabCurrent()) {
        const QString constant = m_constant->text().trimmed();
        m_constantChosen = !constant.isEmpty();
        m_constantText = constant;
        accept();
        return;
    }
    // The current row counts, also when a search has hidden it.
    QListWidgetItem* item = m_list->currentItem();
    if (isVariableItem(item)) {
        m_hasVariable = true;
        // Copied only for a variable row and not cleared at the top, so m_chosenRow means
        // something only while m_hasVariable is true.
        m_chosenRow = m_rows.value(item->data(kRowRole).toInt());
    }
    accept();
}

QString VariablePickerDialog::chosenText() const
{
    if (m_constantChosen)
        return m_constantText;
    return m_hasVariable ? m_chosenRow.registerText() : QString();
}
