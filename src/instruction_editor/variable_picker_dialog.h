#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

#include "instruction_editor/variable_picker_rules.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TypedVariableManager;

// Puts the search row of a picker list into `layout` at `insertAt`; a
// negative position puts it directly above the list (or at the end when the
// list is not in the layout). Typing filters the list's rows by their text,
// trimmed and in any case; a search that matches nothing says so in the
// list. Null, and nothing added, without a layout or a list.
QLineEdit* addPickerSearchRow(QVBoxLayout* layout, QListWidget* list, int insertAt);
// Makes the first row of this variable current and scrolls it to the
// centre; false without a list or type, or when no row matches.
bool selectPickerRow(QListWidget* list, const QString& type, int index);

// What one picker offers and how it looks.
struct VariablePickerOptions {
    QString title;
    QString prompt;  // shown as typed, above the list
    QStringList types;
    QString emptyText = pickerEmptyText();
    PickerOrder order = PickerOrder::GlobalFirst;
    PickerScope scope = PickerScope::GlobalAndLocal;
    bool searchRow = true;
    bool doubleClickAccepts = true;
    // A modal picker blocks the editor until it is closed; any other is a
    // window of its own, and several may be open at once.
    bool modal = false;
    QSize size{500, 400};

    // Operand pickers: a second tab in which a constant is typed instead.
    bool constantTab = false;
    QString constantTabTitle = QStringLiteral("输入常量");
    QString constantLabel = QStringLiteral("输入常数值:");
    QString constantPlaceholder = QStringLiteral("请输入常数值，例如：100");
    // Keeps the label and the line edit at the top of the tab instead of
    // spreading them over its height.
    bool constantAtTop = false;
    // The field's rule for a constant, applied by whoever runs the picker
    // once it is closed: an empty text accepts it, any other text is the
    // reason the constant is refused.
    std::function<QString(const QString& constant)> checkConstant;
};

// Chooses one variable of the allowed types that a node may use (the
// global ones and the node's own), or a constant on the second tab. It only
// reads the store. Run modally (UserDialogs::exec) or shown as a window of
// its own (UserDialogs::show); once accepted,
// hasVariable()/chosenRow() or constantChosen()/chosenText() say what was
// chosen; "确定" with nothing chosen accepts with an empty choice.
class VariablePickerDialog : public QDialog {
    Q_OBJECT
public:
    VariablePickerDialog(TypedVariableManager* store, const QString& nodeId, const VariablePickerOptions& options,
                         QWidget* parent = nullptr);

    // Makes the row of this variable current (the first one in list order).
    bool preselect(const QString& type, int index);
    // Same, from an operand text such as "G5"; a constant selects nothing.
    bool preselectText(const QString& operand);

    bool hasVariable() const { return m_hasVariable; }
    PickerRow chosenRow() const { return m_chosenRow; }
    bool constantChosen() const { return m_constantChosen; }
    // The chosen register text ("G5") or the trimmed constant; empty when
    // nothing was chosen.
    QString chosenText() const;
    QString nodeId() const { return m_nodeId; }

    // The widgets, for the pages' tests.
    QListWidget* list() const { return m_list; }
    QLineEdit* searchEdit() const { return m_search; }  // null without a search row
    QTabWidget* tabs() const { return m_tabs; }          // null without a constant tab
    QLineEdit* constantEdit() const { return m_constant; }
    QLabel* promptLabel() const { return m_prompt; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void fill(const QList<PickerRow>& rows);
    void onOk();
    bool constantTabCurrent() const;

    QString m_nodeId;
    VariablePickerOptions m_options;
    QList<PickerRow> m_rows;  // in list order, one per variable item
    QListWidget* m_list = nullptr;
    QLineEdit* m_search = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_constant = nullptr;
    QLabel* m_prompt = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;

    bool m_hasVariable = false;
    PickerRow m_chosenRow;
    bool m_constantChosen = false;
    QString m_constantText;
};
