#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <climits>
#include <functional>

class QLineEdit;
class PageContext;
class TypedVariableManager;
class TypedVariableTable;
class UserDialogs;

// The check a register field of the parameter pages runs when its edit
// ends: the register text is put into its normal form, a missing variable is
// offered for creation, anything else is cleared with a warning in the
// page's own wording.
enum class RegisterFieldStyle {
    Logic,      // sequential logic: the shared check's message
    Operation,  // combinational operation: decimals allowed, the page's title
    Motion,     // motion and interpolation: apply/reset callbacks, names and aliases
    Encode,     // encode: positive whole numbers or registers
    // The timing and data pages. Names and aliases of variables are
    // resolved before the text is checked, since the pickers show them.
    Selection,  // delay and count register: a hidden type/index selection, fixed hint
    TimeBlock,  // delay hour-minute register: four consecutive registers, fixed hint
    TypeList,   // combinational count and hold registers: hint lists the allowed types
    Pipe        // pipe registers: the field text is the register, hint with examples
};

struct RegisterFieldRule {
    RegisterFieldStyle style = RegisterFieldStyle::Logic;
    QStringList allowedTypes;   // in the order of the messages and the name look-up
    QString label;              // the field's label; on the operation and pipe pages the whole warning title
    QStringList examples;       // operation and pipe pages: the example operands of the hint
    std::function<void(const QString& type, int index)> apply;  // a register the field now names
    std::function<void()> reset;                                 // the field was refused and emptied
    std::function<void()> cleared;   // the user emptied the field
    // The four-register block was not completed: the field shows the
    // current selection again, so text and written register agree.
    std::function<void()> restore;
    // The largest index the field's hidden index holder takes; a larger one
    // would be clamped into another register, so it is refused.
    int largestIndex = INT_MAX;
};

// What a check needs of the page it belongs to.
struct RegisterFieldHost {
    PageContext* context = nullptr;     // dialogs, their parent (the editor) and the node
    std::function<void()> markEdited;   // the page's fields were edited
};

// The refusal of a register whose index the field's index holder cannot take.
QString indexBeyondFieldText(const QString& registerText, int largestIndex);

// Installs the Enter eater and the check on the field's editing-finished signal.
void bindRegisterField(const RegisterFieldHost& host, QLineEdit* field, const RegisterFieldRule& rule);

// Offers to create the variable "type+index" (node-local for a node id,
// else global) and creates it; true when it exists afterwards.
bool askAndCreateMissingVariable(QWidget* parent, UserDialogs& dialogs, TypedVariableManager* store, const QString& type,
                                 int index, const QString& nodeId);

// The hour-minute delay needs type+start .. type+start+3. Offers to create
// the missing ones in one go (node-local for a node id, else global); true
// when all four exist afterwards.
bool ensureTimeRegisterBlock(QWidget* parent, UserDialogs& dialogs, TypedVariableManager* store, const QString& type,
                             int start, const QString& nodeId);

// The storage position of the variable with this index that a page of the
// node means: the node's own one first, then the global one; -1 if neither.
int scopedVariablePosition(const TypedVariableTable* table, int index, const QString& nodeId);

// The creation dialog: alias and initial value, both optional.
class VariableCreationDialog : public QDialog {
    Q_OBJECT
public:
    VariableCreationDialog(const QString& type, int index, bool nodeLocal, QWidget* parent = nullptr);
    QLineEdit* aliasEdit = nullptr;         // object name "aliasEdit"
    QLineEdit* initialValueEdit = nullptr;  // object name "initialValueEdit"
};
