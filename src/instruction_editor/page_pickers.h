#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "instruction_editor/variable_picker_dialog.h"

class PageContext;
class QLineEdit;
class QWidget;
class UserDialogs;

// The variable pickers and the node variable manager as the parameter pages
// open them: the checks before opening (node attached, node alive, variable
// store), the node's title in the prompt and the modal run through the
// editor's dialogs.

struct PagePickerChoice {
    bool hasVariable = false;  // a variable row was chosen
    PickerRow row;
    bool constant = false;     // a constant was typed on the second tab
    QString text;              // register text or constant; empty: nothing chosen
    QString nodeId;            // the node the picker listed for
};

// Runs a picker whose prompt may carry %1 for the node's title. prepare
// runs on the built dialog before it is shown (preselection). Empty when a
// warning refused the opening, the user cancelled, or the constant typed
// fails the options' rule (shown in the "输入错误" box).
std::optional<PagePickerChoice> runPagePicker(PageContext& context, VariablePickerOptions options,
                                              const std::function<void(VariablePickerDialog&)>& prepare = {});

// Shows a chosen variable in a display field: its alias (or name) and the
// tool tip, looked up in the chosen row's own scope. A variable that is gone
// leaves the field as it was.
void showPickedVariable(QLineEdit* display, const PickerRow& row, const QString& nodeId);
// Only the tool tip; the entry, or null when it is gone (the tip stays).
const VariableEntry* setPickedToolTip(QLineEdit* field, const PickerRow& row, const QString& nodeId);

// After the variable manager: a register display shows the variable's
// current alias or name (the node's own variable first, then the global
// one). Index 0, a missing variable or one without a name leave it.
void refreshRegisterDisplay(QLineEdit* display, const QString& type, int index, const QString& nodeId);

// The node variable manager lives in a higher layer; the application
// installs the opener, which runs it modally for the node through the given
// dialogs and returns the dialog's result.
using NodeVariableManagerOpener =
    std::function<int(QWidget* parent, UserDialogs& dialogs, const QString& nodeId, const QString& title)>;
void setNodeVariableManagerOpener(NodeVariableManagerOpener opener);

// Opens the manager on the page's node, titled "节点变量管理 - <title>".
// The dialog's result, or nothing when a warning refused the opening or no
// manager is installed.
std::optional<int> manageNodeVariables(PageContext& context);
